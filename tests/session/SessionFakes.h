#pragma once
// Stand-ins for what the session layer reaches above or beside it: the
// connection manager, the chat registry, trading-server sessions, the user
// interface hooks; and a subscriber that writes down what it hears.

#include <functional>

#include "actions/DealConfirmAction.h"
#include "actions/FailedActionResult.h"
#include "actions/MultiActionResults.h"
#include "actions/DealPriceAction.h"
#include "actions/DealSummaryAction.h"
#include "actions/DealVolumeAction.h"
#include "actions/InstAttributesDataAction.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "packages/PostTradeNegotiationPackage.h"
#include "packages/ServerInterestFields.h"
#include "records/ZQRecord.h"
#include "session/ChatCollection.h"
#include "session/ClientInstLocSubscriptions.h"
#include "session/InstrumentSummary.h"
#include "session/OrdoServerActionProcessor.h"
#include "session/PriceColourDurations.h"
#include "session/ZQRecordReg.h"
#include "NetUtils/ConnectionProxy.h"
#include "session/ClientConnectionMgr.h"
#include "session/ClientPackageStorage.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoSession.h"
#include "tests/session/SessionPartsFakes.h"
#include "session/ServerSubscriber.h"
#include "session/UserInterfaceHooks.h"
#include "session/ZentryInternalNotification.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sessiontest
{

// The server's results of a multi-action package: each a success with its
// text, or a failure when the text starts with "!".
inline CorePackageTypes::CPackagePtr Results(const std::vector<std::wstring>& texts)
{
    auto results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
    for (const std::wstring& text : texts)
    {
        CMultiActionResult result;
        result.SetText(text);
        if (!text.empty() && text[0] == L'!')
            result.SetData(std::make_unique<CFailedActionResult>(text.substr(1)));
        results->GetRecords().push_back(std::move(result));
    }
    return results;
}

// A package of any family and id whose body nothing here reads.
class CServerPushStandIn : public CorePackageTypes::CPackage
{
public:
    CServerPushStandIn(uint8_t family, uint8_t typeId, uint32_t owner) : CPackage(family, typeId)
    {
        SetOwnerWord(owner);
    }
    CServerPushStandIn(const CServerPushStandIn&) = default;

    CorePackageTypes::CPackagePtr Clone() const override
    {
        return CorePackageTypes::AdoptPackage(new CServerPushStandIn(*this));
    }
    bool Serialise(CorePackageTypes::CYouLaterAllocator&, uint32_t& length, CSerializerContainer&,
                   const int32_t&) override
    {
        length = 0;
        return false;
    }
};

// Records reconnect requests; every other operation checks the id and
// answers as a connector without a session would.
class FakeConnectionMgr : public ClientConnection::IClientConnectionMgr
{
public:
    std::set<int32_t> known;     // other ids throw XBadConnector
    std::set<int32_t> loggedIn;
    std::vector<int32_t> reconnectRequests;
    CReceiveFunctor* functor = nullptr;

    bool IsConnected(CSessionLocator connector) override
    {
        Check(connector);
        return loggedIn.count(connector.Get()) != 0;
    }
    void Reconnect(CSessionLocator connector) override
    {
        Check(connector);
        reconnectRequests.push_back(connector.Get());
    }
    void SetReceiveFunctor(CReceiveFunctor* receiver) override { functor = receiver; }

    int32_t Subscribe(CSessionLocator connector, int32_t) override { return Subscribe(connector); }
    int32_t Subscribe(CSessionLocator connector) override
    {
        Check(connector);
        return 2;
    }
    void SetReconnectInterval(CSessionLocator connector, int32_t) override { Check(connector); }
    void AddConnector(CSessionLocator connector, int32_t, const std::wstring&, uint16_t, int32_t,
                      std::unique_ptr<CConnectionProxy>, uint32_t) override
    {
        known.insert(connector.Get());
    }
    void AddConnector(CSessionLocator connector, int32_t, const std::wstring&, uint16_t, int32_t) override
    {
        known.insert(connector.Get());
    }
    void RemoveConnector(CSessionLocator connector) override { known.erase(connector.Get()); }
    void SetPassword(CSessionLocator connector, const std::wstring&, const std::wstring&) override
    {
        Check(connector);
    }
    void SetPasswordHash(CSessionLocator connector, const CPasswordHashSet&) override { Check(connector); }
    void SetKeyDirectory(CSessionLocator connector, const CKeyDirectory&) override { Check(connector); }
    void AllowUnauthenticatedServer(CSessionLocator connector, bool) override { Check(connector); }
    CServerLoginResponsePtr GetLoginResponse(CSessionLocator connector) override
    {
        Check(connector);
        return nullptr;
    }
    uint32_t GetSessionFlags(CSessionLocator connector) override
    {
        Check(connector);
        return 0;
    }
    std::wstring GetSecurityProtocol(CSessionLocator connector) override
    {
        Check(connector);
        return {};
    }
    std::shared_ptr<const CapabilityManifest::CManifest> GetServerManifest(CSessionLocator connector) override
    {
        Check(connector);
        return nullptr;
    }
    void SetKeepAliveTime(CSessionLocator connector, uint32_t) override { Check(connector); }
    int32_t Connect(CSessionLocator connector, uint32_t&, std::wstring&, CServerLoginResponsePtr*) override
    {
        Check(connector);
        return ClientConnection::ConnectTransportFailed;
    }
    int32_t Connect(CSessionLocator connector, uint32_t& flags, std::wstring& error) override
    {
        return Connect(connector, flags, error, nullptr);
    }
    bool IsReconnectPending(CSessionLocator connector) override
    {
        Check(connector);
        return false;
    }
    bool GetServerAddress(CSessionLocator connector, std::wstring&, uint16_t&) override
    {
        Check(connector);
        return false;
    }
    bool Query(CSessionLocator connector, CClientConnectionFunctor&) override
    {
        Check(connector);
        return false;
    }
    bool QueryAsync(CSessionLocator connector, CClientConnectionFunctor& functor,
                    ClientConnection::CQueryObserver* observer) override
    {
        Check(connector);
        if (observer)
            observer->OnQueryFailed(*this, connector, functor);
        return false;
    }
    bool QueryAsync(CSessionLocator connector, CClientConnectionFunctor& functor) override
    {
        return QueryAsync(connector, functor, nullptr);
    }

private:
    void Check(CSessionLocator connector) const
    {
        if (known.count(connector.Get()) == 0)
            throw ClientConnection::XBadConnector();
    }
};

class FakeChatCollection : public nsChat::IChatCollection
{
public:
    explicit FakeChatCollection(Journal& journal) : m_journal(journal) {}

    bool HandlePackage(const CorePackageTypes::CPackage& package) override
    {
        m_journal.push_back("chat package " + std::to_string(package.GetFamily()) + "/" +
                            std::to_string(package.GetTypeId()));
        return true;
    }
    bool HandleConnectionProgress(const CorePackageTypes::CPackage& package) override
    {
        m_journal.push_back("chat progress " + std::to_string(package.GetTypeId()));
        return package.GetTypeId() == CComsProgressPackage::kTypeId;
    }

private:
    Journal& m_journal;
};

// The summary entry of one instrument.
class FakeInstrumentSummary : public Zentry::ServerConnection::IInstrumentSummary
{
public:
    explicit FakeInstrumentSummary(Journal& journal) : m_journal(journal) {}
    void Record(const CDealSummary&) override {}
    std::unique_ptr<CDealSummary> CopyCurrentSummary() const override
    {
        m_journal.push_back("copy summary");
        return std::make_unique<CDealSummary>();
    }
    void Refresh(const CDealSummary* previous, bool pricesLoaded) override
    {
        m_journal.push_back(std::string("refresh summary from ") + (previous ? "previous" : "none") +
                            (pricesLoaded ? ", loading" : ""));
    }

private:
    Journal& m_journal;
};

class FakeUserInterface;

// What a fake session is made with; its parts write into a journal of their
// own, so the test's journal holds only what the session's hooks note.
struct FakeSessionParts
{
    explicit FakeSessionParts(int32_t connector);
    FakeSessionParts(int32_t connector, Journal&) : FakeSessionParts(connector) {}
    ~FakeSessionParts();

    Journal partsJournal;
    FakeAccount account;
    FakeSessionSettings settings;
    FakeSessionFactory factory;
    std::unique_ptr<FakeUserInterface> userInterface;
};

// A real session over fake parts whose reactions to the collection are
// written into the test's journal instead of run.
class FakeSession : public FakeSessionParts, public Zentry::ServerConnection::COrdoSession
{
public:
    using CDelayedActionMgr = Zentry::ServerConnection::COrdoSession::CDelayedActionMgr;

    FakeSession(int32_t connector, Zentry::ServerConnection::COrdoCollection& collection,
                CDelayedActionMgr& delayedActions, Journal& journal);

    bool connected = false;
    bool trader = false;
    bool resumeSucceeds = true;
    const Zentry::ServerConnection::CSubscriptionSettings* subscriptionSettings = nullptr;
    bool notificationPublished = true;
    const CInstCollection* instruments = nullptr;
    CSystemTime serverTime;

    const CInstCollection* GetInstCollection() const override { return instruments; }
    CSystemTime GetServerTime() const override { return serverTime; }
    bool IsConnected() const override { return connected; }
    bool IsTraderUser() const override { return trader; }
    bool Resume() override
    {
        Note("resume");
        return resumeSucceeds;
    }
    void ClearStartupPending() override { Note("clear start-up pending"); }
    void StopTimeRefresher() override { Note("stop time refresher"); }
    void DisconnectAccountUnlessStarting() override { Note("disconnect unless starting"); }
    bool HandleInternalNotification(const CZentryInternalNotification& notification) override
    {
        Note("notification " + std::to_string(notification.GetNotificationType()));
        return notificationPublished;
    }
    bool RequestReconnect() override
    {
        Note("request reconnect");
        return true;
    }
    void DisconnectAccount() override { Note("disconnect account"); }

    FakeRecordReg& registry;
    bool pricesLoaded = false;
    bool pricesReloaded = true;
    bool dealsTaken = true;
    std::unique_ptr<FakeInstrumentSummary> summary; // the entry of every instrument, when set

    void SetPricesLoaded(bool loaded) override
    {
        if (loaded != pricesLoaded)
            Note(loaded ? "prices loading" : "prices loaded");
        pricesLoaded = loaded;
    }
    bool ArePricesLoaded() const override { return pricesLoaded; }
    bool ArePricesReloaded() const override { return pricesReloaded; }
    bool ApplyDeal(const CDealConfirmAction&) override
    {
        Note("deal applied");
        return dealsTaken;
    }
    bool RecordDealSummary(const CDealSummary&) override
    {
        Note("summary recorded");
        return true;
    }
    Zentry::ServerConnection::IInstrumentSummary* FindInstrumentSummary(const CInstLocator&) override
    {
        return summary.get();
    }
    bool ApplyInstrumentAttributes(const CInstAttributesDataAction&) override
    {
        Note("attributes applied");
        return true;
    }
    const Zentry::ServerConnection::CSubscriptionSettings* GetSubscriptionSettings() const override
    {
        return subscriptionSettings;
    }

private:
    void Note(const std::string& what) { m_journal.push_back("session " + std::to_string(m_connector) + " " + what); }

    int32_t m_connector;
    Journal& m_journal;
};

// The instrument subscription set's starts and stops, in order.
class FakeInstLocSubscriptions : public Zentry::ServerConnection::IClientInstLocSubscriptions
{
public:
    void Start(CSessionLocator connector, uint32_t limit, uint32_t warningThreshold, bool limitEnforced,
               bool requestAllPrices) override
    {
        calls.push_back("start " + std::to_string(connector.Get()) + " " + std::to_string(limit) + " " +
                        std::to_string(warningThreshold) + " " + std::to_string(limitEnforced) + " " +
                        std::to_string(requestAllPrices));
    }
    void Stop(CSessionLocator connector) override { calls.push_back("stop " + std::to_string(connector.Get())); }

    Journal calls;
};

class RecordingSubscriber : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    RecordingSubscriber(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}

    bool answer = false;

    void OnServerEventsProcessed() override { Note("events processed"); }
    bool OnConnectionProgress(const CComsProgressPackage& progress) override
    {
        Note("progress " + std::to_string(progress.GetOwnerWord()) + " " + std::to_string(progress.GetProgressCode()));
        return answer;
    }
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override
    {
        Note("notification " + std::to_string(session.GetConnectorId().Get()) + " " +
             std::to_string(notification.GetNotificationType()));
        return answer;
    }
    bool OnPriceInsert(Zentry::ServerConnection::COrdoSession&,
                       const std::shared_ptr<const CPriceInsAction>& insert) override
    {
        inserts.push_back(insert);
        Note("insert " + Describe(*insert->GetRecord()));
        return answer;
    }
    bool OnPriceUpdate(Zentry::ServerConnection::COrdoSession&,
                       const std::shared_ptr<CPriceUpdAction>& update) override
    {
        Note("update " + Describe(*update->GetNewRecord()) + " kind " + std::to_string(update->GetOrderState()));
        return answer;
    }
    bool OnPriceDelete(Zentry::ServerConnection::COrdoSession&, const std::shared_ptr<const CPriceDelAction>& remove,
                       const CZQRecord& removed) override
    {
        Note("delete " + Describe(removed) + " reason " + std::to_string(remove->GetOrderState()));
        return answer;
    }
    bool OnPriceDeleting(Zentry::ServerConnection::COrdoSession&, const std::shared_ptr<const CPriceDelAction>&,
                         const CZQRecord& going) override
    {
        Note("deleting " + Describe(going) + " by " + std::to_string(going.GetActionUserId()));
        return answer;
    }
    bool OnDeal(Zentry::ServerConnection::COrdoSession&, const std::shared_ptr<const CDealConfirmAction>&) override
    {
        Note("deal");
        return answer;
    }
    bool OnDealPrice(Zentry::ServerConnection::COrdoSession&, const std::shared_ptr<const CDealPriceAction>&) override
    {
        Note("deal price");
        return answer;
    }
    bool OnDealVolume(Zentry::ServerConnection::COrdoSession&, const std::shared_ptr<const CDealVolumeAction>&) override
    {
        Note("deal volume");
        return answer;
    }
    bool OnDealSummary(Zentry::ServerConnection::COrdoSession&, const std::shared_ptr<const CDealSummaryAction>&) override
    {
        Note("deal summary");
        return answer;
    }
    bool OnInstAttributes(Zentry::ServerConnection::COrdoSession&,
                          const std::shared_ptr<const CInstAttributesDataAction>&) override
    {
        Note("instrument attributes");
        return answer;
    }
    void OnDisconnectCommand(Zentry::ServerConnection::COrdoSession&) override { Note("disconnect command"); }
    bool OnServerInterestFields(Zentry::ServerConnection::COrdoSession&, const CServerInterestFields&) override
    {
        Note("server interest fields");
        return answer;
    }
    void OnPostTradeNegotiation(Zentry::ServerConnection::COrdoSession&, const CPostTradeNegotiationPackage&) override
    {
        Note("post-trade negotiation");
    }

    // "engine/order q<quantity>" with "pending" and "dealt" for those states.
    static std::string Describe(const CZQRecord& record)
    {
        std::string text = std::to_string(record.GetPriceLocator().GetEngineId().Get()) + "/" +
                           std::to_string(record.GetPriceLocator().GetOrderId().Get()) + " q" +
                           std::to_string(record.GetQuantity().numerator());
        if (record.IsDeletePending())
            text += " pending";
        if (record.GetState() & ZQS_ORDER_DEALT)
            text += " dealt";
        return text;
    }

    // The inserts heard, kept beyond the calls.
    std::vector<std::shared_ptr<const CPriceInsAction>> inserts;

protected:
    void Note(const std::string& what) { m_journal.push_back(m_name + ": " + what); }

private:
    Journal& m_journal;
    std::string m_name;
};

