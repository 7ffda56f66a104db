// The window-side price on screen: the price menu as a popup (an empty
// cell's and a price's), and an order list of price items drawn in their
// colours, with an attribute typed in place.

#include "tests/grid/PriceWindowFixture.h"

#include "tests/staticdata/InstrumentPropertiesTestSupport.h"

#include "grid/objects/PriceItem.h"
#include "grid/objects/PriceMenu.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtWindow.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "pricefmt/DataTypeDefString.h"
#include "records/AttribValsCollection.h"
#include "records/DataField.h"
#include "records/InstrumentPropertiesRecord.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "ui/controls/MenuMgr.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

namespace
{
using namespace pricewindowtest;
using pricestest::CPriceSpec;
using pricestest::kInstrument;
using pricestest::Price;
using Zentry::ServerConnection::CSessionMenu;

using CShownItems = std::vector<std::pair<std::wstring, bool>>;

// Notes the next popup's items (text and enabled), grabs it, and chooses
// the item with the text.
void ChooseWhenShown(const QString& text, CShownItems& shown, const std::string& picture)
{
    QTimer::singleShot(0, [text, &shown, picture] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* choice = nullptr;
        for (QAction* action : menu->actions())
        {
            shown.emplace_back(action->isSeparator() ? L"-" : action->text().toStdWString(), action->isEnabled());
            if (action->text() == text)
                choice = action;
        }
        testsupport::GrabToPng(*menu, picture);
        ASSERT_NE(choice, nullptr);
        menu->setActiveAction(choice);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

class PriceMenuScreenTest : public PriceWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        platform::SetMenuPlatform(&m_menus);
    }
    void TearDown() override
    {
        platform::SetMenuPlatform(nullptr);
        platform::SetResourcePackage(nullptr);
    }
    gui::CQtMenuPlatform m_menus;
    CStandardWindowsMenuManager m_manager;
};

// The scenario's instrument 10 with a price format of two price attributes:
// "Ref" (text) and "Lots" (a whole number).
void AddAttributes(staticdatatest::CStaticDataScenario& scenario)
{
    scenario.Answer(L"GET ALL INSTRUMENT PROPERTIES", [] {
        CDataTypeDefContainer term;
        term.SetFormatId(1);
        CDataTypeDefContainer primary;
        primary.SetFormatId(3);
        auto reference = std::make_unique<CDataTypeDefString>();
        reference->Label = L"Ref";
        primary.AddDefinition(std::move(reference));
        auto lots = std::make_unique<CDataTypeDefInteger>();
        lots->Label = L"Lots";
        lots->MinValue = 1;
        lots->MaxValue = 100;
        primary.AddDefinition(std::move(lots));

        auto command = CorePackageTypes::AdoptPackage(
            new InstrumentProperties::CCommand(L"GET ALL INSTRUMENT PROPERTIES"));
        auto record = std::make_unique<InstrumentProperties::CRecord>();
        record->Locator = CInstLocator(10, 0, 0, 0, 0);
        record->SectionMask = InstrumentProperties::Quantities | InstrumentProperties::Prices |
                              InstrumentProperties::InstrumentDefinition;
        record->QuantityDisplayFormat = {0, 0};
        record->PriceDisplayFormat = {2, 2};
        record->PriceFormats = propertiestest::FormatsImage(term, primary);
        command->Records.push_back(std::move(record));
        command->VersionGuid.Data1 = 78;
        return std::vector<CorePackageTypes::CPackagePtr>{command};
    });
}

class PriceListScreenTest : public PriceWindowFixture
{
protected:
    PriceListScreenTest() : PriceWindowFixture(true, AddAttributes)
    {
        auto& info = m_colours.GetActiveInfo();
        const auto set = [&info](const PriceColourKey& key, COLORREF text, COLORREF background) {
            info.Ensure(key);
            info.SetBaseColours(key, CColourProperties(text, background));
        };
        set(PriceColourKey(PriceColourKey::Firm, PriceColourKey::NonTradable), 0x000000, 0xE0F0FF);
        set(PriceColourKey(PriceColourKey::Firm, PriceColourKey::OrderDealt), kInvalidColour, 0xC0FFC0);
        set(PriceColourKey(PriceColourKey::Firm, PriceColourKey::OrderCancelled), kInvalidColour, 0xC0C0FF);
        m_colours.SetMyPriceColour(0xC00000);
        m_list.PreSubclassWindow();
    }

