#include "ActionTesting.h"

#include "actions/ActionKindRegistration.h"
#include "actions/ActionQuenched.h"
#include "actions/ActionResultFactory.h"
#include "actions/CalDealFailed.h"
#include "actions/DealConfirmAction.h"
#include "actions/DealPriceAction.h"
#include "actions/DealSummaryAction.h"
#include "actions/InstAttributesDataAction.h"
#include "actions/MultiActionFactory.h"
#include "actions/PriceDelAction.h"
#include "actions/UnknownAction.h"
#include "tests/records/DealRecordTypes.h"
#include "tests/records/FakeResolutionDB.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CoreActionTypes;
using actionstest::Bytes;
using actionstest::Load;
using actionstest::Render;
using actionstest::Write;
using testsupport::CWireBytes;

namespace
{
// The section of an action whose fields this client keeps as bytes.
Bytes OpaqueSectionBytes(uint8_t version, const Bytes& fields)
{
    return CWireBytes().Open().U8(version).U32(1).U8(0).Append(fields).Close();
}

// Handles price deletes and deal confirmations, and records everything else.
class CRecordingVisitor : public CPriceDelAction::CVisitor, public CDealConfirmAction::CVisitor
{
public:
    void Visit(CPriceDelAction& action) override { seen.push_back(L"delete:" + std::wstring(action.GetName())); }
    void Visit(CDealConfirmAction& action) override { seen.push_back(L"confirm:" + std::wstring(action.GetName())); }
    void VisitDefault(CBaseAction& action) override { seen.push_back(L"default:" + std::wstring(action.GetName())); }
    std::vector<std::wstring> seen;
};
}

TEST(BaseActionTest, BasePartIsASectionHoldingTheVersionByteZero)
{
    CBlobField blob(nullptr, 3);
    ASSERT_TRUE(blob.Allocate(5));
    ASSERT_TRUE(CBaseAction::SerialiseBase(blob));
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    blob.GetBuffer(data, size);
    EXPECT_EQ(Bytes(data, data + size), (Bytes{1, 0, 0, 0, 0}));

    CBlobField small(nullptr, 3);
    ASSERT_TRUE(small.Allocate(4));
    EXPECT_FALSE(CBaseAction::SerialiseBase(small));

    for (const Bytes& stored : {Bytes{1, 0, 0, 0, 7, 0xAA}, Bytes{3, 0, 0, 0, 0, 9, 9, 0xAA}})
    {
        CBlobField read(nullptr, 3);
        Load(read, stored);
        EXPECT_TRUE(CBaseAction::DeserialiseBase(read));
        uint8_t next = 0;
        EXPECT_TRUE(read.ReadUInt8(next));
        EXPECT_EQ(next, 0xAA);
    }
    CBlobField cut(nullptr, 3);
    Load(cut, Bytes{1, 0, 0, 0});
    EXPECT_FALSE(CBaseAction::DeserialiseBase(cut));
}

TEST(BaseActionTest, ClonesKeepContextWordsAndTheSynthesisedMarkButReadActionsHaveDefaults)
{
    CPriceDelAction action;
    action.SetContextWord(0, 11);
    action.SetContextWord(2, 33);
    action.MarkSynthesised();
    auto clone = action.Clone();
    EXPECT_EQ(clone->GetTypeCode(), 0x800004u);
    EXPECT_TRUE(clone->IsSynthesised());
    EXPECT_EQ(clone->GetContextWord(0), 11u);
    EXPECT_EQ(clone->GetContextWord(2), 33u);

    CBlobField blob(nullptr, 3);
    Load(blob, Write(action));
    CMultiActionFactory factory;
    factory.Register(CPriceDelAction::kTypeCode, &CreateAction<CPriceDelAction>);
    auto made = factory.Create(CPriceDelAction::kTypeCode, blob);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->IsSynthesised());
    EXPECT_EQ(made->GetContextWord(0), 0u);
    EXPECT_EQ(made->GetContextWord(2), 0u);
    EXPECT_TRUE(made->IsModifying());
}

