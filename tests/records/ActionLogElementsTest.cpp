#include "records/ActionLogElements.h"
#include "records/ActionTarget.h"
#include "records/InstLocator.h"

#include "FakeResolutionDB.h"

#include <gtest/gtest.h>

namespace
{
std::wstring Render(const CXMLDataFormat::CXMLTag& tag)
{
    std::wstring text;
    tag.Render(text);
    return text;
}

TEST(ActionLogElements, BidAskNames)
{
    const struct
    {
        int32_t side;
        const wchar_t* name;
    } cases[] = {{0, L"<Undefined Bid/Ask Value>"}, {1, L"Bid"},   {2, L"Ask"}, {3, L"Bid|Ask"},
                 {4, L"<Unknown Bid/Ask Value>"},   {-1, L"<Unknown Bid/Ask Value>"}};
    for (const auto& c : cases)
        EXPECT_STREQ(GetBidAskName(c.side), c.name) << c.side;
}

TEST(ActionLogElements, InstructedByWritesTheAccountOnlyWhenThereIsOne)
{
    CActionTarget target(11, 22, 33, 44, 55);
    EXPECT_EQ(Render(*CreateInstructedByElement(target)),
              L"<INSTRUCTEDBY BrokerCompanyID=\"44\" CompanyID=\"11\" UserID=\"22\" AccountID=\"55\" "
              L"PerformedByUserID=\"33\"/>");
    for (int32_t account : {0, -3})
    {
        target.SetAccountId(account);
        EXPECT_EQ(Render(*CreateInstructedByElement(target)),
                  L"<INSTRUCTEDBY BrokerCompanyID=\"44\" CompanyID=\"11\" UserID=\"22\" PerformedByUserID=\"33\"/>");
    }
}

TEST(ActionLogElements, InstrumentCarriesItsIdsAndName)
{
    const CInstLocator locator(1234, 0x105, 7, 31, 4000000000u);
    recordstest::CFakeResolutionDB resolver;
    EXPECT_EQ(Render(*CreateInstrumentElement(locator, resolver)),
              L"<INSTRUMENT ID=\"1234\" FirstSeqID=\"7\" FirstSeqItemID=\"31\" SecondSeqID=\"7\" "
              L"SecondSeqItemID=\"4000000000\">Instrument &lt;1234&gt;</INSTRUMENT>");
}
}
