// The volume workup manager: negotiation records by session and id, their
// sequence numbers, window slots, sessions that go, and the window's
// commands sent to the scripted trading server.

#include "tests/trading/confirmation/ConfirmationTesting.h"

#include "NetUtils/HandShakePackage.h"
#include "packages/PostTradeNegotiationPackage.h"
#include "trading/confirmation/VolumeWorkupManager.h"

namespace
{
using namespace confirmtest;

class VolumeWorkup : public ConfirmationServer
{
protected:
    VolumeWorkup()
    {
        manager.Initialise(windows, nullptr, nullptr);
        manager.Subscribe(*sessions);
    }

    // A volume workup package; the deal's initiator trader is 11 (broker
    // 21), its aggressor trader 12 (broker 22).
    void Push(sessiontest::FakeSession& session, uint32_t negotiation, uint32_t sequence, int32_t phase,
              uint32_t seconds = 30, int32_t kind = CPostTradeNegotiationPackage::KindVolumeWorkup)
    {
        auto deal = std::make_unique<CDealRecord>(*dealstest::Deal({.id = negotiation * 10}));
        deal->GetInitiator() = CDealParty{21, 1, 11, 11};
        deal->GetAggressor() = CDealParty{22, 2, 12, 12};
        const CPostTradeNegotiationPackage package(negotiation, kind, sequence, phase, seconds, std::move(deal), {});
        manager.OnPostTradeNegotiation(session, package);
    }

    std::vector<std::pair<uint32_t, uint32_t>> Records() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> records;
        for (const auto& negotiation : manager.GetNegotiations())
            records.emplace_back(negotiation.negotiationId, negotiation.sequence);
        return records;
    }

    CVolumeWorkupManager manager;
};

constexpr int32_t kOpen = CPostTradeNegotiationPackage::PhaseProposalOpen;
constexpr int32_t kEnded = CPostTradeNegotiationPackage::PhaseEnded;
using WorkupRecords = std::vector<std::pair<uint32_t, uint32_t>>;
}

TEST_F(VolumeWorkup, SequenceNumbersDecideWhichStatesAreShown)
{
    sessiontest::FakeSession& session = AddSession(kConnected, 12);
    Push(session, 1, 5, kOpen, 30);
    // A repeated sequence is ignored, a higher one shown; other kinds and
    // phases are ignored.
    Push(session, 1, 5, kOpen, 20);
    Push(session, 1, 6, kOpen, 10);
    Push(session, 1, 9, kOpen, 10, 2);
    Push(session, 1, 9, 2);
    EXPECT_EQ(Records(), (WorkupRecords{{1, 6}}));
    // An end below the last state is ignored, one equal to it accepted.
    Push(session, 1, 5, kEnded);
    EXPECT_EQ(Records(), (WorkupRecords{{1, 6}}));
    Push(session, 1, 6, kEnded);
    EXPECT_TRUE(Records().empty());
    // An end without a record opens nothing.
    Push(session, 2, 1, kEnded);
    EXPECT_EQ(windows.journal, (Journal{"workup window slot 0 aggressor key 22", "window 0 period 30 deal 10",
                                        "window 0 period 10 deal 10", "window 0 ended deal 10"}));
}

TEST_F(VolumeWorkup, WindowSlotsAreReusedAndAClosedWindowIsNotReopened)
{
    sessiontest::FakeSession& session = AddSession(kConnected, 11);
    Push(session, 1, 1, kOpen);
    Push(session, 2, 1, kOpen);
    manager.ForgetWindow(*windows.workups[0]);
    // The closed window's negotiation goes on without a window.
    Push(session, 1, 2, kOpen);
    EXPECT_EQ(Records(), (WorkupRecords{{1, 2}, {2, 1}}));
    Push(session, 1, 3, kEnded);
    Push(session, 3, 1, kOpen);
    EXPECT_EQ(windows.Starting("workup"),
              (Journal{"workup window slot 0 initiator key 21", "workup window slot 1 initiator key 21",
                       "workup window slot 0 initiator key 21"}));
    EXPECT_EQ(windows.Starting("window 0").size(), 1u);
}