TEST(VisitorTest, EachActionReachesItsTypedVisitOrVisitDefaultExactlyOnce)
{
    recordstest::EnsureDealRecordTypes();
    CPriceDelAction remove;
    CDealConfirmAction confirm;
    CDealPriceAction deal;
    CUnknownAction unknown(0x7F);
    CRecordingVisitor visitor;
    for (CBaseAction* action : std::vector<CBaseAction*>{&remove, &confirm, &deal, &unknown})
        action->Accept(visitor);
    EXPECT_EQ(visitor.seen, (std::vector<std::wstring>{L"delete:Price Delete", L"confirm:Deal Confirmation",
                                                        L"default:Deal Price", L"default:Unknown Action Type"}));

    // A visitor of no typed class sees every action through VisitDefault.
    struct CDefaultOnly : CBaseAction::CVisitor
    {
        void VisitDefault(CBaseAction& action) override { seen.push_back(&action); }
        std::vector<CBaseAction*> seen;
    } plain;
    remove.Accept(plain);
    deal.Accept(plain);
    EXPECT_EQ(plain.seen, (std::vector<CBaseAction*>{&remove, &deal}));
}

TEST(MultiActionFactoryTest, UnknownCodesBecomePlaceholdersThatSkipTheirSection)
{
    CMultiActionFactory factory;
    CBlobField blob(nullptr, 3);
    Load(blob, CWireBytes().U32(20).Zeros(20).U8(0xEE));
    auto action = factory.Create(0x7F, blob);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetTypeCode(), 0u);
    EXPECT_STREQ(action->GetName(), L"Unknown Action Type");
    EXPECT_EQ(static_cast<CUnknownAction&>(*action).GetReadTypeCode(), 0x7Fu);
    EXPECT_EQ(blob.GetPosition(), 24u);
    EXPECT_EQ(static_cast<CUnknownAction&>(*action->Clone()).GetReadTypeCode(), 0x7Fu);
    EXPECT_TRUE(Write(*action).empty());

    CBlobField beyond(nullptr, 3);
    Load(beyond, CWireBytes().U32(21).Zeros(20));
    EXPECT_EQ(factory.Create(0x7F, beyond), nullptr);
    EXPECT_EQ(beyond.GetPosition(), beyond.GetSize());
}

TEST(MultiActionFactoryTest, RegisteredKindsReadTheirSectionAndFailedReadsGiveNothing)
{
    CMultiActionFactory factory;
    CActionResultFactory results;
    RegisterActionKinds(factory, results);

    CPriceDelAction source(CPriceLocator(CEngineId(4), COrderId(5)), CActionTarget(), CSystemTime(), 57007);
    Bytes body = Write(source);
    body.push_back(0xEE);
    CBlobField blob(nullptr, 3);
    Load(blob, body);
    auto made = factory.Create(CPriceDelAction::kTypeCode, blob);
    ASSERT_NE(dynamic_cast<CPriceDelAction*>(made.get()), nullptr);
    EXPECT_EQ(made->GetEngineId(), CEngineId(4));
    EXPECT_EQ(blob.GetPosition(), body.size() - 1);

    Bytes versionZero = body;
    versionZero[4] = 0;
    CBlobField refused(nullptr, 3);
    Load(refused, versionZero);
    EXPECT_EQ(factory.Create(CPriceDelAction::kTypeCode, refused), nullptr);
}

TEST(MultiActionFactoryTest, StartUpRegistersEveryKindOnceInOrder)
{
    CMultiActionFactory factory;
    CActionResultFactory results;
    RegisterActionKinds(factory, results);
    for (ActionTypeCode code : {0x800007u, 0x800008u, 1u, 0x80000eu, 0x80000au, 0x80000du, 0x80000fu, 0x800010u,
                                0x800002u, 0x800003u, 0x800004u, 6u, 9u, 0x800020u, 0x800009u, 0x80000bu, 0x80000cu})
        EXPECT_TRUE(factory.IsRegistered(code)) << std::hex << code;
    EXPECT_FALSE(factory.IsRegistered(0));
    EXPECT_TRUE(results.IsRegistered(DuviZode::CCalDealFailed::kTypeId));
    EXPECT_TRUE(results.IsRegistered(CActionQuenched::kTypeId));

    EXPECT_THROW(factory.Register(0x800002, &CreateAction<CPriceDelAction>), CMultiActionFactory::XAlreadyRegistered);
    EXPECT_THROW(results.Register(&CreateResultData<CActionQuenched>), CMultiActionResult::XRegistered);
    CMultiActionFactory fresh;
    EXPECT_THROW(RegisterActionKinds(fresh, results), CMultiActionResult::XRegistered);
}

