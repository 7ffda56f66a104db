#pragma once
// The volume workups of every session: the server opens a timed
// negotiation after a deal in which both parties may add volume, and tells
// each party's client how it stands with post-trade negotiation packages.
// The manager keeps one record per running negotiation, opens one workup
// window for it and carries the window's proposals, withdrawals and finish
// back to the server as volume workup packages. One per process; window
// thread only.

#include "packages/VolumeWorkupPackage.h"
#include "trading/confirmation/ConfirmationWindows.h"
#include "trading/confirmation/SessionCollectionSubscriber.h"
#include "session/SessionLocator.h"

#include <cstdint>
#include <list>
#include <string>

class CMwiMarshaller;
class CPostTradeNegotiationPackage;
class IConfirmationWindowMaker;
class QWidget;

class CVolumeWorkupManager : public CSessionCollectionSubscriber, public IVolumeWorkupCommands
{
public:
    using CVolume = CVolumeWorkupPackage::CVolume;

    static constexpr uint32_t kCommandTimeout = 120000;
    static constexpr const wchar_t* kProposeFailed = L"Failed to propose more volume";
    static constexpr const wchar_t* kCancelFailed = L"Failed to cancel proposal";
    static constexpr const wchar_t* kFinishFailed = L"Failed to finish negotiation";

    // One running negotiation, identified by session key and negotiation id.
    struct WorkupNegotiation
    {
        CSessionLocator sessionKey;
        uint32_t negotiationId = 0;
        // None once the window was destroyed.
        IVolumeWorkupWindow* window = nullptr;
        // The highest sequence number seen.
        uint32_t sequence = 0;
        int32_t slot = 0;
    };

    CVolumeWorkupManager() = default;

    // The process-wide manager, made on first use.
    static CVolumeWorkupManager& Instance();

    // The window maker, the marshaller and the parent of the workup windows
    // (none: windows without a parent).
    void Initialise(IConfirmationWindowMaker& windows, CMwiMarshaller* marshaller, QWidget* parent);

    // Progress 6 and 10 end every negotiation of that session. True.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    void OnPostTradeNegotiation(Zentry::ServerConnection::COrdoSession& session,
                                const CPostTradeNegotiationPackage& package) override;

    // The window's commands. False without a text when no record holds the
    // window; else true when the server executed it, with the server's text
    // or the command's default text as the error when it did not.
    bool ProposeMoreVolume(const IVolumeWorkupWindow& window, const CVolume& volume, std::wstring& error) override;
    bool CancelProposal(const IVolumeWorkupWindow& window, std::wstring& error) override;
    bool FinishNegotiation(const IVolumeWorkupWindow& window, std::wstring& error) override;
    // The window is being destroyed; its record stays.
    void ForgetWindow(const IVolumeWorkupWindow& window) override;

    const std::list<WorkupNegotiation>& GetNegotiations() const noexcept { return m_negotiations; }

private:
    WorkupNegotiation* Find(CSessionLocator sessionKey, uint32_t negotiationId);
    void Open(Zentry::ServerConnection::COrdoSession& session, const CPostTradeNegotiationPackage& package);
    int32_t FreeSlot() const;
    bool SendCommand(const IVolumeWorkupWindow& window, int32_t command, const CVolume& volume,
                     const wchar_t* defaultText, std::wstring& error);

    IConfirmationWindowMaker* m_windows = nullptr;
    CMwiMarshaller* m_marshaller = nullptr;
    QWidget* m_parent = nullptr;
    std::list<WorkupNegotiation> m_negotiations;
};

namespace TransportPackages
{
class CHandShakePackage;
}
// The outcome of a command from the handshake that answered it (none: no
// reply): true only for "executed ok"; the error text is emptied for the
// status words 1 and 3, else it is the handshake's text or the default.
bool ReadWorkupReply(const TransportPackages::CHandShakePackage* handshake, const wchar_t* defaultText,
                     std::wstring& error);