TEST_F(VolumeWorkup, ALostOrRemovedSessionEndsItsNegotiationsOnly)
{
    sessiontest::FakeSession& first = AddSession(kConnected);
    sessiontest::FakeSession& second = AddSession(8);
    for (const int32_t code : {CComsProgressPackage::ConnectionLost, CComsProgressPackage::SessionRemoved})
    {
        windows.journal.clear();
        Push(first, 1, 1, kOpen);
        Push(second, 1, 1, kOpen);
        Progress(8, CComsProgressPackage::ConnectionClosed);
        EXPECT_EQ(manager.GetNegotiations().size(), 2u);
        Progress(8, code);
        ASSERT_EQ(manager.GetNegotiations().size(), 1u) << code;
        EXPECT_EQ(manager.GetNegotiations().front().sessionKey, CSessionLocator(kConnected));
        EXPECT_EQ(windows.journal.back(), "window " + std::to_string(windows.workups.size() - 1) + " session lost");
        Progress(kConnected, code);
        EXPECT_TRUE(manager.GetNegotiations().empty());
    }
}

TEST_F(VolumeWorkup, CommandsGoToTheServerAndTheirRepliesAreRead)
{
    sessiontest::FakeSession& session = AddSession(kConnected);
    Push(session, 4, 7, kOpen);
    const IVolumeWorkupWindow& window = *windows.workups[0];
    server.ScriptPackage(CVolumeWorkupPackage::Key(), connectiontest::Answer({}, testsupport::HandshakeAnswer{3, false, 1}));
    server.ScriptPackage(CVolumeWorkupPackage::Key(),
                         connectiontest::Answer({}, testsupport::HandshakeAnswer{2, false, 0, 0, L"Too late"}));
    server.ScriptPackage(CVolumeWorkupPackage::Key(), connectiontest::Answer({}, testsupport::HandshakeAnswer{2}));
    std::wstring error = L"old";
    EXPECT_TRUE(manager.ProposeMoreVolume(window, CVolumeWorkupManager::CVolume(5, 2), error));
    EXPECT_EQ(error, L"");
    EXPECT_FALSE(manager.CancelProposal(window, error));
    EXPECT_EQ(error, L"Too late");
    EXPECT_FALSE(manager.FinishNegotiation(window, error));
    EXPECT_EQ(error, CVolumeWorkupManager::kFinishFailed);
    const auto sent = Received<CVolumeWorkupPackage>();
    ASSERT_EQ(sent.size(), 3u);
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ(sent[i]->GetNegotiationId(), 4u);
        EXPECT_EQ(sent[i]->GetSequenceNumber(), 7u);
        EXPECT_EQ(sent[i]->GetCommand(), static_cast<int32_t>(i));
    }
    EXPECT_EQ(sent[0]->GetVolume(), CVolumeWorkupManager::CVolume(5, 2));
    EXPECT_EQ(sent[1]->GetVolume(), CVolumeWorkupManager::CVolume(0, 1));

    // A window without a record: false, the text untouched.
    RecordingWorkupWindow stranger(windows.journal, "stranger");
    error = L"untouched";
    EXPECT_FALSE(manager.FinishNegotiation(stranger, error));
    EXPECT_EQ(error, L"untouched");
    // A session without a connector: the default text.
    sessiontest::FakeSession& unreachable = AddSession(8);
    Push(unreachable, 5, 1, kOpen);
    EXPECT_FALSE(manager.CancelProposal(*windows.workups[1], error));
    EXPECT_EQ(error, CVolumeWorkupManager::kCancelFailed);
}

TEST(VolumeWorkupReply, StatusWordsAndTexts)
{
    using TransportPackages::CHandShakePackage;
    struct Case
    {
        uint8_t id;
        uint32_t status;
        const wchar_t* text;
        bool result;
        const wchar_t* error;
    };
    const Case cases[] = {
        {3, 1, L"", true, L""},
        {3, 3, L"ignored", true, L""},
        {3, 0, L"", true, L"Failed"},
        {3, 0, L"Noted", true, L"Noted"},
        {2, 1, L"Refused", false, L""},
        {2, 0, L"", false, L"Failed"},
        {5, 7, L"Refused", false, L"Refused"},
    };
    for (const Case& c : cases)
    {
        const CHandShakePackage handshake(c.id, 0, c.text, c.status);
        std::wstring error = L"before";
        EXPECT_EQ(ReadWorkupReply(&handshake, L"Failed", error), c.result) << int(c.id) << " " << c.status;
        EXPECT_EQ(error, c.error) << int(c.id) << " " << c.status;
    }
    std::wstring error;
    EXPECT_FALSE(ReadWorkupReply(nullptr, L"Failed", error));
    EXPECT_EQ(error, L"Failed");
}
