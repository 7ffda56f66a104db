#include "features/wizard/WizardLayout.h"

#include <gtest/gtest.h>

#include "features/wizard/FieldItemKindRegistry.h"
#include "features/wizard/InvalidXMLFormat.h"
#include "tests/features/wizard/LayoutText.h"

using namespace nsWorkbookWiz;
using wizardtest::EmptyLayoutManager;
using wizardtest::LayoutBytes;
using wizardtest::ReadLayoutBytes;

namespace
{
class LayoutModel : public ::testing::Test
{
protected:
    void SetUp() override { FieldItemKindRegistry::Instance().RegisterWizardKinds(); }

    // The layout read from the lines that follow a discarded first line.
    void Load(std::vector<std::wstring> lines)
    {
        lines.insert(lines.begin(), L"<?xml version=\"1.0\"?>");
        m_manager = EmptyLayoutManager();
        ASSERT_TRUE(ReadLayoutBytes(LayoutBytes(lines), *m_manager));
        m_layout.Load(*m_manager);
    }

    // A top element holding one trader field whose data item has the values.
    void LoadItem(const std::vector<std::wstring>& values)
    {
        std::vector<std::wstring> lines{L"<SheetSettings>", L"<FieldTypes>", L"<TraderFields>", L"<Field>",
                                        L"<FieldItem>"};
        lines.insert(lines.end(), values.begin(), values.end());
        lines.insert(lines.end(), {L"</FieldItem>", L"</Field>", L"</TraderFields>", L"</FieldTypes>",
                                   L"</SheetSettings>"});
        Load(lines);
    }

    const CPersistantFieldItem& Item() const
    {
        return *m_layout.GetFieldList(CWizardLayout::kTraderFields)->GetField(0)->GetItem();
    }
    const CPersistantInterestFieldItem* InterestItem() const
    {
        return dynamic_cast<const CPersistantInterestFieldItem*>(Item().GetBaseItem());
    }

    std::unique_ptr<CPersistableDataManager> m_manager;
    CWizardLayout m_layout{nullptr, nullptr};
};
}

TEST_F(LayoutModel, FieldListsPerFieldSet)
{
    Load({L"<SheetSettings>", L"<Value Version=\"banana\"/>", L"<FieldTypes>",
          L"<BrokerFields>", L"<Field>", L"<Value Width=\"25\"/>", L"<Value Description=\"Bid\"/>", L"</Field>",
          L"<Field>", L"<Value Description=\"Ask\"/>", L"</Field>", L"</BrokerFields>",
          L"<TraderFields>", L"<Field>", L"<Value Description=\"first list\"/>", L"</Field>", L"</TraderFields>",
          L"<Unknown>", L"</Unknown>",
          L"<TraderFields>", L"<Field>", L"<Value Description=\"later list\"/>",
          // An end line naming FieldItem closes the field: its tag occurs in it.
          L"</FieldItem>", L"</TraderFields>", L"</FieldTypes>",
          L"<FieldTypes>", L"<OstraTraderFields>", L"<Field>", L"</Field>", L"</OstraTraderFields>", L"</FieldTypes>",
          L"</SheetSettings>"});
    const CPersistantFieldList* broker = m_layout.GetFieldList(CWizardLayout::kBrokerFields);
    ASSERT_NE(broker, nullptr);
    ASSERT_EQ(broker->GetCount(), 2u);
    EXPECT_EQ(broker->GetField(0)->GetWidth(), 25);
    EXPECT_EQ(broker->GetField(1)->GetWidth(), 0);
    EXPECT_EQ(broker->GetDescriptions(), (std::vector<std::wstring>{L"Bid", L"Ask"}));
    EXPECT_EQ(broker->GetField(2), nullptr);
    // The later trader list replaces the earlier one.
    EXPECT_EQ(m_layout.GetFieldList(CWizardLayout::kTraderFields)->GetDescriptions(),
              std::vector<std::wstring>{L"later list"});
    // Only the first "<FieldTypes>" is used.
    EXPECT_EQ(m_layout.GetFieldList(CWizardLayout::kOstraTraderFields), nullptr);
    EXPECT_NE(m_layout.GetSheetSettings(), nullptr);
    EXPECT_EQ(m_layout.GetAttributeOptions(), nullptr);
}

