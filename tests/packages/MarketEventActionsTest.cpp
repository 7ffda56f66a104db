// The nine market event actions: their limits, sections and versions, their
// validation, what they tell a client and which visitor slot they reach, and
// the factory that makes them from their identifiers.

#include "MarketEventTesting.h"

#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace marketeventtest;
using nsMarketEvents::Exceptions::XValidationError;

namespace
{
// An event read from bytes, internal or not.
CMarketEvent EventWithInternal(bool internal)
{
    RegisterKinds();
    EventBytes bytes;
    bytes.internal = internal;
    CMarketEvent event;
    EXPECT_TRUE(ReadRecord(bytes.Build(), event));
    return event;
}
}

TEST(MarketEventActionTest, TextLimits)
{
    EXPECT_EQ(255u, CSendMessageAction(std::wstring(255, L'm')).GetMessage().size());
    EXPECT_EQ(L"Messages have a maximum length of 255 characters",
              ValidationText([] { CSendMessageAction(std::wstring(256, L'm')); }));
    CSetInstrumentStatusAction status(0x1, std::wstring(127, L's'));
    EXPECT_EQ(127u, status.GetStatusText().size());
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { status.SetStatusText(std::wstring(128, L's')); },
             [] { CSetInstrumentStatusAction(0x1, std::wstring(128, L's')); }})
        EXPECT_EQ(L"Instrument Status String has a maximum length of 127 characters", ValidationText(call));
    EXPECT_EQ(127u, status.GetStatusText().size());

    // Texts read keep their length; a clone of such a status refuses it.
    CSetOverriddenStatusAction read;
    ASSERT_TRUE(ReadRecord(Wire().Open().U8(1).Append(StatusSection(0x1, std::wstring(128, L's'))).Close(), read));
    EXPECT_EQ(128u, read.GetStatusText().size());
    EXPECT_EQ(L"Instrument Status String has a maximum length of 127 characters",
              ValidationText([&] { read.Clone(); }));
    CSendMessageAction message;
    ASSERT_TRUE(ReadRecord(MessageSection(std::wstring(300, L'm')), message));
    EXPECT_EQ(300u, static_cast<const CSendMessageAction&>(*message.Clone()).GetMessage().size());
}

TEST(MarketEventActionTest, SectionsOfEveryKind)
{
    RegisterKinds();
    struct Case
    {
        CMarketEventActionPtr action;
        Bytes section;
    };
    const Bytes status = StatusSection(0x3, L"Open");
    const Case cases[] = {
        {std::make_shared<CSendMessageAction>(L"Hi"), MessageSection(L"Hi")},
        {std::make_shared<CSetInstrumentStatusAction>(0x3, L"Open"), status},
        {std::make_shared<CSetOverriddenStatusAction>(CSetInstrumentStatusAction(0x3, L"Open")),
         Wire().Open().U8(1).Append(status).Close()},
        {std::make_shared<CPriceAction>(2), Wire().Open().U8(1).I32(2).Close()},
        {std::make_shared<CStartAuctionAction>(4), Wire().Open().U8(2).I32(4).Close()},
        {std::make_shared<CNewDayAction>(), Wire().Open().U8(1).Close()},
        {std::make_shared<CRevertAction>(), Wire().Open().U8(1).Close()},
        {std::make_shared<CTransitionSessionAction>(9, 4), Wire().Open().U8(1).I32(4).I32(9).Close()},
        {std::make_shared<CSetAuctionInProgressAction>(true), Wire().Open().U8(1).I32(1).Close()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.action->GetTypeDescriptor().begin(), c.action->GetTypeDescriptor().end()));
        EXPECT_EQ(38u, c.action->GetTypeDescriptor().size());
        EXPECT_EQ(c.section, WrittenRecord(*c.action));
        const CMarketEventActionPtr empty = CMarketEventActionFactory::Instance().Create(c.action->GetTypeDescriptor());
        ASSERT_TRUE(ReadRecord(c.section, *empty));
        EXPECT_EQ(c.section, WrittenRecord(*empty));
        EXPECT_EQ(c.section, WrittenRecord(*c.action->Clone()));
    }
    // The overridden status is the status' section and five bytes more.
    EXPECT_EQ(cases[1].section.size() + 5, cases[2].section.size());
}