// Records every hook called; the main window and the focus are the test's.
class FakeUserInterface : public Zentry::IUserInterfaceHooks
{
public:
    explicit FakeUserInterface(Journal& journal) : m_journal(journal) {}

    bool mainWindow = true;
    bool keyboardFocus = true;
    std::wstring title = L"Zentry8";
    int peeks = 0;

    void RefreshAccountsList() override { m_journal.push_back("refresh accounts"); }
    void WorkbookUpdateNotified(Zentry::ServerConnection::COrdoSession& session) override
    {
        m_journal.push_back("workbook update " + std::to_string(session.GetConnectorId().Get()));
    }
    void BeginWaitCursor() override { m_journal.push_back("wait cursor"); }
    void EndWaitCursor() override { m_journal.push_back("end wait cursor"); }
    bool HasMainWindow() const override { return mainWindow; }
    std::wstring GetMainWindowTitle() const override { return title; }
    void SetMainWindowTitle(const std::wstring& newTitle) override
    {
        title = newTitle;
        m_journal.push_back("title " + std::string(newTitle.begin(), newTitle.end()));
    }
    bool HasKeyboardFocus() const override { return keyboardFocus; }
    bool CreateWaitDialog(const std::wstring& message, const std::wstring& dialogTitle, uint32_t icon,
                          uint32_t dialogTemplate) override
    {
        m_journal.push_back("wait dialog " + std::string(message.begin(), message.end()) + " / " +
                            std::string(dialogTitle.begin(), dialogTitle.end()) + " / " + std::to_string(icon) +
                            " / " + std::to_string(dialogTemplate));
        return true;
    }
    void UpdateWaitDialog() override { m_journal.push_back("update wait dialog"); }
    void DestroyWaitDialog() override { m_journal.push_back("destroy wait dialog"); }
    void PeekMainWindowMessages() override { ++peeks; }
    void RepaintMainWindow() override { m_journal.push_back("repaint"); }
    void DiscardKeyboardInput() override { m_journal.push_back("discard keyboard"); }
    void DiscardMouseInput() override { m_journal.push_back("discard mouse"); }