TEST_F(LayoutModel, FieldItemKindsAndMerging)
{
    LoadItem({L"<Value Type=\"Text\"/>", L"<Value Text=\"Bid & <Ask>\"/>", L"<Value MergeOption=\"MergeAllRows\"/>"});
    ASSERT_NE(dynamic_cast<const CPersistantTextFieldItem*>(Item().GetBaseItem()), nullptr);
    EXPECT_EQ(dynamic_cast<const CPersistantTextFieldItem*>(Item().GetBaseItem())->GetText(), L"Bid & <Ask>");
    EXPECT_EQ(Item().GetMergeOption(), CPersistantFieldItem::kMergeAllRows);

    // An unregistered kind keeps no content; its style and merging stay.
    LoadItem({L"<Value Type=\"Sparkline\"/>", L"<Value MergeOption=\"MergeWithLeftCell\"/>", L"<Style>",
              L"<Value Id=\"S\"/>", L"</Style>"});
    EXPECT_EQ(Item().GetBaseItem(), nullptr);
    EXPECT_EQ(Item().GetMergeOption(), CPersistantFieldItem::kMergeWithLeftCell);
    ASSERT_NE(Item().GetStyle(), nullptr);
    EXPECT_EQ(Item().GetStyle()->GetId(), L"S");
    EXPECT_FALSE(Item().GetStyle()->IsNamed());

    // "Type" given twice keeps the later keyword; keywords are exact.
    LoadItem({L"<Value Type=\"Text\"/>", L"<Value Type=\"AskPrice\"/>", L"<Value Id=\"13\"/>",
              L"<Value MergeOption=\"mergeallrows\"/>"});
    ASSERT_NE(InterestItem(), nullptr);
    EXPECT_EQ(InterestItem()->GetKind(), CPersistantInterestFieldItem::kAskPrice);
    EXPECT_EQ(InterestItem()->GetFieldNumber(), 13);
    EXPECT_EQ(Item().GetMergeOption(), CPersistantFieldItem::kNoMerge);

    LoadItem({L"<Value Type=\"CollapseAll\"/>"});
    ASSERT_NE(dynamic_cast<const CPersistentCollapseAllFieldItem*>(Item().GetBaseItem()), nullptr);
    EXPECT_EQ(dynamic_cast<const CPersistentCollapseAllFieldItem*>(Item().GetBaseItem())->GetPictureId(), -1);
}

TEST_F(LayoutModel, InterestItemValues)
{
    struct Case
    {
        const wchar_t* type;
        const wchar_t* options; // null: no value
        const wchar_t* mask;
        bool mergeOwn, partial, exclude;
        int32_t expectedMask;
    };
    const Case cases[] = {
        {L"BidPriceAgg", L"ExcludeOwnPrices", L"First", false, false, true, 1},
        {L"AskPriceAgg", L"None", L"Second", false, false, false, 2},
        {L"AskPriceAgg", L"MergeOwnPricesWithTradable,PartialOwnPriceColouring", L"second", true, true, false, 0},
        {L"BidPriceAgg", L"PartialOwnPriceColouring", nullptr, false, true, false, 0},
        {L"BidPriceAgg", L"ExcludeOwnPrices,MergeOwnPricesWithTradable", nullptr, true, false, false, 0},
        {L"BidPriceAgg", L"excludeownprices", nullptr, false, false, false, 0},
        // Plain price and details items do not read the options.
        {L"BidPrice", L"MergeOwnPricesWithTradable,PartialOwnPriceColouring", nullptr, false, false, false, 0},
        {L"InstDetails", L"ExcludeOwnPrices", nullptr, false, false, false, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<std::wstring> values{std::wstring(L"<Value Type=\"") + c.type + L"\"/>", L"<Value Id=\" -7x\"/>"};
        if (c.options)
            values.push_back(std::wstring(L"<Value AggregateInterestOptions=\"") + c.options + L"\"/>");
        if (c.mask)
            values.push_back(std::wstring(L"<Value SequenceItemMask=\"") + c.mask + L"\"/>");
        LoadItem(values);
        const CPersistantInterestFieldItem* item = InterestItem();
        ASSERT_NE(item, nullptr) << platform::ToUtf8(c.type);
        EXPECT_EQ(item->GetFieldNumber(), -7);
        EXPECT_EQ(item->GetMergeOwnPricesWithTradable(), c.mergeOwn) << platform::ToUtf8(c.options);
        EXPECT_EQ(item->GetPartialOwnPriceColouring(), c.partial) << platform::ToUtf8(c.options);
        EXPECT_EQ(item->GetExcludeOwnPrices(), c.exclude) << platform::ToUtf8(c.options);
        EXPECT_EQ(item->GetSequenceItemMask(), c.expectedMask);
    }
}

TEST_F(LayoutModel, CollapseRows)
{
    struct Case
    {
        const wchar_t* rows; // null: no value
        uint32_t collapsed;  // over an item of four rows
    };
    const Case cases[] = {{nullptr, 3}, {L"-1", 3}, {L"2", 2}, {L"4294967295", 3}, {L"99999999999", 3}, {L"x", 0}};
    for (const Case& c : cases)
    {
        std::vector<std::wstring> values{L"<Value Type=\"Collapse\"/>", L"<Value IconId=\"12\"/>"};
        if (c.rows)
            values.push_back(std::wstring(L"<Value RowsToCollapse=\"") + c.rows + L"\"/>");
        LoadItem(values);
        const auto* item = dynamic_cast<const CPersistantCollapseFieldItem*>(Item().GetBaseItem());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetPictureId(), 12);
        EXPECT_EQ(item->GetRowsToCollapse(4), c.collapsed) << (c.rows ? platform::ToUtf8(c.rows) : "absent");
    }
}