TEST(MarketEventActionTest, VersionsEachKindReads)
{
    struct Case
    {
        CMarketEventActionPtr action;
        Bytes section;
        bool reads;
    };
    const Case cases[] = {
        {std::make_shared<CSendMessageAction>(), MessageSection(L"Hi", 0), false},
        {std::make_shared<CSetInstrumentStatusAction>(), StatusSection(1, L"x", 0), false},
        {std::make_shared<CSetOverriddenStatusAction>(), Wire().Open().U8(0).Append(StatusSection(1, L"x")).Close(), false},
        {std::make_shared<CSetOverriddenStatusAction>(), Wire().Open().U8(1).Append(StatusSection(1, L"x", 0)).Close(), false},
        {std::make_shared<CPriceAction>(), Wire().Open().U8(0).I32(1).Close(), false},
        {std::make_shared<CNewDayAction>(), Wire().Open().U8(0).Close(), false},
        {std::make_shared<CRevertAction>(), Wire().Open().U8(0).Close(), false},
        {std::make_shared<CStartAuctionAction>(), Wire().Open().U8(1).I32(1).Close(), false},
        {std::make_shared<CStartAuctionAction>(), Wire().Open().U8(3).I32(1).I32(99).Close(), true},
        {std::make_shared<CTransitionSessionAction>(), Wire().Open().U8(0).I32(4).I32(9).Close(), true},
        {std::make_shared<CSetAuctionInProgressAction>(), Wire().Open().U8(0).I32(5).Close(), true},
        {std::make_shared<CPriceAction>(), Wire().Open().U8(1).Close(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reads, ReadRecord(c.section, *c.action)) << c.section.size();

    // Version 0 of a transition takes the session id from the first four
    // bytes; a start auction that does not read keeps its kind.
    const auto& transition = static_cast<const CTransitionSessionAction&>(*cases[9].action);
    EXPECT_EQ(9, transition.GetSeriesId());
    EXPECT_EQ(4, transition.GetSessionId());
    EXPECT_TRUE(static_cast<const CSetAuctionInProgressAction&>(*cases[10].action).IsInProgress());
    CStartAuctionAction auction(2);
    EXPECT_FALSE(ReadRecord(Wire().Open().U8(2).U16(7).Close(), auction));
    EXPECT_EQ(2, auction.GetAuctionKind());
}

TEST(MarketEventActionTest, StatusActionsValidateTheirTextAgainstTheEvent)
{
    const CMarketEvent external = EventWithInternal(false);
    const CMarketEvent internal = EventWithInternal(true);
    struct Case
    {
        const wchar_t* text;
        int32_t external;
    };
    for (const Case& c : {Case{L"", 1}, Case{L" ", 1}, Case{L" \t\v\r\n", 1}, Case{L" x ", 0}, Case{L"\f", 0}})
        for (const CMarketEventActionPtr& action :
             {CMarketEventActionPtr(std::make_shared<CSetInstrumentStatusAction>(0x1, c.text)),
              CMarketEventActionPtr(std::make_shared<CSetOverriddenStatusAction>(CSetInstrumentStatusAction(0x1, c.text)))})
        {
            EXPECT_EQ(c.external, action->Validate(external)) << c.text;
            EXPECT_EQ(0, action->Validate(internal)) << c.text;
        }
    for (const CMarketEventActionPtr& action : OneOfEachKind())
        if (!dynamic_cast<const CSetInstrumentStatusAction*>(action.get()))
            EXPECT_EQ(0, action->Validate(external));
}

TEST(MarketEventActionTest, EachKindReachesItsClientAndVisitorSlot)
{
    const std::vector<CMarketEventActionPtr> actions = OneOfEachKind();
    CMarketEvent event;
    event.AddTarget(CInstLocator(40, 0, 0, 0, 0));
    const std::pair<const char*, const wchar_t*> expected[] = {
        {"message", L"[1] message Closing soon"}, {"status", L"[1] status 3 Open"}, {"new day", L"[1] new day"},
        {"override", L"[1] override 1 Halt"},     {"prices", L"[1] prices 1"},      {"auction", L"[1] auction 4"},
        {"revert", L"[1] revert"},                {"transition", L"transition 9 4"}, {"in progress", L"[1] in progress 1"},
    };
    ASSERT_EQ(std::size(expected), actions.size());
    for (size_t i = 0; i < actions.size(); ++i)
    {
        RecordingVisitor visitor;
        actions[i]->Accept(visitor);
        EXPECT_EQ(std::vector<std::string>{expected[i].first}, visitor.visited);
        RecordingClient client;
        actions[i]->Notify(event, client);
        EXPECT_EQ(std::vector<std::wstring>{expected[i].second}, client.heard);
    }
}

TEST(MarketEventActionFactoryTest, RegistrationAndCreation)
{
    CMarketEventActionFactory factory;
    RegisterMarketEventActions(factory);
    for (const CMarketEventActionPtr& action : OneOfEachKind())
    {
        EXPECT_TRUE(factory.IsRegistered(action->GetTypeDescriptor()));
        EXPECT_EQ(action->GetTypeDescriptor(), factory.Create(action->GetTypeDescriptor())->GetTypeDescriptor());
    }
    // Identifiers compare exactly.
    const std::wstring lower = L"{cdd1ad49-c50f-48b0-bcc1-874b953f5fd5}";
    EXPECT_FALSE(factory.IsRegistered(lower));
    try
    {
        factory.Create(lower);
        ADD_FAILURE() << "an unknown identifier made an action";
    }
    catch (const CMarketEventActionFactory::XCreationError& e)
    {
        EXPECT_EQ(L"Not Registered", GetExceptionMessage(e));
    }
    // A second registration replaces the first.
    factory.Register(CSendMessageAction::TypeDescriptor(), []() -> std::unique_ptr<CMarketEventAction> {
        return std::make_unique<CRevertAction>();
    });
    EXPECT_EQ(CRevertAction::TypeDescriptor(),
              factory.Create(CSendMessageAction::TypeDescriptor())->GetTypeDescriptor());
}