    // The wait dialog writes its texts; the password dialog ends with OK
    // when the test says so, and then the change is made.
    class CWaitDialog : public Zentry::ServerConnection::ISessionProgress
    {
    public:
        explicit CWaitDialog(Journal& journal) : m_journal(journal) {}
        ~CWaitDialog() override { m_journal.push_back("wait dialog closed"); }
        void SetText(const std::wstring& text) override { m_journal.push_back("wait dialog text " + Narrow(text)); }

    private:
        Journal& m_journal;
    };
    bool passwordDialogOk = true;
    std::unique_ptr<Zentry::ServerConnection::ISessionProgress>
    ShowWaitDialog(uint32_t templateId, const std::wstring& caption, const std::wstring& text) override
    {
        m_journal.push_back("wait dialog " + std::to_string(templateId) + " " + Narrow(caption) + " / " +
                            Narrow(text));
        return std::make_unique<CWaitDialog>(m_journal);
    }
    bool RunChangePasswordDialog(Zentry::ServerConnection::ISessionProgress&,
                                 Zentry::ServerConnection::COrdoSession& session, const std::wstring& oldPassword,
                                 bool demanded) override
    {
        m_journal.push_back("password dialog " + Narrow(oldPassword) + (demanded ? " demanded" : ""));
        // What the window thread does while the dialog is up, once; its
        // answer is the dialog's.
        bool ok = passwordDialogOk;
        if (std::function<bool()> meanwhile = std::move(duringPasswordDialog))
        {
            duringPasswordDialog = nullptr;
            ok = meanwhile();
        }
        if (ok)
            Zentry::ServerConnection::COrdoSession::COrdoPasswordChange(session).OnPasswordChanged();
        return ok;
    }
    std::function<bool()> duringPasswordDialog;

private:
    Journal& m_journal;
};

