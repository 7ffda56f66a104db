#include "ActionTesting.h"

#include "actions/AttributeLogElements.h"
#include "actions/OptionExerciseAction.h"
#include "actions/PostDealInfoAction.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "records/AdditionalDealInfoList.h"
#include "records/AttribValsCollection.h"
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
using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;

CWireBytes OptionExerciseBytes(uint8_t version)
{
    CWireBytes bytes;
    bytes.Open().U8(version).U32(1).U8(0);
    bytes.U32(25).U8(1).U32(30).U32(0).U32(0).U32(0).U32(0).U32(0);
    bytes.I64(7).I64(2).I32(1).I32(2).I32(3).I32(4).I32(-5);
    if (version >= 2)
        bytes.U32(1);
    if (version >= 3)
        bytes.U16(2023).U16(11).U16(3).U16(30).U16(23).U16(59).U16(58).U16(999);
    return bytes.Close();
}

bool Between(const CSystemTime& before, const CSystemTime& t, const CSystemTime& after)
{
    return before <= t && t <= after;
}
}

TEST(OptionExerciseTest, TheBlobInEachVersion)
{
    const COptionExerciseAction made(CInstLocator(30, 0, 0, 0, 0), CQuantity(7, 2), 1, 2, 3, 4, -5);
    EXPECT_EQ(made.GetExerciseFlags(), 0u);
    COptionExerciseAction read;
    CBlobField blob(nullptr, 3);
    Load(blob, OptionExerciseBytes(3));
    ASSERT_TRUE(read.Deserialise(blob));
    EXPECT_EQ(Write(read), OptionExerciseBytes(3).Get());
    EXPECT_EQ(OptionExerciseBytes(3).Size(), 95u);
    EXPECT_TRUE(read.GetIgnoreSessionOptionExercise());
    EXPECT_EQ(read.GetExerciseTime(), CSystemTime(2023, 11, 3, 30, 23, 59, 58, 999));
    EXPECT_EQ(read.GetQuantity(), CQuantity(7, 2));
    EXPECT_EQ(read.GetAccountId(), -5);

    // Versions 1 and 2 have no time: it becomes the time of reading; version
    // 1 has no flags either, which keep their value.
    for (const uint8_t version : {1, 2})
    {
        COptionExerciseAction older;
        CBlobField olderBlob(nullptr, 3);
        Load(olderBlob, OptionExerciseBytes(version));
        const CSystemTime before = CSystemTime::Now();
        ASSERT_TRUE(older.Deserialise(olderBlob));
        EXPECT_TRUE(Between(before, older.GetExerciseTime(), CSystemTime::Now()));
        EXPECT_EQ(older.GetIgnoreSessionOptionExercise(), version == 2);
        EXPECT_EQ(older.GetTraderId(), 4);
    }

    // A failed read (cut inside the time) also sets the time to now.
    Bytes cut = OptionExerciseBytes(3).Get();
    cut.resize(cut.size() - 4);
    cut[0] = static_cast<uint8_t>(cut.size() - 4);
    CBlobField cutBlob(nullptr, 3);
    Load(cutBlob, cut);
    const CSystemTime before = CSystemTime::Now();
    EXPECT_FALSE(read.Deserialise(cutBlob));
    EXPECT_TRUE(Between(before, read.GetExerciseTime(), CSystemTime::Now()));
}

TEST(OptionExerciseTest, TheLogElement)
{
    COptionExerciseAction action;
    CBlobField blob(nullptr, 3);
    Load(blob, OptionExerciseBytes(3));
    ASSERT_TRUE(action.Deserialise(blob));
    action.SetIgnoreSessionOptionExercise(false);
    recordstest::CFakeResolutionDB naming;
    EXPECT_EQ(Render(*action.CreateLogElement(naming)),
              L"<EXERCISEOPTION Quantity=\"3.5\" BrokerID=\"1\" CompanyID=\"2\" UserID=\"3\" TraderID=\"4\" "
              L"AccountID=\"-5\" IgnoreSessionOptionExercise=\"false\" ExerciseDateTime=\"2023-11-30T23:59:58.999\">"
              L"<INSTRUMENT ID=\"30\" FirstSeqID=\"0\" FirstSeqItemID=\"0\" SecondSeqID=\"0\" SecondSeqItemID=\"0\">"
              L"Instrument &lt;30&gt;</INSTRUMENT></EXERCISEOPTION>");
}

