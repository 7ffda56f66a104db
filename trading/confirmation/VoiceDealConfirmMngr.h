#pragma once
// Voice deal confirmation: a voice deal may wait for the confirmation of
// the trader on each side. The server keeps a confirmation state per side
// and pushes every change of the deal; the manager opens a request window
// for each side the user trades on, sends the user's confirmation or
// rejection back, shows a notice once a deal is confirmed, and answers for
// the user when the instrument's confirmation period runs out (a timed
// callback per pending deal). At most 20 requests are shown at once, in
// arrival order. One per process; window thread only.

#include "actions/BaseCallbackAction.h"
#include "actions/DealAccountOverrides.h"
#include "actions/DelayedActionMgrEx.h"
#include "records/AdditionalDealInfoList.h"
#include "records/DealLocator.h"
#include "trading/confirmation/SessionCollectionSubscriber.h"
#include "session/SessionLocator.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDealConfirmSettings;
class CDealRecord;
class CMwiMarshaller;
class IConfirmationWindowMaker;
class IVoiceConfirmNotificationWindow;
class IVoiceConfirmRequestWindow;
class CVoiceDealConfirmMngr;

// The end of a deal's confirmation period.
class CDealTimeoutCallBack : public CBaseCallbackAction
{
public:
    CDealTimeoutCallBack(CVoiceDealConfirmMngr& manager, const CDealLocator& deal, CSessionLocator sessionKey)
        : m_manager(manager), m_deal(deal), m_sessionKey(sessionKey)
    {
    }
    // Leaves the manager's deadlines, then answers the deal as timed out.
    void Execute() override;

    const CDealLocator& GetDeal() const noexcept { return m_deal; }
    CSessionLocator GetSessionKey() const noexcept { return m_sessionKey; }

private:
    CVoiceDealConfirmMngr& m_manager;
    CDealLocator m_deal;
    CSessionLocator m_sessionKey;
};

class CVoiceDealConfirmMngr : public CSessionCollectionSubscriber
{
public:
    using CDelayedActionMgr = CDelayedActionMgrEx<CBaseCallbackAction, void*>;

    static constexpr size_t kShownAtOnce = 20;
    static constexpr const wchar_t* kLabel = L"Voice Deal Confirmation";
    static constexpr const wchar_t* kInvalidSession = L"Invalid Session.";
    // The aggressor's client answers a time-out this much later than the
    // initiator's.
    static constexpr uint32_t kAggressorDelayMs = 1000;

    // Confirmation-state bits.
    enum : uint32_t
    {
        Confirmed = 0x1,
        TimedOut = 0x2,
        InitiatorPending = 0x10,
        InitiatorRejected = 0x20,
        InitiatorAcknowledged = 0x40,
        AggressorPending = 0x100,
        AggressorRejected = 0x200,
        AggressorAcknowledged = 0x800,
    };
    // The answer's flag word.
    enum : int32_t
    {
        ForInitiator = 0x1,
        ForAggressor = 0x2,
        InitiatorAcknowledges = 0x4,
        AggressorAcknowledges = 0x8,
        AnswerOfTimeout = 0x10,
    };

    struct ConfirmRequest
    {
        IVoiceConfirmRequestWindow* initiatorWindow = nullptr;
        IVoiceConfirmRequestWindow* aggressorWindow = nullptr;
        void* previousActive = nullptr;
        std::shared_ptr<const CDealRecord> deal;
        CSessionLocator sessionKey;
        bool wantInitiator = false;
        bool wantAggressor = false;
        bool shown = false;
    };
    struct ConfirmNotification
    {
        std::shared_ptr<const CDealRecord> deal;
        IVoiceConfirmNotificationWindow* window = nullptr;
    };

    CVoiceDealConfirmMngr() = default;
    // Cancels the scheduled time-outs; no window is touched.
    ~CVoiceDealConfirmMngr() override;

    static CVoiceDealConfirmMngr& Instance();

    // The window maker, the marshaller of the notices, the settings
    // ("VDConfirmNotify", "VDConfirmRequest") and the timed-callback queue.
    void Initialise(IConfirmationWindowMaker& windows, CMwiMarshaller* marshaller,
                    const CDealConfirmSettings& settings, CDelayedActionMgr& delayedActions);

