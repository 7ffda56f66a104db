// The query kinds that keep typed results, against the scripted trading
// server: one result demanded, any number collected, and the single-package
// query whose replies also take the road to the package store.

#include "NetUtils/HandShakePackage.h"
#include "packages/NetPackageFactory.h"
#include "packages/TSCommand.h"
#include "session/QuerySingle2Q.h"
#include "session/ReplyAllowance.h"
#include "session/SingleQueryTemplate.h"
#include "session/TSQueryTemplate.h"
#include "tests/session/ConnectionLayerFixture.h"

#include <list>

using namespace connectiontest;
using testsupport::CRawServerPackage;
using testsupport::HandshakeAnswer;
using testsupport::ScriptedAnswer;

namespace querytemplatestest
{
CPackagePtr Raw(uint8_t byte)
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CRawServerPackage(3, kKnownPush, {byte}));
}

// A reply of another kind the client knows: a named command.
CPackagePtr Command()
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CorePackageTypes::CTSCommand(L"ODD"));
}

class QueryTemplates : public ConnectionLayer
{
protected:
    void SetUp() override
    {
        factory.Register(CorePackageTypes::CTSCommand::Key(), &CorePackageTypes::CreateNetPackage<CorePackageTypes::CTSCommand>);
        ConnectNow();
    }

    template <typename Query> bool Run(Query& query, const std::wstring& name)
    {
        query.SetPackage(m_commands.emplace_back(CQueryObject::MakeCommand(name)).get());
        return manager->Query(Id(), query);
    }

    // Reconnects after a query that closed the connection.
    void Reconnect()
    {
        ASSERT_TRUE(store.WaitForProgress(8, ++m_sessionsEnded));
        ASSERT_EQ(Connect(), ClientConnection::ConnectSucceeded) << error;
    }

    std::list<CQueryObject::CommandPtr> m_commands;
    size_t m_sessionsEnded = 0;
};

TEST_F(QueryTemplates, ASingleResultQueryDemandsExactlyOneResult)
{
    server.Script(L"ONE", Answer({Raw(1)}));
    CSingleQueryTemplate<CRawServerPackage> one(30000);
    EXPECT_TRUE(Run(one, L"ONE"));
    ASSERT_TRUE(one.GetResult());
    EXPECT_EQ(one.GetResult()->GetBody(), std::vector<uint8_t>{1});
    EXPECT_TRUE(one.GetErrorText().empty());
    const boost::intrusive_ptr<CRawServerPackage> taken = one.TakeResult();
    EXPECT_TRUE(taken && !one.GetResult());

    // A refusal is no failure of the query: its handshake says why.
    server.Script(L"ONE", Answer({}, HandshakeAnswer{5, false, 0, 0, L"No such thing."}));
    CSingleQueryTemplate<CRawServerPackage> refused(30000);
    EXPECT_TRUE(Run(refused, L"ONE"));
    EXPECT_FALSE(refused.Succeeded());
    ASSERT_TRUE(refused.GetHandshake());
    EXPECT_EQ(refused.GetHandshake()->GetReplyText(), L"No such thing.");
    EXPECT_TRUE(refused.GetErrorText().empty());

    // Each of these fails the query and closes the connection with its text.
    const struct
    {
        std::vector<CPackagePtr> replies;
        const wchar_t* text;
        bool keepsFirst;
    } cases[] = {
        {{}, L"The server did not send a result in response to a query that demands one.", false},
        {{Raw(1), Raw(2)}, L"Unexpected package type received from server", true},
        {{Command()}, L"Unexpected package type received from server", false},
        {{CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CRawServerPackage(3, kUnknownPush))},
         L"Unknown package type received from server", false},
    };
    for (const auto& c : cases)
    {
        server.Script(L"ONE", Answer(c.replies));
        CSingleQueryTemplate<CRawServerPackage> query(30000);
        EXPECT_FALSE(Run(query, L"ONE"));
        EXPECT_EQ(query.GetErrorText(), c.text);
        EXPECT_EQ(query.GetResult() != nullptr, c.keepsFirst);
        if (c.keepsFirst)
            EXPECT_EQ(query.GetResult()->GetBody(), std::vector<uint8_t>{1});
        Reconnect();
        EXPECT_EQ(progress.TextOf(6), c.text);
    }
}

TEST_F(QueryTemplates, ACollectingQueryTakesAnyNumberOfResults)
{
    server.Script(L"MANY", Answer({Raw(1), Raw(2), Raw(3)}));
    CTSQueryTemplate<CRawServerPackage> many(30000);
    EXPECT_TRUE(Run(many, L"MANY"));
    std::vector<uint8_t> bytes;
    for (const auto& result : many.GetResults())
        bytes.push_back(result->GetBody().front());
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));

    CTSQueryTemplate<CRawServerPackage> none(30000);
    EXPECT_TRUE(Run(none, L"MANY"));
    EXPECT_TRUE(none.Succeeded());
    EXPECT_TRUE(none.GetResults().empty());

    server.Script(L"MANY", Answer({Raw(1), Command()}));
    CTSQueryTemplate<CRawServerPackage> mixed(30000);
    EXPECT_FALSE(Run(mixed, L"MANY"));
    EXPECT_EQ(mixed.GetErrorText(), L"Unexpected package type received from server");
}