inline FakeSessionParts::FakeSessionParts(int32_t connector)
    : account(connector, partsJournal), factory(partsJournal),
      userInterface(std::make_unique<FakeUserInterface>(partsJournal))
{
}

inline FakeSessionParts::~FakeSessionParts() = default;

// A real session over fake parts that keeps every reaction of its own; the
// parts write into partsJournal.
class PlainFakePartsSession : public FakeSessionParts, public Zentry::ServerConnection::COrdoSession
{
public:
    PlainFakePartsSession(int32_t connector, Zentry::ServerConnection::COrdoCollection& collection,
                          Zentry::ServerConnection::COrdoSession::CDelayedActionMgr& delayedActions)
        : FakeSessionParts(connector),
          COrdoSession(account, collection, delayedActions,
                       COrdoSession::CServices{factory, settings, *userInterface})
    {
    }
};

inline FakeSession::FakeSession(int32_t connector, Zentry::ServerConnection::COrdoCollection& collection,
                                CDelayedActionMgr& delayedActions, Journal& journal)
    : FakeSessionParts(connector, journal),
      COrdoSession(account, collection, delayedActions,
                   COrdoSession::CServices{factory, settings, *userInterface}),
      registry(*factory.registry), m_connector(connector), m_journal(journal)
{
}

