#pragma once
// Post-deal information: a deal whose confirmation state asks a party for
// further terms (bit 0x1000 the initiator, bit 0x400 the aggressor) opens a
// window for the user of that party, and the terms go back to the server as
// post-deal information actions. The manager keeps the pending requests in
// arrival order and shows at most 20 windows at once. One per process;
// window thread only.

#include "records/AdditionalDealInfoList.h"
#include "trading/confirmation/SessionCollectionSubscriber.h"
#include "session/SessionLocator.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

class CDealLocator;
class CDealRecord;
class IConfirmationWindowMaker;
class IPostDealInfoWindow;

class CPostDealInfoMgr : public CSessionCollectionSubscriber
{
public:
    static constexpr uint32_t kInitiatorInfo = 0x1000;
    static constexpr uint32_t kAggressorInfo = 0x400;
    static constexpr size_t kShownAtOnce = 20;
    static constexpr const wchar_t* kLabel = L"Post Deal Information";
    static constexpr const wchar_t* kInvalidSession = L"Invalid session.";
    // The user right "Disable User Defaults" at read/write.
    static constexpr int32_t kDisableUserDefaultsRight = 23;

    struct InfoRequest
    {
        IPostDealInfoWindow* window = nullptr;
        std::shared_ptr<const CDealRecord> deal;
        CSessionLocator sessionKey;
        bool shown = false;
    };

    // Whether the user saved attribute defaults for the deal's instrument,
    // a side (1 buyer, 2 seller) and the session's server.
    using CSavedDefaultsTest = std::function<bool(const CDealRecord& deal, int32_t side, CSessionLocator server)>;

    CPostDealInfoMgr() = default;

    static CPostDealInfoMgr& Instance();

    void Initialise(IConfirmationWindowMaker& windows, CSavedDefaultsTest savedDefaults);

    // Progress 6 and 8 end the session's requests; 11 considers every deal
    // of the started session again. True.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    // True.
    bool OnDeal(Zentry::ServerConnection::COrdoSession& session,
                const std::shared_ptr<const CDealConfirmAction>& action) override;

    // Sends the terms in one package: the first set answers bit 0x400
    // (marker 1), the second bit 0x1000 (marker 3); either may be absent.
    // On success the request goes (its window closes itself); else the
    // session's text, or "Invalid session.", is the error.
    bool SendInfo(const CDealRecord& deal, CSessionLocator sessionKey, const CAdditionalDealInfoList* first,
                  const CAdditionalDealInfoList* second, std::wstring& error);
    // The window is being destroyed; its request stays, without a window.
    void ForgetWindow(const IPostDealInfoWindow& window);
    // Shut-down: every window is destroyed and the list emptied.
    void CloseAll();
    // The module's release: the subscription ends, the windows go and the
    // window maker and defaults test given at start are forgotten.
    void Clear();

    const std::list<InfoRequest>& GetRequests() const noexcept { return m_requests.Items(); }

    // The user of the session answers for the deal.
    static bool UserAnswers(const CDealRecord& deal, int32_t userId) noexcept;

private:
    void Consider(Zentry::ServerConnection::COrdoSession& session, const CDealRecord& deal);
    void RemoveRequest(CSessionLocator sessionKey, const CDealLocator& deal);
    void ShowPending();
    // Opens the window of the request of the key and deal; false when it
    // cannot be made.
    bool Show(CSessionLocator sessionKey, std::shared_ptr<const CDealRecord> deal);

    CDealRequestList<InfoRequest> m_requests;
    IConfirmationWindowMaker* m_windows = nullptr;
    CSavedDefaultsTest m_savedDefaults;
    bool m_showing = false;
};