// What a collecting query may keep: so many replies, so many bytes of bodies
// together; the reply that would go past either is refused and nothing of it
// counts.
TEST(ReplyAllowance, CountsRepliesAndTheirBytes)
{
    const CRawServerPackage empty(3, kKnownPush);
    CReplyAllowance byNumber;
    for (size_t i = 0; i < CReplyAllowance::kMaxReplies; ++i)
        ASSERT_TRUE(byNumber.Take(empty)) << i;
    EXPECT_FALSE(byNumber.Take(empty));
    EXPECT_EQ(byNumber.GetReplies(), CReplyAllowance::kMaxReplies);

    const CRawServerPackage quarter(3, kKnownPush, std::vector<uint8_t>(CReplyAllowance::kMaxBytes / 4));
    const CRawServerPackage one(3, kKnownPush, {1});
    CReplyAllowance byBytes;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(byBytes.Take(quarter)) << i;
    EXPECT_FALSE(byBytes.Take(one));
    EXPECT_TRUE(byBytes.Take(empty));
    EXPECT_EQ(byBytes.GetBytes(), CReplyAllowance::kMaxBytes);
    EXPECT_EQ(byBytes.GetReplies(), 5u);
    byBytes.Reset();
    EXPECT_TRUE(byBytes.Take(one));
}

// A server that sends more for one query than it may keep fails the query as
// a reply of the wrong kind would, and what the query holds stays the same
// however much more the server sends.
TEST_F(QueryTemplates, ACollectingQueryKeepsNoMoreThanItMay)
{
    const uint32_t part = CReplyAllowance::kMaxBytes / 8;
    const CPackagePtr big = CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
        new CRawServerPackage(3, kKnownPush, std::vector<uint8_t>(part, 7)));
    auto held = [](const CTSQueryTemplate<CRawServerPackage>& query) {
        uint64_t bytes = 0;
        for (const auto& result : query.GetResults())
            bytes += result->GetBody().size();
        return bytes;
    };

    server.Script(L"MANY", Answer(std::vector<CPackagePtr>(8, big)));
    CTSQueryTemplate<CRawServerPackage> whole(30000);
    EXPECT_TRUE(Run(whole, L"MANY"));
    EXPECT_TRUE(whole.Succeeded());
    EXPECT_EQ(held(whole), CReplyAllowance::kMaxBytes);

    uint64_t kept[2] = {};
    const size_t sent[2] = {10, 20};
    for (int i = 0; i < 2; ++i)
    {
        server.Script(L"MANY", Answer(std::vector<CPackagePtr>(sent[i], big)));
        CTSQueryTemplate<CRawServerPackage> query(30000);
        EXPECT_FALSE(Run(query, L"MANY"));
        EXPECT_EQ(query.GetErrorText(), L"Unexpected package type received from server");
        kept[i] = held(query);
        Reconnect();
    }
    EXPECT_EQ(kept[0], CReplyAllowance::kMaxBytes);
    EXPECT_EQ(kept[1], kept[0]) << "twice the replies sent, the same held";
}

// The reply goes on to the package store right behind the package given to
// go first; every breach of the one-package rule fails with its own text.
TEST_F(QueryTemplates, ASinglePackageQueryPassesItsReplyOn)
{
    server.Script(L"GET IT", Answer({Raw(9)}));
    {
        CQuerySingle2Q<CRawServerPackage> query(Raw(0), *manager, Id(), L"GET IT", 4);
        EXPECT_TRUE(query.IsIssued());
        EXPECT_TRUE(query.Succeeded());
        EXPECT_EQ(query.GetAcceptedCount(), 1);
    }
    EXPECT_EQ(server.GetCommands().back(), std::make_pair(std::wstring(L"GET IT"), 4));
    const std::vector<CPackagePtr> stored = store.Pushed();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(dynamic_cast<const CRawServerPackage&>(*stored[0]).GetBody(), std::vector<uint8_t>{0});
    EXPECT_EQ(dynamic_cast<const CRawServerPackage&>(*stored[1]).GetBody(), std::vector<uint8_t>{9});

    const struct
    {
        std::vector<CPackagePtr> replies;
        const wchar_t* text;
    } cases[] = {
        {{}, L"Server failed to send a result package"},
        {{Command()}, L"Incorrect package type received from server"},
        {{Raw(1), Raw(2)}, L"Too many packages received from server"},
    };
    for (const auto& c : cases)
    {
        server.Script(L"GET IT", Answer(c.replies));
        CQuerySingle2Q<CRawServerPackage> query(nullptr, *manager, Id(), L"GET IT");
        EXPECT_FALSE(query.IsIssued() && query.Succeeded());
        EXPECT_EQ(query.GetErrorText(), c.text);
        Reconnect();
    }
}
}
