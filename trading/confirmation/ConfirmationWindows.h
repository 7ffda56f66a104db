#pragma once
// The windows that the deal confirmation and workup managers open, as the
// managers see them: the window layer implements these and hands the
// managers a maker of them. Every window here is modeless, deletes itself
// when destroyed and then tells its manager (ForgetWindow). Window thread
// only.

#include "foundation/DiscriminatedRational.h"
#include "session/SessionLocator.h"

#include <cstdint>
#include <memory>
#include <string>

class CDealRecord;
class CMwiMarshaller;
class QWidget;

namespace Zentry::ServerConnection
{
class COrdoSession;
}

// One running volume workup negotiation.
class IVolumeWorkupWindow
{
public:
    // What a new workup window is made with.
    struct CParams
    {
        CMwiMarshaller* marshaller = nullptr;
        // The session, its trading database and its server logo.
        Zentry::ServerConnection::COrdoSession* session = nullptr;
        // Unique among the open workup windows; part of the window's
        // persistence name.
        int32_t slot = 0;
        bool initiator = false;
        // Selects the instrument-properties tree of the user's side.
        int32_t propertiesKey = 0;
        std::wstring accountName;
        // None: a window without a parent.
        QWidget* parent = nullptr;
    };

    virtual ~IVolumeWorkupWindow() = default;
    // A proposal period opened: its seconds and the deal as it stands.
    virtual void OnProposalPeriod(uint32_t secondsLeft, const CDealRecord& deal) = 0;
    virtual void OnNegotiationEnded(const CDealRecord& deal) = 0;
    // The session went: the negotiation ends without its last state.
    virtual void EndNegotiation() = 0;
};

// What a workup window asks of the manager that runs its negotiation. The
// commands answer false without a text when the manager holds no record of
// the window; else true when the server executed them, with the error text
// to show when it did not.
class IVolumeWorkupCommands
{
public:
    using CVolume = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;

    virtual ~IVolumeWorkupCommands() = default;
    virtual bool ProposeMoreVolume(const IVolumeWorkupWindow& window, const CVolume& volume, std::wstring& error) = 0;
    virtual bool CancelProposal(const IVolumeWorkupWindow& window, std::wstring& error) = 0;
    virtual bool FinishNegotiation(const IVolumeWorkupWindow& window, std::wstring& error) = 0;
    // The window is being destroyed.
    virtual void ForgetWindow(const IVolumeWorkupWindow& window) = 0;
};

// The user's answer to a voice deal confirmation, for one side of a deal.
class IVoiceConfirmRequestWindow
{
public:
    struct CParams
    {
        std::shared_ptr<const CDealRecord> deal;
        Zentry::ServerConnection::COrdoSession* session = nullptr;
        CSessionLocator sessionKey;
        // Acting for the initiator, else for the aggressor.
        bool initiator = false;
    };

    virtual ~IVoiceConfirmRequestWindow() = default;
    // Whether the new state of the deal changes what the window shows (its
    // fields, or the timed-out state).
    virtual bool NeedsRefresh(const CDealRecord& deal) const = 0;
    virtual void Refresh(const std::shared_ptr<const CDealRecord>& deal) = 0;
    // Asks the window to close (one showing a message box closes once the
    // box is dismissed).
    virtual void Close() = 0;
    virtual void Focus() = 0;
};

// The notice that a voice deal was confirmed.
class IVoiceConfirmNotificationWindow
{
public:
    virtual ~IVoiceConfirmNotificationWindow() = default;
};

// The post-deal information a party is asked for.
class IPostDealInfoWindow
{
public:
    struct CParams
    {
        std::shared_ptr<const CDealRecord> deal;
        Zentry::ServerConnection::COrdoSession* session = nullptr;
        CSessionLocator sessionKey;
        // 2: the user may not keep defaults; 1: the user has saved defaults
        // for this instrument, side and server; 0: none.
        int32_t saveDefaultsMode = 0;
    };

    virtual ~IPostDealInfoWindow() = default;
    // Destroys the window at once.
    virtual void Destroy() = 0;
};

// Makes the windows; null when a window could not be created. The window
// layer supplies one; tests record what is asked.
class IConfirmationWindowMaker
{
public:
    virtual ~IConfirmationWindowMaker() = default;
    virtual IVolumeWorkupWindow* MakeWorkupWindow(const IVolumeWorkupWindow::CParams& params) = 0;
    virtual IVoiceConfirmRequestWindow* MakeVoiceRequestWindow(const IVoiceConfirmRequestWindow::CParams& params) = 0;
    // Shown at once; the window lives on its own.
    virtual IVoiceConfirmNotificationWindow* MakeVoiceNotificationWindow(const std::shared_ptr<const CDealRecord>& deal,
                                Zentry::ServerConnection::COrdoSession& session, CMwiMarshaller* marshaller) = 0;
    virtual IPostDealInfoWindow* MakePostDealInfoWindow(const IPostDealInfoWindow::CParams& params) = 0;
    // The main window is restored when minimised and the active window is
    // remembered before requests are shown; the previous active window is
    // activated again when its request goes.
    virtual void* RememberActiveWindow() = 0;
    virtual void ReactivateWindow(void* window) = 0;
};
