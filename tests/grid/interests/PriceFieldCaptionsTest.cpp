// The prices object's caption list with its attribute fields, and the cell
// content of each price field, over the small scenario server's static data
// with price-format attributes (its association names format 3 for
// instrument 10).

#include "tests/grid/PriceWindowFixture.h"
#include "tests/settings/ScopedToolsOptions.h"

#include "grid/interests/InterestContext.h"
#include "grid/interests/PriceFieldCaptions.h"
#include "grid/views/InterestFieldNames.h"
#include "packages/AliasBundle.h"
#include "platform/gridmodel/GXStyle.h"
#include "records/AttribValsCollection.h"
#include "records/GoodForSessionFlag.h"
#include "records/ZQRecordOperations.h"
#include "ui/InterestFieldList.h"

namespace
{
using namespace pricewindowtest;
using gridmodel::CGXStyle;
using pricestest::CPriceSpec;
using pricestest::Price;

class PriceFieldTest : public PriceWindowFixture
{
protected:
    explicit PriceFieldTest(bool numberedAttributes = false)
        : PriceWindowFixture(true, [numberedAttributes](staticdatatest::CStaticDataScenario& scenario) {
              AddAttributeFormats(scenario);
              // Flag 0x4 of the server numbers the attribute fields.
              scenario.serverFlags = numberedAttributes ? (scenario.serverFlags | 0x4) : (scenario.serverFlags & ~0x4u);
          })
    {
        m_before = CInterestContext::GetProcessWide();
        CInterestContext::SetProcessWide(&m_context);
    }
    ~PriceFieldTest() override { CInterestContext::SetProcessWide(m_before); }

    std::unique_ptr<CZQRecord> FieldPrice()
    {
        auto record = Price(CPriceSpec{.side = kBidSide, .price = 250, .order = 31, .quantity = 12, .company = 6,
                                       .instrument = CInstLocator(10, 0, 0, 0, 0)});
        record->SetPriceOwnerId(8);
        record->SetBrokerCompanyId(1);
        record->SetPermittedActions(CZQRecord::kPermitTrade);
        SetAttributeValues(*record, RealDatabase());
        return record;
    }

    std::vector<CInterestFieldList::Field> CaptionsFrom(size_t first)
    {
        CInterestFieldList captions;
        FillPriceFieldCaptionsForInstrument(captions, kConnector, CInstLocator(10, 0, 0, 0, 0), nullptr);
        const auto& fields = captions.GetFields();
        return std::vector<CInterestFieldList::Field>(fields.begin() + static_cast<ptrdiff_t>(first), fields.end());
    }

    testsupport::CScopedToolsOptions m_options;
    CInterestContext m_context{nullptr, &m_sessions, nullptr, nullptr, nullptr, nullptr, nullptr};
    CInterestContext* m_before = nullptr;
};

class NumberedPriceFieldTest : public PriceFieldTest
{
protected:
    NumberedPriceFieldTest() : PriceFieldTest(true) {}
};

using CFields = std::vector<CInterestFieldList::Field>;
}

TEST_F(PriceFieldTest, TheCaptionListOffersTheFieldsAndTheAttributesOfTheFormats)
{
    CInterestFieldList plain;
    FillPriceFieldCaptions(plain, GetInterestFieldNames());
    std::vector<int32_t> ids;
    plain.GetIds(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0,  1,  2,  3,  4,  5,  6,  27, 26, 7,  8,  9,  10, 11, 12, 13, 14, 15,
                                         16, 17, 18, 20, 21, 24, 25, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));
    std::wstring caption;
    ASSERT_TRUE(plain.Find(0, caption));
    EXPECT_EQ(caption, L"<Spacer>");
    ASSERT_TRUE(plain.Find(27, caption));
    EXPECT_EQ(caption, L"Price Value: MSDs Partial");

    // A user's alias renames the caption.
    CAliasBundle renamed = GetInterestFieldNames();
    renamed.SetAlias(14, L"Size");
    CInterestFieldList aliased;
    FillPriceFieldCaptions(aliased, renamed);
    ASSERT_TRUE(aliased.Find(7, caption));
    EXPECT_EQ(caption, L"Size");

    // The broker association's format has three definitions, named by the
    // instrument's primary format; the first format's "Venue" has no flags.
    EXPECT_EQ(CaptionsFrom(36), (CFields{{1000, L"Ref"}, {1001, L"Lots"}, {1002, L"Desk"}, {2000, L"Venue"}}));

    // Without a session only the plain list, with the built-in names.
    CInterestFieldList none;
    EXPECT_EQ(&FillPriceFieldCaptionsForInstrument(none, kConnector + 1, CInstLocator(10, 0, 0, 0, 0), nullptr),
              &GetInterestFieldNames());
    EXPECT_EQ(none.GetCount(), 36u);
}