namespace
{
std::unique_ptr<CDataTypeDef> Integer(const std::wstring& label, int32_t sides)
{
    auto definition = std::make_unique<CDataTypeDefInteger>();
    definition->Label = label;
    definition->SetCounterparty(sides);
    return definition;
}

// A resolver whose instrument has a term format (id 1, one common integer
// "Term") and a price format of the given id with a buyer, a both-sided and
// a common integer.
class CFormatsResolver : public recordstest::CFakeResolutionDB
{
public:
    explicit CFormatsResolver(int32_t formatId)
    {
        CDataTypeDefContainer term;
        term.SetFormatId(1);
        term.AddDefinition(Integer(L"Term", 4));
        CDataTypeDefContainer primary;
        primary.SetFormatId(formatId);
        primary.AddDefinition(Integer(L"Buyer", 1));
        primary.AddDefinition(Integer(L"Both", 3));
        primary.AddDefinition(Integer(L"Common & more", 4));
        definitions = PrcFmt::CDataTypeDefCollection(term, primary);
    }

    uint32_t WalkPriceFormats(const CInstLocator&, CDataTypeDefCallback& callback) const override
    {
        return callback.Run(definitions);
    }

    PrcFmt::CDataTypeDefCollection definitions;
};

CDataField Int(int32_t value)
{
    CDataField field;
    field.SetInt32(value);
    return field;
}
}

TEST(AttributeElementsTest, OneElementPerSideInSlotOrderWhenTheFormatsFit)
{
    const CFormatsResolver resolver(7);
    PrcFmt::CAttribValsCollection values(resolver.definitions, false);
    PrcFmt::CAttribValueList& primary = values.GetPrimaryValues();
    primary.GetWritableValue(0, 1) = Int(11);
    primary.GetWritableValue(1, 2) = Int(22);
    primary.GetWritableValue(1, 1) = Int(21);
    primary.GetWritableValue(2, 4).SetString(L"not a number"); // the definition cannot format it

    CXmlElement parent(L"P", 0);
    AddAttributeValueElements(parent, resolver, CInstLocator(), values);
    EXPECT_EQ(Render(parent), L"<P><ATTRIBUTE Name=\"Buyer\" Counterparty=\"buyer\">11</ATTRIBUTE>"
                              L"<ATTRIBUTE Name=\"Both\" Counterparty=\"buyer\">21</ATTRIBUTE>"
                              L"<ATTRIBUTE Name=\"Both\" Counterparty=\"seller\">22</ATTRIBUTE>"
                              L"<ATTRIBUTE Name=\"Common &amp; more\" Counterparty=\"common\">Unknown</ATTRIBUTE></P>");

    // Values of other formats: nothing.
    const CFormatsResolver other(8);
    CXmlElement empty(L"P", 0);
    AddAttributeValueElements(empty, other, CInstLocator(), values);
    EXPECT_EQ(Render(empty), L"<P/>");
}

TEST(AttributeElementsTest, AdditionalInformationLogsTheValuesOfOneFormat)
{
    // Positions run over every format: 0 is the term, 1 to 3 the price format.
    CAdditionalDealInfoList information(4);
    information[0] = {0, 4, Int(5)};
    information[1] = {2, 2, Int(6)};
    information[2] = {4, 1, Int(7)}; // beyond the definitions: ends the copy
    information[3] = {1, 1, Int(8)};

    const CFormatsResolver firstFormat(1);
    CXmlElement logged(L"P", 0);
    AddAdditionalInfoElements(logged, firstFormat, CInstLocator(), information, 1);
    // Both formats have id 1 here: the term and the price format's values.
    EXPECT_EQ(Render(logged), L"<P><ATTRIBUTE Name=\"Term\" Counterparty=\"common\">5</ATTRIBUTE>"
                              L"<ATTRIBUTE Name=\"Both\" Counterparty=\"seller\">6</ATTRIBUTE></P>");

    const CFormatsResolver otherFormat(7);
    CXmlElement termOnly(L"P", 0);
    AddAdditionalInfoElements(termOnly, otherFormat, CInstLocator(), information, 1);
    EXPECT_EQ(Render(termOnly), L"<P><ATTRIBUTE Name=\"Term\" Counterparty=\"common\">5</ATTRIBUTE></P>");

    const CPostDealInfoAction post(CDealKey(), information, CInstLocator(), 1);
    EXPECT_EQ(Render(*post.CreateLogElement(otherFormat)),
              L"<POST_DEAL_INFO DealId=\"0\"><ATTRIBUTE Name=\"Term\" Counterparty=\"common\">5</ATTRIBUTE>"
              L"</POST_DEAL_INFO>");
}
