#include "ActionTesting.h"

#include "actions/PriceDelAction.h"
#include "tests/records/FakeResolutionDB.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

using actionstest::Bytes;
using actionstest::Load;
using actionstest::Render;
using actionstest::Write;
using testsupport::CWireBytes;

namespace
{
const CSystemTime kTime(2024, 3, 5, 14, 9, 30, 15, 250);

// A stored delete of the given version, written field by field: base part,
// locator (engine 7, order -2), target (1, 2, 3, 4, 5), time, then the code
// (from version 2) and the extra bytes.
Bytes StoredDelete(uint8_t version, const Bytes& tail)
{
    CWireBytes bytes;
    bytes.Open().U8(version).U32(1).U8(0);
    bytes.U32(9).U8(1).U32(7).I32(-2);
    bytes.U32(21).U8(3).I32(1).I32(2).I32(3).I32(4).I32(5);
    bytes.U16(2024).U16(3).U16(5).U16(14).U16(9).U16(30).U16(15).U16(250);
    return bytes.Append(tail).Close();
}

CPriceDelAction MakeDelete(int32_t code)
{
    return CPriceDelAction(CPriceLocator(CEngineId(7), COrderId(-2)), CActionTarget(1, 2, 3, 4, 5), kTime, code);
}

CPriceDelAction Read(const Bytes& stored, bool& ok)
{
    CPriceDelAction action;
    action.SetOrderState(42);
    CBlobField blob(nullptr, 3);
    Load(blob, stored);
    ok = action.Deserialise(blob);
    return action;
}
}

TEST(PriceDelActionTest, DefaultsAndBlobForms)
{
    const CPriceDelAction fresh;
    EXPECT_EQ(fresh.GetTypeCode(), 0x800004u);
    EXPECT_EQ(fresh.GetOrderState(), 57007);
    EXPECT_EQ(fresh.GetDealtQuantity(), CPriceDelAction::CQuantity(0));
    EXPECT_STREQ(fresh.GetName(), L"Price Delete");
    EXPECT_NE(fresh.GetTime().wYear, 0);

    const Bytes cancelled = Write(MakeDelete(57007));
    EXPECT_EQ(cancelled.size(), 68u);
    EXPECT_EQ(cancelled, StoredDelete(3, CWireBytes().I32(57007)));

    CPriceDelAction dealt = MakeDelete(57006);
    dealt.SetDealtQuantity(CPriceDelAction::CQuantity(5, 2));
    const Bytes withQuantity = Write(dealt);
    EXPECT_EQ(withQuantity.size(), 84u);
    EXPECT_EQ(withQuantity, StoredDelete(3, CWireBytes().I32(57006).I64(5).I64(2)));
    EXPECT_EQ(dealt.GetEngineId(), CEngineId(7));
}

TEST(PriceDelActionTest, VersionGatesOfTheCodeAndTheDealtQuantity)
{
    struct Case
    {
        uint8_t version;
        Bytes tail;
        bool ok;
        int32_t code;
        CPriceDelAction::CQuantity dealt;
    };
    const Case cases[] = {
        {1, {}, true, 57007, 0},
        {2, CWireBytes().I32(57006).I64(5).I64(2), true, 57006, 0},
        {3, CWireBytes().I32(57006).I64(5).I64(2), true, 57006, CPriceDelAction::CQuantity(5, 2)},
        {3, CWireBytes().I32(1), true, 1, 0},
        {2, CWireBytes().I32(0), false, 42, 0},
        {3, CWireBytes().I32(57011), false, 42, 0},
        {3, CWireBytes().I32(57006).I64(5), false, 57006, 0}, // cut inside the quantity
    };
    for (const Case& c : cases)
    {
        bool ok = false;
        const CPriceDelAction read = Read(StoredDelete(c.version, c.tail), ok);
        EXPECT_EQ(ok, c.ok) << int(c.version);
        EXPECT_EQ(read.GetOrderState(), c.code) << int(c.version);
        EXPECT_EQ(read.GetDealtQuantity(), c.dealt) << int(c.version);
        if (ok)
        {
            EXPECT_EQ(read.GetPriceLocator(), CPriceLocator(CEngineId(7), COrderId(-2)));
            EXPECT_EQ(read.GetTarget(), CActionTarget(1, 2, 3, 4, 5));
            EXPECT_EQ(read.GetTime(), kTime);
        }
    }
}

TEST(PriceDelActionTest, LogElementNamesThePriceAndWhoInstructedIt)
{
    recordstest::CFakeResolutionDB naming;
    EXPECT_EQ(Render(*MakeDelete(57006).CreateLogElement(naming)),
              L"<PRICEDEL EngineID=\"7\"><OLDPRICE EngineId=\"7\" PriceId=\"-2\"/><INSTRUCTEDBY BrokerCompanyID=\"4\" "
              L"CompanyID=\"1\" UserID=\"2\" AccountID=\"5\" PerformedByUserID=\"3\"/></PRICEDEL>");
    for (int32_t account : {0, -3})
    {
        CPriceDelAction action = MakeDelete(57007);
        action.SetTarget(CActionTarget(1, 2, 3, 4, account));
        EXPECT_EQ(Render(*action.CreateLogElement(naming)).find(L"AccountID"), std::wstring::npos);
    }
}

TEST(PriceDelActionTest, CopiesShareTheDeletedRecordAndMakeDeleteFillsTheLocator)
{
    auto action = MakePriceDelAction(CPriceLocator(CEngineId(3), COrderId(9)));
    EXPECT_EQ(action->GetPriceLocator(), CPriceLocator(CEngineId(3), COrderId(9)));
    EXPECT_EQ(action->GetOrderState(), 57007);
    EXPECT_EQ(action->GetTarget(), CActionTarget());
    auto clone = action->Clone();
    EXPECT_EQ(Write(*clone), Write(*action));
}
