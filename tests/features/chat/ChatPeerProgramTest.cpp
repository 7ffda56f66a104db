// The scripted chat peer started by hand: its scenario lines, and a chat
// session that logs on to it, opens its rooms and sends a message that comes
// back to the room.

#include "tests/features/chat/ChatFixture.h"

#include "NetUtils/KeyDirectory.h"
#include "platform/system/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"
#include "tests/support/tradingserver/ServerKeyExchange.h"
#include "tests/support/tradingserver/ServerKeyFile.h"
#include "tests/support/tradingserver/ServerScenario.h"

#include <unistd.h>

namespace chattest
{
namespace
{
TEST(ChatScenario, ReadsRoomsUsersAndMessagesAndRefusesWhatItCannotTake)
{
    testsupport::ServerScenario scenario;
    std::string error;
    ASSERT_TRUE(testsupport::ParseScenario("room 1 Desk \"The desk\" 0x20F\n"
                                           "chatuser 11 ann 100 \"Alpha Bank\" 2 1\n"
                                           "message 50 1 11 \"Morning all\" 30\n",
                                           scenario, error))
        << error;
    ASSERT_EQ(scenario.rooms.size(), 1u);
    EXPECT_EQ(scenario.rooms[0].flags, 0x20Fu);
    ASSERT_EQ(scenario.chatUsers.size(), 1u);
    EXPECT_EQ(scenario.chatUsers[0].rooms, std::vector<int32_t>{1});
    ASSERT_EQ(scenario.messages.size(), 1u);
    EXPECT_EQ(scenario.messages[0].minutesAgo, 30u);
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case refused[] = {
        {"room 0 Desk d 0\n", "line 1: the room id is not a number from 1 to 2147483647"},
        {"room 1 Desk d 0\nroom 1 Again d 0\n", "line 2: the room is given twice"},
        {"chatuser 11 ann 100 Alpha 2 7\n", "line 1: the user is in a room not given before it"},
        {"room 1 Desk d 0\nmessage 5 1 11 hi\n", "line 2: the message's sender is no chat user given before it"},
        {"room 1 Desk d 0\nchatuser 11 ann 1 A 2\nmessage 5 1 11 hi 999999\n",
         "line 3: the age is not a number of minutes from 0 to 525600"},
    };
    for (const Case& entry : refused)
    {
        testsupport::ServerScenario bad;
        EXPECT_FALSE(testsupport::ParseScenario(entry.text, bad, error)) << entry.text;
        EXPECT_EQ(error, entry.error);
    }
}

class ChatPeerProgram : public ChatServer
{
protected:
    ~ChatPeerProgram() override
    {
        session.reset();
        core.reset();
        m_program.KillAndReap();
    }

    // Starts the program and answers the port it listens on (0 on failure).
    uint16_t StartProgram(const std::string& scenarioText)
    {
        testsupport::WriteFileBytes(m_folder / "chat.scenario", scenarioText);
        int output[2];
        if (::pipe(output) != 0)
            return 0;
        if (m_program.Start(SCRIPTED_CHAT_PEER_PATH, {"scripted_chat_peer", (m_folder / "chat.scenario").string()},
                            output[1], 2) != 0)
            return 0;
        ::close(output[1]);
        const std::string line = testsupport::ReadFirstLine(output[0]);
        m_banner = line;
        const std::string prefix = "Scripted chat peer listening on 127.0.0.1:";
        if (line.rfind(prefix, 0) != 0)
            return 0;
        return static_cast<uint16_t>(std::stoi(line.substr(prefix.size())));
    }

