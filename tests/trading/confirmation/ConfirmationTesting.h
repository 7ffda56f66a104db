#pragma once
// What the confirmation tests share: windows that write down what they are
// told, and sessions of a collection whose connection manager is logged in
// to the scripted trading server as connector 7 (a session under another
// key has no connector).

#include "tests/trading/deals/DealsTesting.h"

#include "actions/DealConfirmAction.h"
#include "actions/FailedActionResult.h"
#include "actions/MultiActionResults.h"
#include "packages/VolumeWorkupPackage.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/WorkCost.h"
#include "tests/session/SessionFakes.h"
#include "trading/confirmation/ConfirmationWindows.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace confirmtest
{
using Journal = std::vector<std::string>;

// The multi-action packages the server receives.
inline const CorePackageTypes::PackageKey kMultiActionKey = CoreActionTypes::CMultiActionRecord::Key();

inline std::string DealName(const CDealRecord& deal)
{
    return std::to_string(deal.GetDealKey().GetDealId().Get());
}

class RecordingWorkupWindow : public IVolumeWorkupWindow
{
public:
    RecordingWorkupWindow(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void OnProposalPeriod(uint32_t secondsLeft, const CDealRecord& deal) override
    {
        Note("period " + std::to_string(secondsLeft) + " deal " + DealName(deal));
    }
    void OnNegotiationEnded(const CDealRecord& deal) override { Note("ended deal " + DealName(deal)); }
    void EndNegotiation() override { Note("session lost"); }

private:
    void Note(const std::string& what) { m_journal.push_back(m_name + " " + what); }
    Journal& m_journal;
    std::string m_name;
};

class RecordingRequestWindow : public IVoiceConfirmRequestWindow
{
public:
    RecordingRequestWindow(Journal& journal, const CParams& params)
        : params(params), m_journal(journal),
          m_name(DealName(*params.deal) + (params.initiator ? " initiator" : " aggressor"))
    {
    }
    bool NeedsRefresh(const CDealRecord& deal) const override
    {
        return deal.GetConfirmState() != params.deal->GetConfirmState();
    }
    void Refresh(const std::shared_ptr<const CDealRecord>& deal) override
    {
        params.deal = deal;
        m_journal.push_back("refresh " + m_name);
    }
    void Close() override { m_journal.push_back("close " + m_name); }
    void Focus() override { m_journal.push_back("focus " + m_name); }

    CParams params;

private:
    Journal& m_journal;
    std::string m_name;
};

class RecordingNotification : public IVoiceConfirmNotificationWindow
{
};

class RecordingInfoWindow : public IPostDealInfoWindow
{
public:
    RecordingInfoWindow(Journal& journal, const CParams& params) : params(params), m_journal(journal) {}
    void Destroy() override { m_journal.push_back("destroy info " + DealName(*params.deal)); }
    CParams params;

private:
    Journal& m_journal;
};

using sessiontest::Results;

// Every window made is kept here (and never deleted by the code under test).
class RecordingWindows : public IConfirmationWindowMaker
{
public:
    IVolumeWorkupWindow* MakeWorkupWindow(const IVolumeWorkupWindow::CParams& params) override
    {
        journal.push_back("workup window slot " + std::to_string(params.slot) +
                          (params.initiator ? " initiator" : " aggressor") + " key " +
                          std::to_string(params.propertiesKey));
        workups.push_back(
            std::make_unique<RecordingWorkupWindow>(journal, "window " + std::to_string(workups.size())));
        return workups.back().get();
    }
    IVoiceConfirmRequestWindow* MakeVoiceRequestWindow(const IVoiceConfirmRequestWindow::CParams& params) override
    {
        if (failRequests)
            return nullptr;
        requests.push_back(std::make_unique<RecordingRequestWindow>(journal, params));
        journal.push_back("request " + DealName(*params.deal) + (params.initiator ? " initiator" : " aggressor"));
        return requests.back().get();
    }
    IVoiceConfirmNotificationWindow* MakeVoiceNotificationWindow(const std::shared_ptr<const CDealRecord>& deal,
                                                                 Zentry::ServerConnection::COrdoSession&,
                                                                 CMwiMarshaller*) override
    {
        journal.push_back("notify " + DealName(*deal));
        notifications.push_back(std::make_unique<RecordingNotification>());
        return notifications.back().get();
    }
    IPostDealInfoWindow* MakePostDealInfoWindow(const IPostDealInfoWindow::CParams& params) override
    {
        infos.push_back(std::make_unique<RecordingInfoWindow>(journal, params));
        journal.push_back("info " + DealName(*params.deal) + " mode " + std::to_string(params.saveDefaultsMode));
        return infos.back().get();
    }
    void* RememberActiveWindow() override { return &activeWindow; }
    void ReactivateWindow(void*) override { journal.push_back("reactivate"); }

    // The entries of the journal that start with the text.
    std::vector<std::string> Starting(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& entry : journal)
            if (entry.rfind(prefix, 0) == 0)
                found.push_back(entry);
        return found;
    }

    Journal journal;
    bool failRequests = false;
    int activeWindow = 0;
    std::vector<std::unique_ptr<RecordingWorkupWindow>> workups;
    std::vector<std::unique_ptr<RecordingRequestWindow>> requests;
    std::vector<std::unique_ptr<RecordingNotification>> notifications;
    std::vector<std::unique_ptr<RecordingInfoWindow>> infos;
};

// For a manager that waits on a request for each of count deals (pushed
// new first): the work that pushes an update of each of them and the
// deletion of as many other deals. A manager that searches its requests for
// every pushed deal spends the square of the deals on it.
template <typename Manager, typename MakeAction>
std::function<void()> RequestLookups(Manager& manager, Zentry::ServerConnection::COrdoSession& session,
                                     uint32_t count, MakeAction action)
{
    auto pushes = std::make_shared<std::vector<std::shared_ptr<const CDealConfirmAction>>>();
    for (uint32_t id = 1; id <= count; ++id)
    {
        pushes->push_back(action(id, DealChangeUpdate));
        pushes->push_back(action(count + id, DealChangeDelete));
    }
    return [&manager, &session, count, action, pushes] {
        manager.CloseAll();
        for (uint32_t id = 1; id <= count; ++id)
            manager.OnDeal(session, action(id, DealChangeInsert));
        for (const auto& push : *pushes)
            manager.OnDeal(session, push);
        EXPECT_EQ(manager.GetRequests().size(), count);
    };
}

// A connection manager logged in to the scripted server as connector 7, a
// session collection over it and fake sessions in it.
class ConfirmationServer : public dealstest::DealsServer
{
protected:
    ConfirmationServer()
        : DealsServer([](testsupport::ScriptedTradingServer& scripted) {
              CorePackageTypes::RegisterPackageKind<CoreActionTypes::CMultiActionRecord>(scripted.GetFactory());
              CorePackageTypes::RegisterPackageKind<CVolumeWorkupPackage>(scripted.GetFactory());
          })
    {
        CorePackageTypes::RegisterPackageKind<CMultiActionResults>(factory);
        sessions = std::make_unique<Zentry::ServerConnection::COrdoCollection>(
            Zentry::ServerConnection::COrdoCollection::CServices{*manager, packageStore, delayed, processor,
                                                                 durations, userInterface});
    }
    ~ConfirmationServer() override
    {
        made.clear();
        sessions.reset();
    }

    static constexpr int32_t kConnected = 7;

    // A session of the collection under the key, its user the given id.
    sessiontest::FakeSession& AddSession(int32_t key, int32_t userId = 11)
    {
        made.push_back(std::make_unique<sessiontest::FakeSession>(key, *sessions, delayed, sessionJournal));
        made.back()->factory.database->userId = userId;
        made.back()->connected = true;
        return *made.back();
    }

    void Progress(int32_t key, int32_t code)
    {
        sessions->PublishConnectionProgress(CComsProgressPackage(static_cast<uint32_t>(key), code));
    }

    // The packages of the kind the server received.
    template <typename P> std::vector<boost::intrusive_ptr<P>> Received() const
    {
        std::vector<boost::intrusive_ptr<P>> found;
        for (const auto& received : server.GetReceived())
            if (auto* typed = dynamic_cast<P*>(received.package.get()))
                found.emplace_back(typed);
        return found;
    }

    sessiontest::Journal sessionJournal;
    testsupport::FakeMonotonicClock clock{0};
    Zentry::ServerConnection::COrdoCollection::CDelayedActionMgr delayed{clock};
    CClientPackageStorage packageStore;
    sessiontest::FakeProcessor processor{sessionJournal};
    sessiontest::FakeColourDurations durations;
    sessiontest::FakeUserInterface userInterface{sessionJournal};
    std::unique_ptr<Zentry::ServerConnection::COrdoCollection> sessions;
    std::vector<std::unique_ptr<sessiontest::FakeSession>> made;
    RecordingWindows windows;
};
}