TEST_F(LayoutModel, NamedStylesRowHeadersAndInvalidCombination)
{
    Load({L"<SheetSettings>",
          L"<Style>", L"<Value Id=\"A\"/>", L"<Value BackColour=\"1;2;3\"/>", L"</Style>",
          L"<Style>", L"<Value Id=\"A\"/>", L"<Value BackColour=\"9;9;9\"/>", L"</Style>",
          L"<Style>", L"<Value Id=\"\"/>", L"</Style>",
          L"<Style>", L"</Style>",
          L"<BorderStyle>", L"<Value Id=\"Thin\"/>", L"<Value Width=\"2\"/>", L"</BorderStyle>",
          L"<BorderStyle>", L"<Value Id=\"Thin\"/>", L"<Value Width=\"5\"/>", L"</BorderStyle>",
          L"<BorderStyle>", L"<Value Width=\"3\"/>", L"</BorderStyle>",
          L"<RowHeaders>", L"<SequencesAcross>", L"<Field>", L"<Value Width=\"1\"/>", L"</Field>",
          L"</SequencesAcross>", L"</RowHeaders>",
          L"<RowHeaders>", L"<SequencesDown>", L"<Field>", L"<Value Width=\"2\"/>", L"</Field>", L"<Field>",
          L"<Value Width=\"3\"/>", L"</Field>", L"</SequencesDown>", L"<SequencesAcross>", L"</SequencesAcross>",
          L"</RowHeaders>",
          L"<InvalidInstrumentCombination>", L"<Style>", L"<Value Id=\"first\"/>", L"</Style>", L"<Style>",
          L"<Value Id=\"second\"/>", L"</Style>", L"</InvalidInstrumentCombination>",
          L"<InvalidInstrumentCombination>", L"</InvalidInstrumentCombination>",
          L"</SheetSettings>"});
    const CSheetSettings* settings = m_layout.GetSheetSettings();
    ASSERT_NE(settings, nullptr);
    // The first style of an Id stays; styles without an Id are dropped.
    ASSERT_NE(settings->FindStyle(L"A"), nullptr);
    EXPECT_EQ(settings->FindStyle(L"A")->GetBackColour(), 0x030201u);
    EXPECT_TRUE(settings->FindStyle(L"A")->IsNamed());
    EXPECT_EQ(settings->FindStyle(L""), nullptr);
    ASSERT_NE(settings->FindBorderStyle(L"Thin"), nullptr);
    EXPECT_EQ(settings->FindBorderStyle(L"Thin")->GetPenWidth(), 2);
    EXPECT_EQ(settings->FindBorderStyle(L"a"), nullptr);
    // The later row headers replace the earlier; the first "<Field>" counts.
    ASSERT_NE(settings->GetRowHeaders(), nullptr);
    EXPECT_EQ(settings->GetRowHeaders()->GetAcrossField(), nullptr);
    ASSERT_NE(settings->GetRowHeaders()->GetDownField(), nullptr);
    EXPECT_EQ(settings->GetRowHeaders()->GetDownField()->GetWidth(), 2);
    // The first style of the element, kept when a later element has none.
    ASSERT_NE(settings->GetInvalidCombinationStyle(), nullptr);
    EXPECT_EQ(settings->GetInvalidCombinationStyle()->GetId(), L"first");
    EXPECT_FALSE(settings->GetInvalidCombinationStyle()->IsNamed());
}