TEST_F(NumberedPriceFieldTest, AttributeFieldsAreNumberedWhenTheServerSaysSo)
{
    EXPECT_EQ(CaptionsFrom(36),
              (CFields{{1000, L"Attribute 1"}, {1001, L"Attribute 2"}, {1002, L"Attribute 3"}, {2000, L"Venue"}}));
}

TEST_F(PriceFieldTest, EachFieldWritesItsContent)
{
    auto record = FieldPrice();
    const std::wstring bid = RealDatabase().GetAliasForInstrument(10, 0);
    struct Case
    {
        int32_t field;
        int32_t side;
        std::wstring value;
        bool plain;
    };
    const Case cases[] = {
        {0, 1, L"", false},         {1, 1, L"OWN", false},     {3, 1, L"ONE", false},
        {5, 1, bid, false},         {6, 1, L"250", false},     {10, 1, L"user8", false},
        {15, 1, L"Firm", false},    {25, 1, L"", false},       {39, 3, L" ", true},
        {19, 1, L"<n/a>", true},    {22, 1, L"<n/a>", true},   {23, 1, L"<n/a>", true},
        {28, 1, L"<n/a>", true},    {29, 1, L"<n/a>", true},   {1000, 1, L"abc", false},
        {2000, 1, L"V1", false},    {1003, 1, L"", false},
    };
    for (const Case& c : cases)
    {
        CGXStyle style;
        WritePriceField(Session(), *record, c.field, style, c.side);
        EXPECT_EQ(style.GetValue(), c.value) << c.field;
        EXPECT_EQ(!style.GetIncludeValueType() && !style.GetIncludeFormat(), c.plain) << c.field;
    }

    // Field 39 of a bid field shows the cumulative quantity of a tradable
    // price, and blank for one that is not.
    CGXStyle cumulative;
    WritePriceField(Session(), *record, 39, cumulative, 1);
    EXPECT_EQ(cumulative.GetValueType(), gridmodel::GXValueType::numeric);
    record->SetPermittedActions(0);
    CGXStyle untradable;
    WritePriceField(Session(), *record, 39, untradable, 2);
    EXPECT_EQ(untradable.GetValue(), L" ");

    record->SetState(ZQS_FIRM | ZQS_IMPLIED);
    static_cast<CGoodForSessionFlag*>(record->GetMember(ZQRecordMemberTypes::GoodForSessionFlag))->SetValue(true);
    CGXStyle status;
    WritePriceField(Session(), *record, 15, status, 1);
    EXPECT_EQ(status.GetValue(), L"Implied");
    CGXStyle session;
    WritePriceField(Session(), *record, 25, session, 1);
    EXPECT_EQ(session.GetValue(), L"Yes");

    // A dealt price's hidden quantity shows the blank look.
    record->SetState(ZQS_FIRM | ZQS_ORDER_DEALT);
    CGXStyle hidden;
    WritePriceField(Session(), *record, 20, hidden, 1);
    EXPECT_EQ(hidden.GetValue(), L" ");
    // A price without a dealing control text leaves the cell as it was; one
    // with a text shows it.
    CGXStyle dealing;
    dealing.SetValue(L"kept");
    WritePriceField(Session(), *record, 16, dealing, 1);
    EXPECT_EQ(dealing.GetValue(), L"kept");
    record->SetFreeText(L"Call desk first");
    WritePriceField(Session(), *record, 16, dealing, 1);
    EXPECT_EQ(dealing.GetValue(), L"Call desk first");
    record->ClearFreeText();
    dealing.SetValue(L"kept");
    WritePriceField(Session(), *record, 16, dealing, 1);
    EXPECT_EQ(dealing.GetValue(), L"kept");
}
