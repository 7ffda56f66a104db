// The market depth window's columns: the two views' lists, their shared
// details and persistence, the field lists, the chooser, and how the columns
// are laid onto the grid.

#include "trading/orderbook/MarketDepthColumnManager.h"

#include "grid/workbook/GridSheet.h"
#include "platform/gui/GXGridPrinter.h"
#include "platform/gui/GXGridView.h"
#include "packages/BPFAssociation.h"
#include "packages/StaticDataLists.h"
#include "pricefmt/DataTypeDefString.h"
#include "settings/AppearanceSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/PersistableValue.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
using CDepthColumns = CMarketDepthColumnManager;
using CDepthDetails = CMarketDepthColumnManager::CColumnDetails;

CMarketDepthColumnKey DepthKey(std::optional<int32_t> interest, int32_t field, std::optional<int32_t> side,
                               std::optional<std::wstring> stringId = std::nullopt)
{
    return CMarketDepthColumnKey{interest, field, side, std::move(stringId)};
}

// Measures every character 7 pixels wide.
class SevenPixelMeasurer : public gridmodel::IGXTextMeasurer
{
public:
    std::pair<int32_t, int32_t> MeasureText(const std::wstring& text, const gridmodel::CGXFont&) const override
    {
        return {static_cast<int32_t>(7 * text.size()), 16};
    }
};

// Answers the chooser: ticks the items whose texts it is given (or leaves
// the ticks) and confirms, or cancels; notes the texts it was shown.
class DepthChooserAnswer : public ICheckListChooser
{
public:
    bool Choose(const std::wstring& title, const std::vector<CCheckListItem*>& items) override
    {
        shownTitle = title;
        shown.clear();
        for (CCheckListItem* item : items)
            shown.push_back(item->GetText());
        if (!confirm)
            return false;
        for (CCheckListItem* item : items)
        {
            if (tick)
                item->SetChecked(tick(item->GetText()));
            item->Apply();
        }
        return true;
    }

    bool confirm = true;
    std::function<bool(const std::wstring&)> tick;
    std::wstring shownTitle;
    std::vector<std::wstring> shown;
};

// A prices or aggregated object that names its fields "F<field>".
class DepthTitledObject : public IMarketDepthPricesObject
{
public:
    explicit DepthTitledObject(int32_t type) : m_type(type) {}
    int32_t GetInterestType() const override { return m_type; }
    const CBidAskFieldsList& GetBidAskFields() const override { return fields; }
    CAliasBundle GetFieldNames(CFieldNames& names) const override
    {
        for (int32_t field = 0; field < 60; ++field)
            names.emplace_back(field, L"F" + std::to_wstring(field));
        return CAliasBundle();
    }
    void SetFieldList(const CBidAskFieldsList& list) override
    {
        fields = list;
        ++fieldListsSet;
    }

    CBidAskFieldsList fields;
    int fieldListsSet = 0;

private:
    int32_t m_type;
};

class DepthWindowStandIn : public IMarketDepthColumnWindow
{
public:
    DepthWindowStandIn() { grid.SetTextMeasurer(&measurer); }

    EViewMode GetViewMode() const override { return mode; }
    CInstLocator GetInstLocator() const override { return tradingtest::kInstrument; }
    gridmodel::CGXGridCore* GetGridView() override { return withGrid ? (printedView ? printedView : &grid) : nullptr; }
    CGridSheet* GetSheet() override { return sheet; }
    const CAppearanceSettings& GetAppearanceSettings() const override { return appearance; }
    ICheckListChooser& GetColumnChooser() override { return chooser; }

    EViewMode mode = PricesView;
    bool withGrid = true;
    SevenPixelMeasurer measurer;
    gridmodel::CGXGridCore grid;
    // A window's own grid view in place of the plain grid.
    gridmodel::CGXGridCore* printedView = nullptr;
    CGridSheet* sheet = nullptr;
    CAppearanceSettings appearance;
    DepthChooserAnswer chooser;
};

// The fields shown left to right in the current view.
std::vector<std::pair<int32_t, int32_t>> ShownFields(const CDepthColumns& columns)
{
    std::vector<std::pair<int32_t, int32_t>> shown;
    for (const CMarketDepthColumnKey& key : columns.GetCurrentColumns())
        if (columns.GetColumnDetails(key).IsShown())
            shown.emplace_back(key.field, key.side.value_or(0));
    return shown;
}

struct DepthWithoutSession : testing::Test, testsupport::SessionCollectionWiring<>
{
    DepthWindowStandIn window;
    CDepthColumns columns{window, m_sessions};
};
}