    std::unique_ptr<CZQRecord> Record(int32_t order, int32_t owner)
    {
        auto record = Price(CPriceSpec{.side = order % 2 ? kBidSide : kAskSide, .price = 100 + order, .order = order,
                                       .company = 6, .instrument = CInstLocator(10, 0, 0, 0, 0)});
        record->SetPriceOwnerId(owner);
        record->SetBrokerCompanyId(1);
        record->SetControlFlag(ZQQ_COUNTERPARTY_OK, false); // not tradable
        const auto& formats =
            RealDatabase().GetInstrumentProperties().GetTree(1).GetPriceFormats(record->GetInstLocator());
        PrcFmt::CAttribValsCollection values(formats, false);
        formats.MakeAllDefaultValues(values);
        record->GetAttributeValuesForChange() = values;
        return record;
    }
    std::shared_ptr<CPriceItem> Item(const CZQRecord& record, int32_t code)
    {
        auto item = std::make_shared<CPriceItem>(m_list, Session(),
                                                 std::make_shared<CPriceCache::COrderState>(record, code),
                                                 CPriceItemServices{m_colours, m_general, m_tools});
        // The order list shows the attribute beside the order's own texts.
        item->SetCell(CFieldName(L"Ref"), L"abc");
        return item;
    }
    // The colour drawn in the middle of a row's cell.
    QColor Drawn(const QImage& image, int row, int column)
    {
        const QRect cell = m_list.visualRect(m_list.Model()->index(row, column));
        return image.pixelColor(m_list.viewport()->mapTo(&m_list, QPoint(cell.left() + 2, cell.center().y())));
    }

    CSortedListCtrl m_list{L"Price Owner", L"Price Owner Action", 0x11};
};

QColor FromColourRef(COLORREF colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}
}

TEST_F(PriceMenuScreenTest, AnEmptyCellsMenuGreysAllButTheWithhold)
{
    for (uint32_t bit : {0x1u, 0x4u, 0x800u})
        Database().permissions.insert({17, bit});
    Database().extendedFlags[17] = 0x3;
    CSessionMenu menu;
    AddInstrumentMenuItems(kInstrument, Session(), menu, false);

    CShownItems shown;
    ChooseWhenShown("Withhold alias28/17", shown, "grid_price_menu_empty_cell");
    uint32_t value = 99;
    EXPECT_EQ(TrackPriceMenu(menu, m_manager, 40, 40, nullptr, value), static_cast<uint32_t>(PriceMenuWithhold));
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(shown, (CShownItems{{L"Investigate alias28/17", false},
                                  {L"View alias28/17 History", false},
                                  {L"-", true},
                                  {L"Firm alias28/17", false},
                                  {L"Withhold alias28/17", true}}));
}