TEST(OpaqueActionTest, KindsNotReadPassTheirSectionOnUnchanged)
{
    const Bytes section = OpaqueSectionBytes(4, CWireBytes().U32(0xCAFE).Text(L"x"));
    const Bytes versionZero = OpaqueSectionBytes(0, CWireBytes().U32(0xCAFE));
    const Bytes empty = CWireBytes().Open().Close();
    CInstAttributesDataAction action;
    EXPECT_TRUE(Write(action).empty()) << "nothing read, nothing written";
    for (const Bytes& refused : {versionZero, empty})
    {
        CBlobField blob(nullptr, 3);
        Load(blob, refused);
        EXPECT_FALSE(action.Deserialise(blob));
        EXPECT_TRUE(Write(action).empty());
    }
    CBlobField blob(nullptr, 3);
    Load(blob, section);
    ASSERT_TRUE(action.Deserialise(blob));
    EXPECT_EQ(Write(action), section);
    EXPECT_EQ(Write(*action.Clone()), section);
    EXPECT_EQ(action.GetEngineId(), CEngineId());
}

TEST(ActionResultTest, QuenchedMessagesAndForms)
{
    const CActionQuenched possible(1500, true);
    EXPECT_EQ(possible.GetErrorMessage(),
              L"The action was not performed because the rate limit was exceeded. Try again in 1500ms.");
    const CActionQuenched refused(0, false);
    EXPECT_EQ(refused.GetErrorMessage(),
              L"This command is not permitted by the client action rate limiting policy of the server. You will be "
              L"unable to perform rate-limited actions for 0ms.");
    EXPECT_EQ(CFailedActionResult().GetErrorMessage(), L"An unknown error occurred on the server.");

    const CActionQuenched small(7, true);
    CBlobField blob(nullptr, 3);
    ASSERT_TRUE(blob.Allocate(small.GetSerialisedSize(blob)));
    ASSERT_TRUE(small.Serialise(blob));
    const Bytes expected = CWireBytes()
                               .Open()
                               .Open().U8(1).Text(small.GetErrorMessage()).Close()
                               .U8(1)
                               .U32(7)
                               .I32(1)
                               .Close();
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    blob.GetBuffer(data, size);
    EXPECT_EQ(Bytes(data, data + size), expected);

    CActionQuenched read;
    CBlobField in(nullptr, 3);
    Load(in, expected);
    ASSERT_TRUE(read.Deserialise(in));
    EXPECT_EQ(read.GetDuration(), 7u);
    EXPECT_TRUE(read.IsPossible());
    EXPECT_EQ(read.GetErrorMessage(), small.GetErrorMessage());

    CXmlElement element(L"RESULT", 0);
    refused.WriteLogAttributes(element);
    EXPECT_EQ(element.GetAttributeText(),
              L" ErrorMessage=\"" + refused.GetErrorMessage() + L"\" Duration=\"0\" IsPossible=\"false\"");
}

TEST(ActionResultTest, ImpliedDealFailureCarriesThePriceAndTheParty)
{
    DuviZode::CCalDealFailed failed;
    EXPECT_EQ(failed.GetErrorMessage(), L"An implied price could not be dealt.");
    const Bytes stored = CWireBytes()
                             .Open()
                             .U8(0)
                             .Open().U8(1).Text(L"no").Close()
                             .U32(9).U8(1).U32(3).I32(-4)
                             .I32(2)
                             .Close();
    CBlobField in(nullptr, 3);
    Load(in, stored);
    ASSERT_TRUE(failed.Deserialise(in));
    EXPECT_EQ(failed.GetErrorMessage(), L"no");
    EXPECT_EQ(failed.GetPriceLocator(), CPriceLocator(CEngineId(3), COrderId(-4)));
    EXPECT_TRUE(failed.IsOwnParty());
    EXPECT_EQ(failed.GetSerialisedSize(in), stored.size());

    CXmlElement element(L"RESULT", 0);
    failed.WriteLogAttributes(element);
    EXPECT_EQ(element.GetAttributeText(), L" ErrorMessage=\"no\" OrderID=\"-4\" EngineID=\"3\" OwnParty=\"true\"");
}