TEST_F(DepthWithoutSession, BothViewsHaveTheirFixedColumnsAndDefaultVisibility)
{
    EXPECT_EQ(columns.GetPricesColumns().size(), 53u);
    EXPECT_EQ(columns.GetAggregatedColumns().size(), 11u);
    EXPECT_EQ(columns.GetPricesColumns().front(), DepthKey(std::nullopt, 0, std::nullopt));
    EXPECT_EQ(columns.GetPricesColumns()[1], DepthKey(105, 17, 1));
    EXPECT_EQ(columns.GetPricesColumns().back(), DepthKey(105, 17, 2));

    using CShown = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(ShownFields(columns), (CShown{{0, 0}, {1, 1}, {39, 1}, {20, 1}, {37, 1}, {6, 1},
                                            {6, 2}, {37, 2}, {20, 2}, {39, 2}, {1, 2}}));
    EXPECT_EQ(columns.GetColumnDetails(columns.GetPricesColumns().front()), CDepthDetails(true, 2500));
    window.mode = IMarketDepthColumnWindow::AggregatedView;
    EXPECT_EQ(ShownFields(columns), (CShown{{0, 0}, {9, 1}, {3, 1}, {2, 1}, {2, 2}, {3, 2}, {9, 2}}));
    // Outside the two views no column is reached by position.
    window.mode = IMarketDepthColumnWindow::OtherView;
    columns.SetColumnDetailsAt(0, CDepthDetails(false, 1));
    EXPECT_EQ(columns.GetColumnDetailsAt(0), CDepthDetails());
    EXPECT_EQ(columns.GetColumnDetails(DepthKey(std::nullopt, 0, std::nullopt)), CDepthDetails(true, 2500));
}

TEST(MarketDepthColumnKeyTest, KeyTextsAndOrder)
{
    struct TextCase
    {
        CMarketDepthColumnKey key;
        const wchar_t* text;
    };
    for (const TextCase& c : {TextCase{DepthKey(std::nullopt, 0, std::nullopt), L":Field-0"},
                              TextCase{DepthKey(105, 6, 1), L"Interest-105:Field-6:Side-1"},
                              TextCase{DepthKey(110, 9, std::nullopt), L"Interest-110:Field-9"},
                              TextCase{DepthKey(105, 1002, 2, L"Venue:Desk"), L"Interest-105:Field-1002:Side-2:StringID-Venue:Desk"},
                              TextCase{DepthKey(-1, -20000, -3), L"Interest--1:Field--20000:Side--3"}})
        EXPECT_EQ(c.key.GetKeyText(), c.text);

    // Absent before present, member by member; names by UTF-16 units (a
    // character beyond the basic plane sorts before U+FF01).
    const std::vector<CMarketDepthColumnKey> ascending = {
        DepthKey(std::nullopt, 0, std::nullopt),
        DepthKey(std::nullopt, 1, std::nullopt),
        DepthKey(105, 0, std::nullopt),
        DepthKey(105, 0, 1),
        DepthKey(105, 0, 1, L""),
        DepthKey(105, 0, 1, L"A"),
        DepthKey(105, 0, 1, L"AB"),
        DepthKey(105, 0, 1, std::wstring(1, static_cast<wchar_t>(0x1F600))),
        DepthKey(105, 0, 1, L"\xFF01"),
        DepthKey(105, 0, 2),
        DepthKey(110, -1, std::nullopt),
    };
    for (size_t i = 0; i < ascending.size(); ++i)
        for (size_t j = 0; j < ascending.size(); ++j)
            EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
}

TEST_F(DepthWithoutSession, AggregatedPriceColumnsShareTheirDetailsWithThePricesView)
{
    struct ShareCase
    {
        CMarketDepthColumnKey aggregated;
        std::optional<CMarketDepthColumnKey> prices;
    };
    for (const ShareCase& c : {ShareCase{DepthKey(110, 2, 1), DepthKey(105, 6, 1)},
                               ShareCase{DepthKey(110, 4, 2), DepthKey(105, 26, 2)},
                               ShareCase{DepthKey(110, 5, 1), DepthKey(105, 27, 1)},
                               ShareCase{DepthKey(110, 9, 2), DepthKey(105, 39, 2)},
                               ShareCase{DepthKey(110, 3, 1), std::nullopt},
                               ShareCase{DepthKey(110, 2, std::nullopt), std::nullopt}})
    {
        const CDepthDetails before = columns.GetColumnDetails(c.aggregated);
        columns.SetColumnDetails(c.aggregated, CDepthDetails(!before.IsShown(), 7777));
        EXPECT_EQ(columns.HasColumnDetails(c.aggregated), true);
        if (c.prices)
            EXPECT_EQ(columns.GetColumnDetails(*c.prices), CDepthDetails(!before.IsShown(), 7777))
                << c.aggregated.GetKeyText();
        else
            EXPECT_EQ(CDepthColumns::GetDetailsKey(c.aggregated), c.aggregated);
    }
}