TEST_F(PriceMenuScreenTest, APricesMenuHandsBackTheChosenCommandWithItsOrder)
{
    for (uint32_t bit : {0x1u, 0x2u, 0x800u})
        Database().permissions.insert({17, bit});
    Database().engines[17] = CEngineInstanceRecord(0, CEngineId(1), L"E");
    Database().stateMasks[17] = StateAllowOrderEntry | StateAllowTrading;
    auto record = Price(CPriceSpec{.order = 41});
    CZentryPrice price(*record, Session(), m_tools, m_general);
    CSessionMenu menu;
    price.AddMenuItems(menu, false);

    CShownItems shown;
    ChooseWhenShown("Update alias28/17", shown, "grid_price_menu_price");
    uint32_t value = 0;
    EXPECT_EQ(TrackPriceMenu(menu, m_manager, 40, 40, nullptr, value), static_cast<uint32_t>(PriceMenuUpdate));
    EXPECT_EQ(value, 41u);
    EXPECT_EQ(shown, (CShownItems{{L"Investigate alias28/17", true},
                                  {L"View alias28/17 History", true},
                                  {L"-", true},
                                  {L"alias29/17", true},
                                  {L"Update alias28/17", true},
                                  {L"Delete alias28/17", true},
                                  {L"-", true},
                                  {L"alias75/17", true},
                                  {L"Add to &Basket", true}}));
}

TEST_F(PriceListScreenTest, OrdersAreDrawnInTheirColoursAndAnAttributeIsTypedInPlace)
{
    CSortedListCtrl::ItemList items{Item(*Record(1, 7), 1), Item(*Record(2, 8), 2), Item(*Record(3, 8), 57006),
                                    Item(*Record(4, 7), 57007)};
    m_list.AddItems(items);
    m_list.SetSortColumn(FieldNames::OrderID, true);
    m_list.resize(900, 160);
    m_list.show();
    m_list.selectionModel()->clearCurrentIndex();
    testsupport::ProcessEvents();
    const QImage image = m_list.grab().toImage();
    testsupport::GrabToPng(m_list, "grid_price_items");

    const int price = m_list.FindColumn(L"Price");
    const int order = m_list.FindColumn(L"Order ID");
    ASSERT_GT(price, 0);
    EXPECT_EQ(m_list.GetItemText(0, order), L"1");
    EXPECT_EQ(Drawn(image, 1, order), FromColourRef(0xE0F0FF));
    EXPECT_EQ(Drawn(image, 2, order), FromColourRef(0xC0FFC0));
    EXPECT_EQ(Drawn(image, 3, order), FromColourRef(0xC0C0FF));

    // Only the live orders' attribute cells take edits, and only values the
    // attribute accepts.
    const int reference = m_list.FindColumn(L"Ref");
    ASSERT_GT(reference, 0);
    EXPECT_FALSE(m_list.BeginCellEdit(0, price));
    EXPECT_FALSE(m_list.BeginCellEdit(3, reference));
    auto& first = static_cast<CPriceItem&>(*m_list.GetItem(0));
    EXPECT_FALSE(first.EditCell(CFieldName(L"Lots"), L"abc"));
    EXPECT_FALSE(first.EditCell(CFieldName(L"Lots"), L"500"));
    EXPECT_TRUE(m_journal.empty());

    m_list.scrollTo(m_list.Model()->index(0, reference));
    const QPoint cell = m_list.visualRect(m_list.Model()->index(0, reference)).center();
    QTest::mouseClick(m_list.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(m_list.viewport(), Qt::LeftButton, {}, cell);
    auto* editor = qobject_cast<QLineEdit*>(m_list.GetCellEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QString("abc"));
    editor->setText("xyz");
    testsupport::GrabToPng(m_list, "grid_price_items_edit");
    QTest::keyClick(editor, Qt::Key_Return);
    testsupport::ProcessEvents();

    // The update went to its sanity check carrying the new value; no server
    // answers here, so it fails with its box and the cell keeps its text.
    ASSERT_EQ(m_tools.checked.size(), 1u);
    const CZQRecord& sent = *m_tools.checked[0];
    const CDataField* value =
        sent.GetAttributeValues().GetEntry(1).values.GetValue(0, PrcFmt::SideCommon);
    std::wstring text;
    ASSERT_TRUE(value && value->GetString(text));
    EXPECT_EQ(text, L"xyz");
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, CFrontEndPrice::kUnreachable);
    EXPECT_EQ(m_list.GetItemText(0, reference), L"abc");
}
