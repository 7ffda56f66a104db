#pragma once
// A chat session on the real connection manager against the scripted chat
// peer on 127.0.0.1, with room windows, wait window and sounds faked: the
// test is the window thread and dispatches the package store itself.

#include "app/accounts/AccountUserInterface.h"
#include "features/chat/ChatCollection.h"
#include "features/chat/ChatRoomDlg.h"
#include "features/chat/ChatEnvironment.h"
#include "features/chat/ChatRoomWindow.h"
#include "features/chat/ChatSession.h"
#include "features/chat/UserReg.h"
#include "packages/NetPackageBundle.h"
#include "packages/NetPackageFactory.h"
#include "records/ManifestManagerImpl.h"
#include "records/SerializerContainer.h"
#include "session/ClientConnectionMgr.h"
#include "session/ClientCore.h"
#include "tests/session/SessionFakes.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/WaitFor.h"
#include "tests/support/tradingserver/ScriptedChatPeer.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace chattest
{
using sessiontest::Journal;

class ChatQuietLog : public IConnectionLog
{
public:
    void Write(CSessionLocator, const std::wstring&) override {}
};

// A room window without a window of its own: what the manager and session
// do to it is noted.
class FakeRoomWindow : public nsChat::IChatRoomWindow
{
public:
    FakeRoomWindow(nsChat::CChatRoomDlgMgr& manager, const CChat2RecordSearch& search, const CChatRoomRecord& room,
                   Journal& journal)
        : m_manager(manager), m_search(search), m_room(room), m_journal(journal)
    {
        m_search.SetFilterFlags(m_search.GetFilterFlags() | ChatSearchFlags::Room);
        m_search.SetRoomId(room.GetRoomId());
    }
    ~FakeRoomWindow() override { m_journal.push_back("deleted " + std::to_string(m_room.GetRoomId())); }

    int32_t GetRoomId() const override { return m_room.GetRoomId(); }
    CChatRoomRecord& GetRoomRecord() override { return m_room; }
    CChat2RecordSearch& GetSearch() override { return m_search; }
    nsChat::CUserReg& GetUserReg() override { return m_users; }
    bool HasWindow() const override { return hasWindow; }
    bool IsWindowVisible() const override { return hasWindow && visible; }
    void ShowWindow() override
    {
        visible = true;
        m_journal.push_back("show " + std::to_string(GetRoomId()));
    }
    void RestoreAndActivate() override { m_journal.push_back("activate " + std::to_string(GetRoomId())); }
    bool CreateRoomWindow() override
    {
        hasWindow = true;
        visible = true;
        return true;
    }
    void DestroyRoomWindow() override
    {
        m_journal.push_back("destroy " + std::to_string(GetRoomId()));
        hasWindow = false;
        m_manager.RemoveWindow(*this);
        delete this;
    }
    bool Matches(const CChat2Record& message) const override { return m_search.Matches(message); }
    bool OnChatMessage(const CChat2Record& message) override
    {
        shown.push_back(message.GetMessageId());
        return true;
    }
    bool LoadHistory(const std::list<CChat2Record>& messages) override
    {
        loaded.clear();
        for (const CChat2Record& message : messages)
            loaded.push_back(message.GetMessageId());
        ++loads;
        return true;
    }
    bool AdvanceHighlight(int32_t messageId) override
    {
        advanced.push_back(messageId);
        return true;
    }
    void ApplyLook(bool) override { ++looks; }
    void MarkDisconnected() override { ++greyed; }
    void AddRoomUser(const CActiveChatUserRecord& user) override { m_users.Add(user, nullptr); }
    void RemoveRoomUser(const CActiveChatUserRecord& user) override { m_users.Remove(user, nullptr); }

    bool hasWindow = false;
    bool visible = false;
    std::vector<int32_t> shown;
    std::vector<int32_t> loaded;
    std::vector<int32_t> advanced;
    int loads = 0;
    int looks = 0;
    int greyed = 0;

private:
    nsChat::CChatRoomDlgMgr& m_manager;
    CChat2RecordSearch m_search;
    CChatRoomRecord m_room;
    nsChat::CUserReg m_users;
    Journal& m_journal;
};

class FakeWaitWindow : public Accounts::IWaitWindow
{
public:
    explicit FakeWaitWindow(Journal& journal) : m_journal(journal) {}
    void SetMessage(const std::wstring& message) override
    {
        m_journal.push_back("wait " + std::string(message.begin(), message.end()));
    }
    void* GetWindow() const override { return nullptr; }
    void DestroyWindow() override { m_journal.push_back("wait destroyed"); }

private:
    Journal& m_journal;
};

class FakeChatEnvironment : public nsChat::IChatEnvironment
{
public:
    FakeChatEnvironment(CDelayedActionMgr& delayed, Journal& journal) : m_delayed(delayed), m_journal(journal) {}

    CDelayedActionMgr& GetDelayedActions() override { return m_delayed; }
    void PlayNewMessageSound() override { ++sounds; }
    void EnsureNewMessageSound() override { ++soundChecks; }
    std::unique_ptr<Accounts::IWaitWindow> CreateWaitWindow(const std::wstring&, const std::wstring&) override
    {
        return std::make_unique<FakeWaitWindow>(m_journal);
    }
    bool RunChangePassword(nsChat::CChatSession&, void*) override
    {
        m_journal.push_back("change password");
        return changePasswordAnswer;
    }
    Zentry::ServerConnection::COrdoSession* GetFirstTradingSession() override { return nullptr; }
    nsChat::IChatRoomWindow* MakeRoomWindow(nsChat::CChatRoomDlgMgr& manager, nsChat::CChatSettings& settings,
                                            const CChat2RecordSearch& search, const CChatRoomRecord& room) override
    {
        if (realWindows)
            return new nsChat::CChatRoomDlg(nullptr, manager, settings, search, room);
        auto* made = new FakeRoomWindow(manager, search, room, m_journal);
        made->hasWindow = false;
        return made;
    }
    QWidget* GetMainWindow() override { return mainWindow; }

    int sounds = 0;
    int soundChecks = 0;
    // Real room windows over these settings instead of the fakes.
    bool realWindows = false;
    bool changePasswordAnswer = false;
    // The main window real room windows belong to in single-frame mode.
    QWidget* mainWindow = nullptr;

private:
    CDelayedActionMgr& m_delayed;
    Journal& m_journal;
};

inline CChatRoomRecord Room(int32_t id, const std::wstring& name, uint32_t flags = ChatRoomFlags::Default,
                            uint32_t rights = CChatRoomRecord::OwnRightEnterMessages)
{
    CChatRoomRecord room;
    room.SetRoomId(id);
    room.SetName(name);
    room.SetDescription(name + L" room");
    room.SetRoomFlags(flags);
    room.SetOwnRights(rights);
    return room;
}

inline CActiveChatUserRecord User(int32_t id, const std::wstring& name, int32_t company, const std::wstring& companyName,
                                  uint8_t kind = 2, uint8_t event = 0, int32_t room = 0)
{
    CActiveChatUserRecord user;
    user.SetUserId(id);
    user.SetUserName(name);
    user.SetCompanyId(company);
    user.SetCompanyName(companyName);
    user.SetUserType(kind);
    user.SetEventCode(event);
    user.SetRoomId(room);
    return user;
}

inline CChat2Record Message(int32_t id, int32_t room, int32_t sender, const std::wstring& text,
                            const CSystemTime& time = CSystemTime::Now())
{
    CChat2Record message(room, text);
    message.SetMessageId(id);
    message.SetSenderId(sender);
    message.SetTime(time);
    return message;
}

class ChatServer : public ::testing::Test
{
protected:
    static constexpr int32_t kAccount = 7;
    static constexpr int32_t kChatId = kAccount | 0x40000000;

    ChatServer()
    {
        CorePackageTypes::RegisterPackageKind<CNetPackageBundle>(packages);
        EXPECT_TRUE(server.Start());
        account.reconnectSeconds = 0;
        EXPECT_TRUE(delayed.Start());
    }

    ~ChatServer() override
    {
        session.reset();
        core.reset();
        delayed.Stop();
    }

    void SetServerVersion(uint32_t word)
    {
        testsupport::LoginAnswer answer;
        answer.version.word = word;
        server.SetLoginAnswer(answer);
    }

    void MakeCore()
    {
        core = std::make_unique<CClientCore>(
            delayed,
            [this](IStorePackages& store) {
                auto made = std::make_unique<CClientConnectionMgr>(
                    L"Zentry", 3, store, packages, CClientConnectionParams::kClientVersion, manifests,
                    [](CSessionLocator, const CServerLoginResponse&, CSessionContext&) {
                        return std::make_shared<CSerializerContainer>();
                    });
                made->SetConnectionLog(&log);
                return made;
            },
            [this](CClientPackageStorage&) {
                auto made = std::make_unique<nsChat::CChatCollection>(environment, nullptr);
                collection = made.get();
                return made;
            },
            CClientCore::CCollectionServices{processor, durations, userInterface, nullptr});
    }

    // The core, the chat session and its connection; the logon is left to
    // the progress the connection reports.
    void Connect(uint16_t port = 0)
    {
        MakeCore();
        session = std::make_unique<nsChat::CChatSession>(account, *core);
        Zentry::ServerConnection::CServerSession::CServerDetails details;
        details.host = L"127.0.0.1";
        details.port = port ? port : server.Port();
        details.connectionType = 8;
        std::wstring message;
        ASSERT_TRUE(session->Connect(L"Chat", details, false, nullptr, message));
    }

    // Connects and dispatches until the logon ran.
    void ConnectAndLogOn(uint16_t port = 0)
    {
        Connect(port);
        ASSERT_TRUE(DispatchUntil([this] { return Heard("wait destroyed"); }));
    }

    bool DispatchUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        return testsupport::PumpUntil([this] { core->ProcessArrivedPackages(); }, condition, limit);
    }

    // Moves the fake clock on and runs the callbacks that fell due.
    size_t RunDue(uint64_t ms, size_t expected)
    {
        // The worker first takes in what was scheduled and sleeps again, so
        // that time moves from where the callbacks were scheduled.
        EXPECT_TRUE(clock.AwaitSleeper(clock.WaitsBegun()));
        clock.Advance(ms);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (delayed.GetReadyCount() < expected && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return delayed.ExecuteReady();
    }

    bool Heard(const std::string& entry) const
    {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }

    std::vector<std::wstring> Commands() const
    {
        std::vector<std::wstring> names;
        for (const auto& command : server.GetCommands())
            names.push_back(command.first);
        return names;
    }

    FakeRoomWindow* Window(size_t index) const
    {
        const auto& windows = session->GetRoomManager().GetWindows();
        if (index >= windows.size())
            return nullptr;
        return dynamic_cast<FakeRoomWindow*>(*std::next(windows.begin(), static_cast<long>(index)));
    }

    testsupport::ScriptedTradingServer server;
    testsupport::ScriptedChatPeer peer{server};
    CorePackageTypes::CNetPackageFactory packages;
    CapabilityManifest::impl::CManifestManagerImpl manifests;
    ChatQuietLog log;
    testsupport::FakeMonotonicClock clock;
    CClientCore::CDelayedActionMgr delayed{clock};
    Journal journal;
    sessiontest::FakeProcessor processor{journal};
    sessiontest::FakeColourDurations durations;
    sessiontest::FakeUserInterface userInterface{journal};
    sessiontest::FakeAccount account{kAccount, journal};
    FakeChatEnvironment environment{delayed, journal};
    nsChat::CChatCollection* collection = nullptr;
    std::unique_ptr<CClientCore> core;
    std::unique_ptr<nsChat::CChatSession> session;
};
}