    // Progress 6 and 8 end the session's requests; 11 considers the started
    // session's deals again and reschedules every time-out. True.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    bool OnDeal(Zentry::ServerConnection::COrdoSession& session,
                const std::shared_ptr<const CDealConfirmAction>& action) override;
    // Changed instrument properties reschedule every time-out. True.
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;

    // Which request windows the deal needs; forced shows requests even with
    // "VDConfirmRequest" off (a deal list asks so).
    void ConsiderDeal(Zentry::ServerConnection::COrdoSession& session, const CDealRecord& deal, bool notifyAllowed,
                      bool forced);

    // The request window's answer for the sides given.
    bool ConfirmFromRequest(const CDealRecord& deal, CSessionLocator sessionKey, bool confirm,
                            const CAdditionalDealInfoList& values, const CDealAccountOverrides& accounts,
                            bool forInitiator, bool forAggressor, std::wstring& error);
    // A timed-out deal's window closed: the time-out is acknowledged.
    bool AcknowledgeTimeout(const CDealRecord& deal, CSessionLocator sessionKey, bool forInitiator,
                            bool forAggressor, std::wstring& error);
    // A broker answering for a trader from a deal list: the flag word (0x1
    // or 0x2) goes as it is.
    bool SendWithFlags(const CDealRecord& deal, CSessionLocator sessionKey, int32_t flags, bool confirm,
                       const CAdditionalDealInfoList& values, const CDealAccountOverrides& accounts,
                       std::wstring& error);
    // Side 0 the initiator's window, 1 the aggressor's.
    void CloseSide(CSessionLocator sessionKey, const CDealLocator& deal, int32_t side);
    void FocusRequestWindow(Zentry::ServerConnection::COrdoSession& session, const CDealRecord& deal, int32_t side);
    void ForgetWindow(const IVoiceConfirmRequestWindow& window);
    // Shut-down: every request window is asked to close.
    void CloseAll();
    // The module's release: the subscription ends, the time-outs are
    // cancelled, the request windows close and every record is forgotten,
    // with the window maker, marshaller, settings and callback queue given
    // at start (the manager outlives them).
    void Clear();

    // A deadline ran out: the deal is answered for the user.
    void Expire(const CDealLocator& deal, CSessionLocator sessionKey);
    void RescanAllDeadlines();

    const std::list<ConfirmRequest>& GetRequests() const noexcept { return m_requests.Items(); }
    const std::vector<ConfirmNotification>& GetNotifications() const noexcept { return m_notifications; }
    size_t GetScheduledCount() const noexcept { return m_deadlines.size(); }

private:
    friend class CDealTimeoutCallBack;

    void OpenOrUpdate(Zentry::ServerConnection::COrdoSession& session, const CDealRecord& deal, bool wantInitiator,
                      bool wantAggressor);
    void CloseWindows(ConfirmRequest& request);
    void RemoveRequest(CSessionLocator sessionKey, const CDealLocator& deal);
    void ShowPending();
    bool Show(ConfirmRequest& request);
    bool Send(const CDealRecord& deal, CSessionLocator sessionKey, bool confirm,
              const CAdditionalDealInfoList& values, const CDealAccountOverrides& accounts, bool forInitiator,
              bool forAggressor, bool timeout, bool acknowledge, std::wstring& error);
    void Reschedule(Zentry::ServerConnection::COrdoSession& session, const CDealRecord& deal);
    void Schedule(const CDealRecord& deal, Zentry::ServerConnection::COrdoSession& session, uint64_t delayMs);
    void CancelTimeout(const CDealLocator& deal);
    void CancelAllTimeouts();
    bool NotifySetting() const;
    bool RequestSetting() const;

    // Deal ids by server id, then trade id.
    struct CDealIdLess
    {
        bool operator()(const CDealLocator& a, const CDealLocator& b) const noexcept
        {
            return a.GetEngineId() != b.GetEngineId() ? a.GetEngineId() < b.GetEngineId()
                                                      : a.GetDealId().Get() < b.GetDealId().Get();
        }
    };

    CMwiMarshaller* m_marshaller = nullptr;
    IConfirmationWindowMaker* m_windows = nullptr;
    const CDealConfirmSettings* m_settings = nullptr;
    CDelayedActionMgr* m_delayedActions = nullptr;
    CDealRequestList<ConfirmRequest> m_requests;
    std::vector<ConfirmNotification> m_notifications;
    std::map<CDealLocator, CDealTimeoutCallBack*, CDealIdLess> m_deadlines;
};