// Applies price actions to the fake session's registry as the price layer
// would, and static data as the test says.
class FakeProcessor : public Zentry::ServerConnection::COrdoServerActionProcessor
{
public:
    explicit FakeProcessor(Journal& journal) : m_journal(journal) {}

    bool staticDataChanges = true;
    std::set<int32_t> sessionsWithDeferredWork;
    // Sessions whose deferred work goes on for that many more steps.
    std::map<int32_t, int> deferredWorkSteps;
    std::set<uint32_t> unwantedInstruments;
    bool impliedAllowed = true;

    bool ApplyPriceInsert(Zentry::ServerConnection::COrdoSession& session, const CPriceInsAction& insert,
                          Zentry::EFlashingPolicy policy) override
    {
        policies.push_back(policy);
        auto& records = Registry(session).records;
        const auto key = FakeRecordReg::KeyOf(insert.GetRecord()->GetPriceLocator());
        return records.emplace(key, insert.GetRecord()->Clone()).second;
    }
    bool ApplyPriceUpdate(Zentry::ServerConnection::COrdoSession& session, const CPriceUpdAction& update,
                          Zentry::EFlashingPolicy policy) override
    {
        policies.push_back(policy);
        auto& records = Registry(session).records;
        const auto found = records.find(FakeRecordReg::KeyOf(update.GetOldPriceLocator()));
        if (found == records.end())
            return false;
        records.erase(found);
        records[FakeRecordReg::KeyOf(update.GetNewRecord()->GetPriceLocator())] = update.GetNewRecord()->Clone();
        return true;
    }
    bool ApplyPriceDelete(Zentry::ServerConnection::COrdoSession& session, const CPriceDelAction& remove,
                          std::unique_ptr<CZQRecord>& removed) override
    {
        auto& records = Registry(session).records;
        const auto found = records.find(FakeRecordReg::KeyOf(remove.GetPriceLocator()));
        if (found == records.end())
            return false;
        removed = std::move(found->second);
        records.erase(found);
        return true;
    }
    bool ApplyImpliedPriceAction(Zentry::ServerConnection::COrdoSession&,
                                 const CoreActionTypes::CBaseAction& action) override
    {
        m_journal.push_back("implied action " + std::to_string(action.GetTypeCode()));
        return true;
    }
    bool ApplyStaticData(Zentry::ServerConnection::COrdoSession& session,
                         const CorePackageTypes::CPackage& package) override
    {
        m_journal.push_back("static data " + std::to_string(package.GetTypeId()) + " for " +
                            std::to_string(session.GetConnectorId().Get()));
        return staticDataChanges;
    }
    bool RunDeferredImpliedWork(Zentry::ServerConnection::COrdoSession& session) override
    {
        m_journal.push_back("deferred work " + std::to_string(session.GetConnectorId().Get()));
        const int32_t connector = session.GetConnectorId().Get();
        if (const auto steps = deferredWorkSteps.find(connector); steps != deferredWorkSteps.end() && steps->second > 0)
        {
            --steps->second;
            return false;
        }
        return sessionsWithDeferredWork.count(connector) == 0;
    }
    bool IsWanted(const CZQRecord& record) const override
    {
        return unwantedInstruments.count(record.GetInstLocator().GetInstrumentId()) == 0;
    }
    bool PassesImpliedTest(const Zentry::ServerConnection::COrdoSession&, const CZQRecord& record) const override
    {
        return !record.IsImplied() || impliedAllowed;
    }

    std::vector<Zentry::EFlashingPolicy> policies;

private:
    static FakeRecordReg& Registry(Zentry::ServerConnection::COrdoSession& session)
    {
        return dynamic_cast<FakeRecordReg&>(session.GetRecordReg());
    }

    Journal& m_journal;
};

class FakeColourDurations : public Zentry::ServerConnection::IPriceColourDurations
{
public:
    uint32_t deletedMs = 0;
    uint32_t dealtMs = 0;
    uint32_t GetDeletedPriceDurationMs() const override { return deletedMs; }
    uint32_t GetDealtOrderDurationMs() const override { return dealtMs; }
};
}