TEST_F(DepthWithoutSession, DetailsAreSavedByKeyTextAndLoadedOnlyFromValuesOfTheirSize)
{
    const CMarketDepthColumnKey price = DepthKey(105, 6, 1);
    const CMarketDepthColumnKey lots = DepthKey(105, 7, 1);
    columns.SetColumnDetails(price, CDepthDetails(true, 0x01020304));
    CPersistableDetails saved(L"MarketDepthColumnManager");
    columns.Save(saved);
    // Every column of both lists, the row numbers once per list.
    EXPECT_EQ(saved.GetChildCount(), 64u);
    const CPersistableDetails* priceChild = saved.FindChild(L"Interest-105:Field-6:Side-1");
    ASSERT_NE(priceChild, nullptr);
    EXPECT_EQ(priceChild->FindValue(L"ColumnWidth")->GetBytes(), (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(priceChild->FindValue(L"ColumnShown")->GetBytes(), (std::vector<uint8_t>{1}));
    // The aggregated price column writes its shared details under its own key.
    ASSERT_NE(saved.FindChild(L"Interest-110:Field-2:Side-1"), nullptr);
    EXPECT_EQ(saved.FindChild(L"Interest-110:Field-2:Side-1")->FindValue(L"ColumnWidth")->GetBytes(),
              (std::vector<uint8_t>{4, 3, 2, 1}));

    // Values of the wrong size, and a column without a record.
    saved.FindChild(L"Interest-105:Field-1:Side-1")->SetBinary(L"ColumnWidth", "\x10\x00", 2);
    saved.FindChild(L"Interest-105:Field-37:Side-1")->SetBinary(L"ColumnShown", "\x01\x01\x01\x01", 4);
    saved.RemoveChild(L"Interest-105:Field-20:Side-1");
    saved.AddChild(std::make_unique<CPersistableDetails>(L"Interest-105:Field-1000:Side-1:StringID-Gone"));

    DepthWindowStandIn otherWindow;
    CDepthColumns loaded(otherWindow, m_sessions);
    loaded.SetColumnDetails(DepthKey(105, 20, 1), CDepthDetails(true, 4000));
    loaded.Load(saved);
    EXPECT_EQ(loaded.GetColumnDetails(price), CDepthDetails(true, 0x01020304));
    EXPECT_EQ(loaded.GetColumnDetails(lots), CDepthDetails(false, 5000));
    EXPECT_EQ(loaded.GetColumnDetails(DepthKey(105, 1, 1)), CDepthDetails(true, 0));
    EXPECT_EQ(loaded.GetColumnDetails(DepthKey(105, 37, 1)), CDepthDetails(false, 5000));
    EXPECT_EQ(loaded.GetColumnDetails(DepthKey(105, 20, 1)), CDepthDetails(false, 5000));
    EXPECT_FALSE(loaded.HasColumnDetails(DepthKey(105, 1000, 1, L"Gone")));
}

TEST_F(DepthWithoutSession, TheChoosersPairsStayTogetherInOneOrderEveryTime)
{
    struct Item
    {
        CMarketDepthColumnKey key;
        const wchar_t* text;
    };
    // The pair's texts bracket "Gamma": by text alone the order would be
    // cyclic (Alpha < Gamma < Mu, and the pair's buy side before its sell
    // side).
    const std::vector<Item> given = {
        {DepthKey(105, 14, 2), L"Alpha"}, {DepthKey(105, 15, 1), L"Gamma"},
        {DepthKey(105, 14, 1), L"Mu"},    {DepthKey(std::nullopt, 0, std::nullopt), L"Row Numbers"},
        {DepthKey(105, 7, 1), L"Beta"},   {DepthKey(105, 7, 2), L"Zeta"},
        {DepthKey(105, 1000, 1, L"Ref"), L"Ref (Bid)"},
    };
    const std::vector<std::wstring> expected = {L"Row Numbers", L"Beta", L"Zeta", L"Gamma", L"Mu", L"Alpha",
                                                L"Ref (Bid)"};
    for (int round = 0; round < 2; ++round)
    {
        std::vector<std::unique_ptr<CDepthColumns::CColumnCheckItem>> owned;
        std::vector<CDepthColumns::CColumnCheckItem*> items;
        for (size_t i = 0; i < given.size(); ++i)
        {
            const Item& item = given[round == 0 ? i : given.size() - 1 - i];
            owned.push_back(std::make_unique<CDepthColumns::CColumnCheckItem>(
                false, item.key, item.text, columns));
            items.push_back(owned.back().get());
        }
        CDepthColumns::SortCheckItems(items);
        std::vector<std::wstring> texts;
        for (const auto* item : items)
            texts.push_back(item->GetText());
        EXPECT_EQ(texts, expected) << "round " << round;
    }
}

TEST_F(DepthWithoutSession, TheChooserShowsAndAppliesTheCurrentColumns)
{
    DepthTitledObject prices(105);
    columns.SetPricesInterest(&prices);
    // Confirmed: the ticks become the columns' visibility, widths stay.
    columns.SetColumnDetails(DepthKey(105, 7, 1), CDepthDetails(false, 3000));
    const auto& list = columns.GetCurrentColumns();
    const std::wstring bidQuantity =
        columns.GetLongTitleAt(std::find(list.begin(), list.end(), DepthKey(105, 7, 1)) - list.begin());
    const std::wstring askQuantity =
        columns.GetLongTitleAt(std::find(list.begin(), list.end(), DepthKey(105, 7, 2)) - list.begin());
    window.chooser.tick = [&](const std::wstring& text) { return text == bidQuantity || text == askQuantity; };
    EXPECT_TRUE(columns.DoColumnSelectionDlg());
    EXPECT_EQ(window.chooser.shownTitle, L"Select Columns");
    ASSERT_EQ(window.chooser.shown.size(), 53u);
    EXPECT_EQ(window.chooser.shown.front(), L"Row Numbers");
    EXPECT_EQ(std::count(window.chooser.shown.begin(), window.chooser.shown.end(), bidQuantity), 1);
    EXPECT_EQ(columns.GetColumnDetails(DepthKey(105, 7, 1)), CDepthDetails(true, 3000));
    EXPECT_TRUE(columns.GetColumnDetails(DepthKey(105, 7, 2)).IsShown());
    EXPECT_FALSE(columns.GetColumnDetails(DepthKey(105, 6, 1)).IsShown());
    EXPECT_FALSE(columns.GetColumnDetails(DepthKey(std::nullopt, 0, std::nullopt)).IsShown());

    // Cancelled: nothing changes.
    window.chooser.confirm = false;
    window.chooser.tick = [](const std::wstring&) { return true; };
    EXPECT_FALSE(columns.DoColumnSelectionDlg());
    EXPECT_FALSE(columns.GetColumnDetails(DepthKey(105, 6, 1)).IsShown());
    EXPECT_THROW(columns.GetLongTitleAt(53), std::out_of_range);
}

TEST_F(DepthWithoutSession, ColumnsAreLaidOutInThousandthsOfTheAverageCharacterWidth)
{
    // Average 7 pixels: 1000 / 7 = 142 units a pixel.
    EXPECT_EQ(window.grid.GetAverageCharWidth(), 7);
    columns.SetColumnDetails(DepthKey(105, 1, 1), CDepthDetails(true, 0));
    columns.SetColumnDetails(DepthKey(105, 39, 1), CDepthDetails(true, 1000));
    columns.SetColumnDetails(DepthKey(105, 20, 1), CDepthDetails(false, 9000));
    const std::vector<int32_t> widths = columns.ComputeColumnWidths();
    ASSERT_EQ(widths.size(), 53u);
    const auto at = [&](const CMarketDepthColumnKey& key) {
        const auto& list = columns.GetCurrentColumns();
        return static_cast<size_t>(std::find(list.begin(), list.end(), key) - list.begin());
    };
    EXPECT_EQ(widths[0], 17);
    EXPECT_EQ(widths[at(DepthKey(105, 6, 1))], 35);
    EXPECT_EQ(widths[at(DepthKey(105, 1, 1))], 10);
    EXPECT_EQ(widths[at(DepthKey(105, 39, 1))], 10);
    EXPECT_EQ(widths[at(DepthKey(105, 20, 1))], 0);
    EXPECT_EQ(widths[at(DepthKey(105, 7, 1))], 0);

    columns.ApplyColumnLayout(window.grid);
    EXPECT_EQ(window.grid.GetColCount(), 52u);
    EXPECT_TRUE(window.grid.IsColHidden(static_cast<gridmodel::ROWCOL>(at(DepthKey(105, 20, 1)))));
    EXPECT_FALSE(window.grid.IsColHidden(static_cast<gridmodel::ROWCOL>(at(DepthKey(105, 6, 1)))));
    EXPECT_EQ(window.grid.GetColWidth(static_cast<gridmodel::ROWCOL>(at(DepthKey(105, 6, 1)))), 35);
    EXPECT_EQ(window.grid.GetColWidth(0), 17);

    window.withGrid = false;
    EXPECT_TRUE(columns.ComputeColumnWidths().empty());
}

TEST_F(DepthWithoutSession, HeadersAndColoursOfTheGrid)
{
    DepthTitledObject aggregated(110);
    columns.SetAggregatedInterest(&aggregated);
    window.mode = IMarketDepthColumnWindow::AggregatedView;
    window.grid.SetRowCount(5, gridmodel::kUpdateNone);
    columns.ApplyColumnLayout(window.grid);
    columns.ApplyColumnTitles(window.grid);
    const std::vector<std::wstring> titles = columns.GetShortTitles();
    ASSERT_EQ(titles.size(), 11u);
    gridmodel::CGXStyle header;
    EXPECT_FALSE(window.grid.GetStyleRowCol(0, 0, header));
    for (gridmodel::ROWCOL col = 1; col < 11; ++col)
    {
        gridmodel::CGXStyle style;
        ASSERT_TRUE(window.grid.GetStyleRowCol(0, col, style));
        EXPECT_EQ(style.GetValue(), titles[col]);
        EXPECT_EQ(style.GetHorizontalAlignment(), gridmodel::GXHorizontalAlignment::centre);
        EXPECT_TRUE(style.GetWrapText());
    }

    // Without configured colours every column is the same grey; the buy
    // colour, once set, goes behind the buy side's price parts only.
    window.appearance.SetBuyBackColour(true, RGB(10, 20, 30));
    columns.ApplyColumnColours(window.grid);
    const auto interiorOf = [&](gridmodel::ROWCOL row, gridmodel::ROWCOL col) {
        return window.grid.LookupStyleRowCol(row, col).GetInterior().GetColour();
    };
    // Aggregated columns: 9, 3, 2, 5, 4 bid, then 5, 4, 2, 3, 9 ask.
    EXPECT_EQ(interiorOf(1, 1), RGB(245, 245, 245));
    EXPECT_EQ(interiorOf(1, 3), RGB(10, 20, 30));
    EXPECT_EQ(interiorOf(1, 5), RGB(10, 20, 30));
    EXPECT_EQ(interiorOf(1, 6), RGB(245, 245, 245));
    EXPECT_EQ(interiorOf(1, 8), RGB(245, 245, 245));
    EXPECT_EQ(interiorOf(2, 8), RGB(255, 255, 255));
    EXPECT_EQ(interiorOf(4, 1), RGB(255, 255, 255));
    EXPECT_EQ(interiorOf(3, 1), RGB(245, 245, 245));
}

TEST_F(DepthWithoutSession, AColumnHiddenInTheGridStaysHiddenAfterSaveAndReload)
{
    columns.ApplyColumnLayout(window.grid);
    const auto& list = columns.GetCurrentColumns();
    const auto price = static_cast<gridmodel::ROWCOL>(
        std::find(list.begin(), list.end(), DepthKey(105, 6, 1)) - list.begin());
    const auto lots = static_cast<gridmodel::ROWCOL>(
        std::find(list.begin(), list.end(), DepthKey(105, 7, 2)) - list.begin());

    window.grid.HideCols(price, price);
    columns.RecordColumnWidth(price);
    // A hidden column dragged open: shown, at the dragged width.
    window.grid.HideCols(lots, lots, false);
    window.grid.SetColWidth(lots, lots, 50);
    columns.RecordColumnWidth(lots);
    // A column at the grid's default width is left as it is.
    columns.RecordColumnWidth(1);
    EXPECT_EQ(columns.GetColumnDetailsAt(1), CDepthDetails(false, 5000));

    CPersistableDetails saved(L"MarketDepthColumnManager");
    columns.Save(saved);
    DepthWindowStandIn otherWindow;
    CDepthColumns reloaded(otherWindow, m_sessions);
    reloaded.Load(saved);
    EXPECT_EQ(reloaded.GetColumnDetails(DepthKey(105, 6, 1)), CDepthDetails(false, 5000));
    EXPECT_EQ(reloaded.GetColumnDetails(DepthKey(110, 2, 1)), CDepthDetails(false, 5000));
    EXPECT_EQ(reloaded.GetColumnDetails(DepthKey(105, 7, 2)), CDepthDetails(true, 50 * 142));
    reloaded.ApplyColumnLayout(otherWindow.grid);
    EXPECT_TRUE(otherWindow.grid.IsColHidden(price));
    EXPECT_EQ(otherWindow.grid.GetColWidth(lots), 50);
}

namespace
{
std::unique_ptr<CDataTypeDef> DepthAttribute(const wchar_t* name, int32_t counterparty,
                                             int32_t phase = PhasePrice)
{
    auto definition = std::make_unique<CDataTypeDefString>();
    definition->Label = name;
    definition->SetCounterparty(counterparty);
    definition->SetPhase(phase);
    return definition;
}

CDataTypeDefContainer DepthFormat(int32_t id, std::vector<std::unique_ptr<CDataTypeDef>> definitions)
{
    CDataTypeDefContainer format;
    format.SetFormatId(id);
    for (auto& definition : definitions)
        format.AddDefinition(std::move(definition));
    return format;
}

// Format 3, used by instrument 10: attributes "Ref" (both sides), "Lots"
// (buyer), "Venue:Desk" (common) and a deal term. Format 4 is used too but
// marked to stay out of the depth columns; format 5 is used by nobody.
std::vector<CDataTypeDefContainer> ServedDepthFormats()
{
    std::vector<CDataTypeDefContainer> formats;
    std::vector<std::unique_ptr<CDataTypeDef>> used;
    used.push_back(DepthAttribute(L"Ref", CounterpartyBoth));
    used.push_back(DepthAttribute(L"Lots", CounterpartyBuyer));
    used.push_back(DepthAttribute(L"Venue:Desk", CounterpartyCommon));
    used.push_back(DepthAttribute(L"Settle", CounterpartyCommon, PhaseDeal));
    formats.push_back(DepthFormat(3, std::move(used)));
    std::vector<std::unique_ptr<CDataTypeDef>> excluded;
    excluded.push_back(DepthAttribute(L"Excluded", CounterpartyBoth));
    formats.push_back(DepthFormat(4, std::move(excluded)));
    std::vector<std::unique_ptr<CDataTypeDef>> unused;
    unused.push_back(DepthAttribute(L"Unused", CounterpartyBoth));
    formats.push_back(DepthFormat(5, std::move(unused)));
    return formats;
}

void ServeDepthFormats(staticdatatest::CStaticDataScenario& scenario)
{
    scenario.Answer(L"GET PRICE FORMAT RECORDS", [] {
        auto list = CorePackageTypes::AdoptPackage(new CPriceFormatListPackage());
        for (const CDataTypeDefContainer& format : ServedDepthFormats())
        {
            auto record = std::make_unique<CPriceFormatRecord>();
            record->GetDefinition() = format;
            record->SetValue(format.GetFormatId() == 4 ? 1 : 0);
            list->GetRecords().push_back(std::move(record));
        }
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
    scenario.Answer(L"<3/106>", [] {
        auto list = CorePackageTypes::AdoptPackage(new CBPFAssociationListPackage());
        list->GetRecords().push_back(std::make_unique<CBPFAssociation>(10, 6, 3));
        list->GetRecords().push_back(std::make_unique<CBPFAssociation>(10, 7, 4));
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
}

class DepthWithSession : public tradingtest::TradingSessionFixture
{
protected:
    DepthWithSession() : TradingSessionFixture(ServeDepthFormats)
    {
        // The instrument's own primary format lacks "Venue:Desk" and has its
        // attributes in another order.
        std::vector<std::unique_ptr<CDataTypeDef>> primary;
        primary.push_back(DepthAttribute(L"Lots", CounterpartyBuyer));
        primary.push_back(DepthAttribute(L"Ref", CounterpartyBoth));
        const CDataTypeDefContainer term = DepthFormat(1, {});
        const CDataTypeDefContainer instrumentFormat = DepthFormat(3, std::move(primary));
        SetProperties([&](InstrumentProperties::CRecord& record) {
            record.SectionMask |= InstrumentProperties::InstrumentDefinition;
            record.PriceFormats = propertiestest::FormatsImage(term, instrumentFormat);
        });
    }
};
}

TEST_F(DepthWithSession, AttributeColumnsFrameThePricesViewHiddenAndResolveByName)
{
    DepthWindowStandIn window;
    CDepthColumns columns(window, m_sessions);
    const std::vector<CMarketDepthColumnKey>& prices = columns.GetPricesColumns();
    ASSERT_EQ(prices.size(), 58u);
    const std::vector<CMarketDepthColumnKey> buyAttributes = {
        DepthKey(105, 1000, 1, L"Ref"), DepthKey(105, 1001, 1, L"Lots"), DepthKey(105, 1002, 1, L"Venue:Desk")};
    const std::vector<CMarketDepthColumnKey> sellAttributes = {DepthKey(105, 1002, 2, L"Venue:Desk"),
                                                               DepthKey(105, 1000, 2, L"Ref")};
    EXPECT_EQ(std::vector<CMarketDepthColumnKey>(prices.begin() + 1, prices.begin() + 4), buyAttributes);
    EXPECT_EQ(std::vector<CMarketDepthColumnKey>(prices.end() - 2, prices.end()), sellAttributes);
    for (const auto& key : buyAttributes)
        EXPECT_EQ(columns.GetColumnDetails(key), CDepthDetails(false, 5000));

    // By name in the instrument's primary format; a name it lacks gives an
    // empty field that keeps its place.
    const CBidAskFieldsList list = columns.GetPricesFieldList();
    const std::vector<CBidAskFieldsList::Entry>& fields = list.GetEntries();
    ASSERT_EQ(fields.size(), 57u);
    EXPECT_EQ(fields[0], (CBidAskFieldsList::Entry{1001, 1}));
    EXPECT_EQ(fields[1], (CBidAskFieldsList::Entry{1000, 1}));
    EXPECT_EQ(fields[2], (CBidAskFieldsList::Entry{0, 1}));
    EXPECT_EQ(fields[3], (CBidAskFieldsList::Entry{17, 1}));
    EXPECT_EQ(fields[55], (CBidAskFieldsList::Entry{0, 2}));
    EXPECT_EQ(fields[56], (CBidAskFieldsList::Entry{1001, 2}));

    // Visibility taken from another object's field list: "Ref" is its field
    // 1001, the prices fields by number on any side.
    CBidAskFieldsList source;
    source.AddField(1001, 2);
    source.AddField(7, 1);
    columns.ApplyFieldListVisibility(source, tradingtest::kInstrument);
    EXPECT_TRUE(columns.GetColumnDetails(DepthKey(105, 1000, 1, L"Ref")).IsShown());
    EXPECT_FALSE(columns.GetColumnDetails(DepthKey(105, 1001, 1, L"Lots")).IsShown());
    EXPECT_TRUE(columns.GetColumnDetails(DepthKey(105, 7, 2)).IsShown());
    EXPECT_FALSE(columns.GetColumnDetails(DepthKey(105, 6, 1)).IsShown());
}

TEST_F(DepthWithSession, AnInstrumentPropertiesChangeRebuildsAndLaysOutTheColumns)
{
    DepthWindowStandIn window;
    CGridSheet sheet(0);
    DepthTitledObject prices(105);
    CDepthColumns columns(window, m_sessions);
    columns.SetPricesInterest(&prices);

    // Without a sheet the change is not the window's yet.
    const CZentryInternalNotification changed(kConnector, CZentryInternalNotification::InstrumentPropertiesChanged);
    EXPECT_TRUE(columns.OnInternalNotification(Session(), changed));
    EXPECT_EQ(window.grid.GetColCount(), 0u);

    window.sheet = &sheet;
    window.grid.SetRowCount(4, gridmodel::kUpdateNone);
    window.grid.SetValueRange(gridmodel::CGXRange(1, 1), L"typed");
    ASSERT_TRUE(window.grid.CanUndo());
    EXPECT_TRUE(columns.OnInternalNotification(Session(), changed));
    EXPECT_EQ(window.grid.GetColCount(), 57u);
    for (gridmodel::ROWCOL col : {1u, 2u, 3u, 56u, 57u})
        EXPECT_TRUE(window.grid.IsColHidden(col)) << col;
    EXPECT_FALSE(window.grid.IsColHidden(0));
    EXPECT_EQ(prices.fieldListsSet, 1);
    EXPECT_EQ(prices.fields.GetCount(), 57u);
    EXPECT_EQ(window.grid.LookupStyleRowCol(0, 4).GetValue(), columns.GetShortTitles()[4]);
    EXPECT_FALSE(window.grid.CanUndo());
    EXPECT_FALSE(window.grid.CanRedo());
}

TEST(MarketDepthCellAlignmentTest, CentredAndRightAlignedCellsOfThePriceObjectBecomeLeftAligned)
{
    using gridmodel::GXHorizontalAlignment;
    for (const bool fieldsAlongRows : {false, true})
    {
        SCOPED_TRACE(fieldsAlongRows);
        gridmodel::CGXGridCore grid;
        grid.SetRowCount(10, gridmodel::kUpdateNone);
        grid.SetColCount(10, gridmodel::kUpdateNone);
        // Three fields, two items: rows 2 to 3 and columns 1 to 3, or rows 2
        // to 4 and columns 1 to 2 with the fields along the rows.
        interesttest::FakeInterest object(nullptr, &grid, 2, 1, 3, 2, fieldsAlongRows);
        const gridmodel::ROWCOL lastRow = fieldsAlongRows ? 4 : 3;
        const gridmodel::ROWCOL lastCol = fieldsAlongRows ? 2 : 3;
        const auto align = [&](gridmodel::ROWCOL row, gridmodel::ROWCOL col, GXHorizontalAlignment alignment) {
            gridmodel::CGXStyle style;
            style.SetHorizontalAlignment(alignment).SetValue(L"x");
            grid.SetStyleRange(gridmodel::CGXRange(row, col), &style);
        };
        align(2, 1, GXHorizontalAlignment::centre);
        align(lastRow, lastCol, GXHorizontalAlignment::right);
        align(lastRow, 1, GXHorizontalAlignment::left);
        grid.SetValueRange(gridmodel::CGXRange(2, 2), L"plain");
        align(6, 1, GXHorizontalAlignment::centre);

        CMarketDepthColumnManager::ResetCellAlignment(grid, object);
        const auto alignmentAt = [&](gridmodel::ROWCOL row, gridmodel::ROWCOL col) {
            gridmodel::CGXStyle style;
            grid.GetStyleRowCol(row, col, style);
            return style.GetIncludeHorizontalAlignment() ? std::optional(style.GetHorizontalAlignment())
                                                         : std::nullopt;
        };
        EXPECT_EQ(alignmentAt(2, 1), GXHorizontalAlignment::left);
        EXPECT_EQ(alignmentAt(lastRow, lastCol), GXHorizontalAlignment::left);
        EXPECT_EQ(alignmentAt(lastRow, 1), GXHorizontalAlignment::left);
        EXPECT_EQ(alignmentAt(2, 2), std::nullopt);
        EXPECT_EQ(alignmentAt(6, 1), GXHorizontalAlignment::centre);
        EXPECT_EQ(grid.LookupStyleRowCol(lastRow, lastCol).GetValue(), L"x");
    }
}

namespace
{
// The left edge of each word on the first page of the PDF, in points.
std::map<std::wstring, double> DepthWordLefts(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                   QStringLiteral("1"), path, QStringLiteral("-")});
    std::map<std::wstring, double> lefts;
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return lefts;
    const QString page = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto match = word.globalMatch(page); match.hasNext();)
    {
        const QRegularExpressionMatch found = match.next();
        lefts.emplace(found.captured(2).toStdWString(), found.captured(1).toDouble());
    }
    return lefts;
}
}

TEST_F(DepthWithoutSession, APrintedDepthGridKeepsItsColumnsInProportion)
{
    testsupport::CGuiApplication application;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    gui::CGXGridView view;
    view.SetRowCount(3, gridmodel::kUpdateNone);
    window.printedView = &view;
    window.mode = IMarketDepthColumnWindow::AggregatedView;
    // Shown: row numbers, 9, 3, 2 bid and 2, 3, 9 ask; the bid quantity
    // twice as wide as the others.
    columns.SetColumnDetails(DepthKey(110, 3, 1), CDepthDetails(true, 10000));
    columns.ApplyColumnLayout(view);
    const std::vector<int32_t> widths = columns.ComputeColumnWidths();
    ASSERT_EQ(widths.size(), 11u);
    for (gridmodel::ROWCOL col = 1; col <= 10; ++col)
        view.SetValueRange(gridmodel::CGXRange(1, col), L"cell" + std::to_wstring(col));

    const QString path = folder.filePath(QStringLiteral("depth.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    gui::CGXGridPrinter printing(view);
    ASSERT_EQ(printing.Print(printer), 1);

    const std::map<std::wstring, double> lefts = DepthWordLefts(path);
    // Hidden columns are not printed.
    for (const wchar_t* hidden : {L"cell4", L"cell5", L"cell6", L"cell7"})
        EXPECT_EQ(lefts.count(hidden), 0u) << hidden;
    // The distance from one shown column's text to the next is its column's
    // width, all on one scale.
    const std::vector<gridmodel::ROWCOL> shown = {1, 2, 3, 8, 9, 10};
    for (gridmodel::ROWCOL col : shown)
        ASSERT_EQ(lefts.count(L"cell" + std::to_wstring(col)), 1u) << col;
    const double scale = (lefts.at(L"cell2") - lefts.at(L"cell1")) / widths[1];
    ASSERT_GT(scale, 0.0);
    for (size_t i = 0; i + 1 < shown.size(); ++i)
    {
        const double gap = lefts.at(L"cell" + std::to_wstring(shown[i + 1])) - lefts.at(L"cell" + std::to_wstring(shown[i]));
        EXPECT_NEAR(gap / scale, widths[shown[i]], 1.0) << shown[i];
    }
    EXPECT_EQ(widths[2], 2 * widths[1]);
}
