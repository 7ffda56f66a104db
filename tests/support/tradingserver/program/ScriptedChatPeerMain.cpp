// The scripted chat peer as a program, to try the client's chat without a
// chat server: it listens on 127.0.0.1 (port 11995, the client's default
// chat server port, unless the scenario names another; 0 any free one) with the rooms, chat
// users and messages of a scenario file, and answers the chat's requests
// from them. A message a client sends is numbered, kept and pushed to every
// client. It runs until interrupted. With a key file named in the scenario
// it writes its public key for the chat service there (beside the trading
// server's, when both name the same file), so that an account loading that
// file authenticates both.
//
//   scripted_chat_peer <scenario file>

#include "NetUtils/KeyDirectory.h"
#include "packages/ActiveChatUserRecord.h"
#include "packages/Chat2Record.h"
#include "packages/ChatRoomRecord.h"
#include "tests/support/tradingserver/ScriptedChatPeer.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"
#include "tests/support/tradingserver/ServerKeyFile.h"
#include "tests/support/tradingserver/ServerScenario.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

using namespace testsupport;

namespace
{
constexpr size_t kMostChatScenarioBytes = 1 << 20;
constexpr uint16_t kChatPort = 11995;
std::atomic<bool> g_chatStop{false};

void OnChatSignal(int)
{
    g_chatStop.store(true);
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "Usage: " << argv[0] << " <scenario file>\n";
        return 1;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file)
    {
        std::cerr << "Cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string text;
    text.resize(kMostChatScenarioBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.size() > kMostChatScenarioBytes)
    {
        std::cerr << argv[1] << ": the scenario is larger than 1 MiB\n";
        return 1;
    }
    ServerScenario scenario;
    std::string error;
    if (!ParseScenario(text, scenario, error))
    {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }

    ServerOptions options;
    options.users = scenario.users;
    // A key file named without a folder lies beside this program.
    const std::string keyFile = KeyFileBesideProgram(scenario.publicKeyFile);
    if (!keyFile.empty() && !PrepareServerKeyFile(keyFile, ServiceChat, options.keyPair, error))
    {
        std::cerr << error << "\n";
        return 1;
    }
    ScriptedTradingServer server(options);
    ScriptedChatPeer peer(server);
    LoginAnswer login;
    login.version.word = scenario.versionWord;
    login.serverText = scenario.serverText;
    login.serverType = 8;
    server.SetLoginAnswer(login);

    for (const ScenarioChatRoom& entry : scenario.rooms)
    {
        CChatRoomRecord room;
        room.SetRoomId(entry.id);
        room.SetName(entry.name);
        room.SetDescription(entry.description);
        room.SetRoomFlags(entry.flags);
        room.SetOwnRights(CChatRoomRecord::OwnRightEnterMessages);
        int32_t count = 0;
        for (const ScenarioChatUser& user : scenario.chatUsers)
            count += std::count(user.rooms.begin(), user.rooms.end(), entry.id) > 0 ? 1 : 0;
        room.SetUserCount(count);
        peer.AddRoom(room);
    }
    for (const ScenarioChatUser& entry : scenario.chatUsers)
    {
        CActiveChatUserRecord user;
        user.SetUserId(entry.id);
        user.SetUserName(entry.name);
        user.SetCompanyId(entry.companyId);
        user.SetCompanyName(entry.company);
        user.SetUserType(entry.kind);
        peer.AddUser(user, std::set<int32_t>(entry.rooms.begin(), entry.rooms.end()));
    }
    int32_t nextId = 1;
    for (const ScenarioChatMessage& entry : scenario.messages)
    {
        CChat2Record message(entry.room, entry.text);
        message.SetMessageId(entry.id);
        message.SetSenderId(entry.sender);
        message.SetTime(CSystemTime::Now() - CSystemTimeSpan(static_cast<int32_t>(entry.minutesAgo / 1440),
                                                              static_cast<int16_t>(entry.minutesAgo / 60 % 24),
                                                              static_cast<int16_t>(entry.minutesAgo % 60), 0, 0));
        peer.AddMessage(message);
        nextId = std::max(nextId, entry.id + 1);
    }

    const uint16_t port = scenario.portGiven ? scenario.port : kChatPort;
    if (!server.Start(port))
    {
        std::cerr << "Cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::signal(SIGINT, OnChatSignal);
    std::signal(SIGTERM, OnChatSignal);
    std::signal(SIGPIPE, SIG_IGN);
    std::cout << "Scripted chat peer listening on 127.0.0.1:" << server.Port() << " with " << scenario.rooms.size()
              << " rooms, " << scenario.chatUsers.size() << " users and " << scenario.messages.size() << " messages"
              << std::endl;
    if (!keyFile.empty())
        std::cout << "Its public key is in the key file " << keyFile << std::endl;

    size_t seen = 0;
    while (!g_chatStop.load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::vector<CChat2Record> sent = peer.GetSentMessages();
        for (; seen < sent.size(); ++seen)
        {
            // The sender is the chat user of the login's name, when there is
            // one.
            auto pushed = CorePackageTypes::AdoptPackage(new CChat2Record(sent[seen]));
            pushed->SetMessageId(nextId++);
            pushed->SetTime(CSystemTime::Now());
            if (!scenario.users.empty())
                for (const ScenarioChatUser& user : scenario.chatUsers)
                    if (scenario.users.count(user.name))
                        pushed->SetSenderId(user.id);
            peer.AddMessage(*pushed);
            server.Push(pushed);
            std::cout << "Message " << pushed->GetMessageId() << " in room " << pushed->GetRoomId() << std::endl;
        }
    }
    server.Stop();
    return 0;
}