    testsupport::TempDir m_folder;
    platform::ChildProcess m_program;
    std::string m_banner;
};

TEST_F(ChatPeerProgram, ServesItsRoomsAndPassesMessagesOn)
{
    const uint16_t port = StartProgram("port 0\n"
                                       "user Ann secret\n"
                                       "room 1 Desk \"The desk\" 0x0F\n"
                                       "room 2 Market \"News\" 0x20F\n"
                                       "chatuser 11 Ann 100 \"Alpha Bank\" 2 1 2\n"
                                       "chatuser 12 bob 200 \"Beta Brokers\" 1 2\n"
                                       "message 50 2 12 \"Morning\" 5\n"
                                       "message 51 2 12 \"Old news\" 3000\n");
    ASSERT_NE(port, 0) << m_banner;
    EXPECT_NE(m_banner.find("with 2 rooms, 2 users and 2 messages"), std::string::npos) << m_banner;
    ConnectAndLogOn(port);
    EXPECT_EQ(session->GetRoomManager().GetUserReg().GetUserCount(), 2u);
    // The always-open room came with its recent history.
    ASSERT_NE(Window(0), nullptr);
    EXPECT_EQ(Window(0)->GetRoomId(), 2);
    EXPECT_EQ(Window(0)->loaded, std::vector<int32_t>{50});
    EXPECT_TRUE(Window(0)->GetUserReg().Contains(12));

    nsChat::CChatCollection::RoomMap rooms;
    ASSERT_TRUE(collection->GetAllChatRooms(rooms));
    ASSERT_EQ(rooms[kChatId]->size(), 2u);
    EXPECT_EQ(rooms[kChatId]->back().GetUserCount(), 2);

    EXPECT_TRUE(session->SendChatMessage(std::make_unique<CChat2Record>(2, L"Thanks")));
    ASSERT_TRUE(DispatchUntil([this] { return Window(0)->shown.size() == 1; }));
    EXPECT_EQ(environment.sounds, 1);
}

// The chat peer keeps its key in the market's key file beside the trading
// server's, each under its own service: an account that loads the one file
// and refuses servers nothing authenticates logs on to the chat peer, and the
// key stays the same when the peer starts again.
TEST_F(ChatPeerProgram, SharesTheMarketsKeyFileAndIsAuthenticatedByIt)
{
    const std::filesystem::path keyFile = m_folder / "market.kxk";
    std::vector<uint8_t> tradingPair;
    std::string error;
    ASSERT_TRUE(testsupport::PrepareServerKeyFile(keyFile.string(), ServiceOrdo, tradingPair, error)) << error;
    std::vector<uint8_t> tradingKey;
    ASSERT_TRUE(testsupport::PublicKeyOfPair(tradingPair, tradingKey));
    const std::string scenario = "port 0\n"
                                 "user Ann secret\n"
                                 "keyfile \"" +
                                 keyFile.string() +
                                 "\"\n"
                                 "room 1 Desk \"The desk\" 0x20F\n"
                                 "chatuser 11 Ann 100 \"Alpha Bank\" 2 1\n";
    const auto keysOfFile = [&keyFile] {
        CKeyDirectory keys;
        EXPECT_TRUE(keys.LoadFile(keyFile.wstring(), true));
        return keys;
    };
    const auto keyOf = [](CKeyDirectory& keys, uint32_t service) {
        const uint8_t* key = nullptr;
        uint32_t length = 0;
        std::wstring message;
        if (!keys.FindKey(L"127.0.0.1", CKeyDirectory::kPublicKey, service, CKeyDirectory::kEnhanced, key, length,
                          message))
            return std::vector<uint8_t>();
        return std::vector<uint8_t>(key, key + length);
    };

    ASSERT_NE(StartProgram(scenario), 0) << m_banner;
    CKeyDirectory keys = keysOfFile();
    const std::vector<uint8_t> chatKey = keyOf(keys, ServiceChat);
    ASSERT_FALSE(chatKey.empty());
    EXPECT_NE(chatKey, tradingKey);
    EXPECT_EQ(keyOf(keys, ServiceOrdo), tradingKey);

    m_program.KillAndReap();
    const uint16_t port = StartProgram(scenario);
    ASSERT_NE(port, 0) << m_banner;
    keys = keysOfFile();
    EXPECT_EQ(keyOf(keys, ServiceChat), chatKey);
    EXPECT_EQ(keyOf(keys, ServiceOrdo), tradingKey);

    account.allowUnauthenticated = false;
    account.keyDirectory = keys;
    ConnectAndLogOn(port);
    EXPECT_EQ(session->GetRoomManager().GetUserReg().GetUserCount(), 1u);
    ASSERT_NE(Window(0), nullptr);
    EXPECT_EQ(Window(0)->GetRoomId(), 1);
}
}
}