TEST_F(LayoutModel, AttributeTemplateMakesColumns)
{
    Load({L"<SheetSettings>", L"<Attributes>", L"<Field>", L"<Value Width=\"40\"/>", L"<Header>", L"<FieldItem>",
          L"<Value Type=\"Text\"/>", L"</FieldItem>", L"</Header>", L"<FieldItem>", L"<Value Type=\"Text\"/>",
          L"<Value MergeOption=\"MergeAllRows\"/>", L"</FieldItem>", L"</Field>", L"</Attributes>",
          L"<Attributes>", L"</Attributes>", L"</SheetSettings>"});
    const CPersistantAttributeOptions* options = m_layout.GetAttributeOptions();
    ASSERT_NE(options, nullptr);
    for (const int side : {0, 1})
    {
        const auto field = options->MakeAttributeField(L"Colour", side, 42);
        EXPECT_EQ(field->GetWidth(), 40);
        const auto* text =
            dynamic_cast<const CPersistantTextFieldItem*>(field->GetHeader()->GetItem()->GetBaseItem());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), L"Colour");
        const auto* price = dynamic_cast<const CPersistantInterestFieldItem*>(field->GetItem()->GetBaseItem());
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->GetKind(), side == 0 ? CPersistantInterestFieldItem::kBidPrice
                                              : CPersistantInterestFieldItem::kAskPrice);
        EXPECT_EQ(price->GetFieldNumber(), 42);
        EXPECT_EQ(field->GetItem()->GetMergeOption(), CPersistantFieldItem::kMergeAllRows);
    }
}

TEST_F(LayoutModel, MissingAttributeMessages)
{
    const auto messageOf = [](const auto& make) {
        try
        {
            make();
        }
        catch (const XMissingAttribute& e)
        {
            return std::wstring(e.GetMessage());
        }
        return std::wstring(L"no error");
    };
    // An attributes element without a field fails the layout's load.
    EXPECT_EQ(messageOf([&] {
                  Load({L"<SheetSettings>", L"<Attributes>", L"<Value Width=\"1\"/>", L"</Attributes>",
                        L"</SheetSettings>"});
              }),
              L"The attribute ( <Field> )Is missing from the attribute (<Attribute>).");
    EXPECT_THROW(Load({L"<SheetSettings>", L"<Attributes>", L"</Attributes>", L"</SheetSettings>"}),
                 XInvalidXMLFormat);

    // A template that lacks parts loads, and fails when a column is made.
    struct Case
    {
        std::vector<std::wstring> field;
        const wchar_t* message;
    };
    const Case cases[] = {
        {{L"<FieldItem>", L"</FieldItem>"}, L"The attribute ( <Header> )Is missing from the attribute (<Field>)."},
        {{L"<Header>", L"</Header>", L"<FieldItem>", L"</FieldItem>"},
         L"The attribute ( <FieldItem> )Is missing from the attribute (<Header>)."},
        {{L"<Header>", L"<FieldItem>", L"</FieldItem>", L"</Header>"},
         L"The attribute ( <FieldItem> )Is missing from the attribute (<Field>)."},
    };
    for (const Case& c : cases)
    {
        std::vector<std::wstring> lines{L"<SheetSettings>", L"<Attributes>", L"<Field>"};
        lines.insert(lines.end(), c.field.begin(), c.field.end());
        lines.insert(lines.end(), {L"</Field>", L"</Attributes>", L"</SheetSettings>"});
        Load(lines);
        ASSERT_NE(m_layout.GetAttributeOptions(), nullptr);
        EXPECT_EQ(messageOf([&] { m_layout.GetAttributeOptions()->MakeAttributeField(L"a", 0, 1); }), c.message);
    }
}

TEST_F(LayoutModel, FieldListFromAFieldElementStartsWithIt)
{
    m_manager = EmptyLayoutManager();
    ASSERT_TRUE(ReadLayoutBytes(LayoutBytes({L"x", L"<Field>", L"<Value Description=\"own\"/>", L"<Field>",
                                             L"<Value Description=\"child\"/>", L"</Field>", L"</Field>"}),
                                *m_manager));
    const CPersistantFieldList list(*m_manager->GetSection(0));
    EXPECT_EQ(list.GetDescriptions(), (std::vector<std::wstring>{L"own", L"child"}));
}

TEST_F(LayoutModel, KindRegistryKeepsTheFirstFactory)
{
    FieldItemKindRegistry& registry = FieldItemKindRegistry::Instance();
    EXPECT_FALSE(registry.Register(L"Text", [](const CPersistableDetails&) { return nullptr; }));
    CPersistableDetails details(L"<FieldItem>");
    details.SetString(L"Text", L"kept");
    EXPECT_NE(dynamic_cast<CPersistantTextFieldItem*>(registry.Make(L"Text", details).get()), nullptr);
    EXPECT_EQ(registry.Make(L"text", details), nullptr);
}
