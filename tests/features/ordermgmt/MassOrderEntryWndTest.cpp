// The mass order entry window over a session of the small static-data
// scenario (instrument 10, user 7 of company 6) connected to the scripted
// trading server, which records each "Zentry: Mass Order Entry" package and
// answers it as the test scripts. Values are typed into the cells through
// the cell controls; message boxes are answered by the test's prompter.

#include "features/ordermgmt/MassOrderEntryControls.h"
#include "features/ordermgmt/MassOrderEntryView.h"
#include "features/ordermgmt/MassOrderEntryWnd.h"

#include "tests/features/ordermgmt/MassOrderEntryTesting.h"
#include "tests/grid/CellMenu.h"
#include "tests/grid/GridTesting.h"
#include "tests/features/instruments/InstrumentTreeFixture.h"
#include "tests/prices/SessionSerializers.h"
#include "tests/session/SessionServerFixture.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/EventLoopSlice.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingSessionFixture.h"

#include "actions/FailedActionResult.h"
#include "app/shell/MwiMarshaller.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "grid/dde/LinkServer.h"
#include "grid/dde/SheetLinkFactory.h"
#include "grid/interests/InterestContext.h"
#include "grid/workbook/GridSheet.h"
#include "packages/CompanyRecord.h"
#include "packages/StaticDataLists.h"
#include "platform/dbus/DBusLinkBus.h"
#include "staticdata/instruments/Sequence.h"
#include "staticdata/instruments/SequenceItem.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "platform/gridmodel/GXGridParam.h"
#include "prices/registry/PriceSanityChecker.h"
#include "settings/GeneralSettings.h"
#include "trading/ordermgmt/MassOrderEntryDoc.h"
#include "ui/controls/MenuMgr.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDBusConnection>
#include <QHeaderView>
#include <QMimeData>
#include <QPointer>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QImage>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <optional>

namespace
{
using gridmodel::ROWCOL;
using WndRow = CMassOrderEntryObj;
const CorePackageTypes::PackageKey kMoePackage(3, 40);

// A workbook's parts with real grid sheets.
class WndWorkbookServices : public testsupport::FakeWorkbookServices
{
public:
    std::unique_ptr<CBaseSheet> CreateSheet(uint8_t type, uint32_t flags, uint32_t id) override
    {
        if (type == CBaseSheet::GridSheet)
            return std::make_unique<CGridSheet>(flags, id);
        return FakeWorkbookServices::CreateSheet(type, flags, id);
    }
};

// One result per action: the failures by index, the others naming a price
// of engine 1 (order 100 + index, persistent order 500 + index).
CorePackageTypes::CPackagePtr WndResults(size_t count, std::map<size_t, std::wstring> failures = {})
{
    auto results = CorePackageTypes::AdoptPackage(new CMultiActionResults());
    for (size_t i = 0; i < count; ++i)
    {
        CMultiActionResult result;
        if (const auto failed = failures.find(i); failed != failures.end())
            result.SetData(std::make_unique<CFailedActionResult>(failed->second));
        else
            result.SetValues(1, static_cast<int32_t>(100 + i), static_cast<int32_t>(500 + i));
        results->GetRecords().push_back(std::move(result));
    }
    return results;
}

class MassOrderEntryWndTest : public sessiontest::SessionServer
{
protected:
    MassOrderEntryWndTest() : SessionServer(pricestest::SessionServerOptions())
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        serializers = pricestest::SessionSerializers;
        recordstest::EnsurePriceRecordTypes();
    }
    ~MassOrderEntryWndTest() override { m_window.reset(); }

    void Open()
    {
        ASSERT_NO_FATAL_FAILURE(Connect(120, &m_parts));
        m_context.emplace(nullptr, &core->GetSessionCollection(), nullptr, nullptr, nullptr, nullptr, nullptr);
        m_window = MakeWindow();
    }

    std::unique_ptr<CMassOrderEntryWnd> MakeWindow()
    {
        return std::make_unique<CMassOrderEntryWnd>(CMassOrderEntryWnd::CServices{
            *m_context, m_general, m_tools, nullptr, nullptr, m_folder.Path().wstring(),
            [this](CMassOrderEntrySelectionDlg& dialog) {
                m_dialogs.push_back(&dialog);
                return m_selectionAnswer;
            },
            nullptr});
    }

    CMassOrderEntryView& View() { return m_window->GetView(); }

    // Adds rows of instrument 10 for the session's account.
    void AddRows(int32_t count)
    {
        MassOrderEntrySelection selection;
        selection.accountId = kAccount;
        selection.locator = tradingtest::kInstrument;
        selection.rows = count;
        m_window->AddRows({selection});
    }
    WndRow* Row(size_t index)
    {
        CGridSheet* sheet = m_window->GetDocument().GetGridSheet();
        return dynamic_cast<WndRow*>(
            sheet->GetDispObjAt(CMassOrderEntryView::kFirstDataRow + static_cast<ROWCOL>(index), 1));
    }
    static ROWCOL Col(const WndRow& row, int32_t field, int32_t side = kBidSide)
    {
        return row.GetLeft() + static_cast<ROWCOL>(row.FindColumn(field, side));
    }
    // Text given to a cell as the cell's control takes it.
    void Type(WndRow& row, int32_t field, int32_t side, const std::wstring& text)
    {
        View().SetControlTextRowCol(row.GetTop(), Col(row, field, side), text);
    }
    // A complete working order on the side.
    void Order(WndRow& row, int32_t side, const std::wstring& status = L"Firm")
    {
        Type(row, WndRow::kQuantityField, side, L"5");
        Type(row, WndRow::kPriceField, side, side == kBidSide ? L"10" : L"11");
        Type(row, WndRow::kPriceStatusField, side, status);
    }
    // Text pasted into the row's cell with Ctrl+V.
    void PasteInto(WndRow& row, ROWCOL col, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        View().ClearSelection();
        ASSERT_TRUE(View().SetCurrentCell(row.GetTop(), col));
        QTest::keyClick(&View(), Qt::Key_V, Qt::ControlModifier);
    }
    void SelectAll()
    {
        View().ClearSelection();
        m_window->RunCommand(CMassOrderEntryWnd::kSelectAll);
    }
    // Shows the window and opens the editor of the row's bid company code
    // cell as the user does; the editor, or null.
    QWidget* EditCompanyCode(WndRow& row)
    {
        m_window->resize(1200, 240);
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            return nullptr;
        CMassOrderEntryView& view = View();
        const ROWCOL col = Col(row, WndRow::kTraderCodeField);
        const QRect cell = view.CalcRectFromRowCol(row.GetTop(), col);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 4, cell.center().y()));
        QApplication::processEvents();
        ROWCOL currentRow = 0, currentCol = 0;
        if (!view.GetCurrentCell(currentRow, currentCol) || currentCol != col)
            return nullptr;
        if (!view.IsCurrentCellEditing())
        {
            QTest::keyClick(view.viewport(), Qt::Key_F2);
            QApplication::processEvents();
        }
        return view.IsCurrentCellEditing() ? view.indexWidget(view.currentIndex()) : nullptr;
    }
    // Opens the window over the world, types the company code into the
    // first row's bid side and completes its order: the row, or null when
    // the order is not for the company.
    template <typename World>
    WndRow* OrderForCompany(World world, const std::wstring& code, int32_t company)
    {
        m_parts.adjust = world;
        Open();
        if (HasFatalFailure())
            return nullptr;
        AddRows(1);
        WndRow* row = Row(0);
        if (!row)
            return nullptr;
        Type(*row, WndRow::kTraderCodeField, kBidSide, code);
        Order(*row, kBidSide);
        const CZQRecord* record = row->GetSideRecord(kBidSide);
        return record && record->GetCompanyId() == company ? row : nullptr;
    }
    // Submits and answers the one order that goes: its company, or 0.
    int32_t SubmittedCompany()
    {
        server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(1)}));
        m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
        const auto sent = SentPackages();
        EXPECT_EQ(sent.size(), 1u) << (m_prompter.asked.empty() ? "" : sessiontest::Narrow(m_prompter.asked[0].text));
        const auto inserted = sent.size() == 1 ? Inserted(*sent[0]) : std::vector<const CZQRecord*>{};
        EXPECT_EQ(inserted.size(), 1u);
        return inserted.size() == 1 ? inserted[0]->GetCompanyId() : 0;
    }
    // Over the chooser's instruments, the monthly instrument's properties as
    // adjusted: a row of its first month, rolling with the months.
    WndRow* OpenRollingRow(const std::function<void(InstrumentProperties::CRecord&)>& adjust);
    // The first time the prompter asks, the row rolls on to the second month.
    void RollWhileAsked(WndRow& row, bool& rolled);
    static std::vector<const CZQRecord*> Inserted(const CoreActionTypes::CMultiActionRecord& package)
    {
        std::vector<const CZQRecord*> records;
        for (const auto& action : package.GetActions())
            if (const auto* insert = dynamic_cast<const CPriceInsAction*>(action.get()))
                records.push_back(insert->GetRecord());
        return records;
    }

    testsupport::CGuiApplication m_application;
    WndWorkbookServices m_services;
    tradingtest::CTradingSessionFactory m_parts{parts};
    testsupport::AnsweringPrompter m_prompter;
    testsupport::TempDir m_folder;
    CGeneralSettings m_general;
    moetest::RowEntryTools m_tools;
    std::optional<CInterestContext> m_context;
    std::unique_ptr<CMassOrderEntryWnd> m_window;
    std::vector<CMassOrderEntrySelectionDlg*> m_dialogs;
    bool m_selectionAnswer = false;
};
}

TEST_F(MassOrderEntryWndTest, TheGridLaysOutTheBidAndAskBlocksAndTheirToggles)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    CMassOrderEntryView& view = View();
    // The default layout (15, 7, 6): 10 columns after the row headers.
    ASSERT_EQ(view.GetColCount(), 10u);
    EXPECT_EQ(view.GetRowCount(), 2u);
    const std::vector<std::wstring> captions{L"Account",      L"Instrument", L"State",    L"Price Status",
                                             L"Quantity",     L"Price",      L"Price",    L"Quantity",
                                             L"Price Status", L"State"};
    for (ROWCOL col = 1; col <= 10; ++col)
        EXPECT_EQ(view.GetValueRowCol(1, col), captions[col - 1]) << col;
    gridmodel::CGXRange cover;
    ASSERT_TRUE(view.GetCoveredCellsRowCol(0, 4, cover));
    EXPECT_EQ(cover.left, 3u);
    EXPECT_EQ(cover.right, 6u);
    ASSERT_TRUE(view.GetCoveredCellsRowCol(0, 9, cover));
    EXPECT_EQ(cover.left, 7u);
    EXPECT_EQ(cover.right, 10u);
    EXPECT_EQ(view.GetValueRowCol(0, 3), L"Bid");
    EXPECT_EQ(view.GetValueRowCol(0, 7), L"Ask");
    EXPECT_TRUE(view.LookupStyleRowCol(2, 5).GetReadOnly());
    // The account column is hidden while no row asks for it.
    EXPECT_TRUE(view.IsColHidden(1));

    // Hiding Quantity hides its bid and ask columns together; the header
    // menu ticks the fields the layout holds.
    view.ShowField(WndRow::kQuantityField, false);
    EXPECT_TRUE(view.IsColHidden(5));
    EXPECT_TRUE(view.IsColHidden(8));
    EXPECT_FALSE(view.IsColHidden(6));
    view.ShowField(WndRow::kQuantityField, true);
    EXPECT_FALSE(view.IsColHidden(5) || view.IsColHidden(8));
    // A toggle of a field the layout lacks changes nothing.
    view.ToggleField(CMassOrderEntryView::kToggleHiddenQuantity);
    EXPECT_EQ(view.GetColCount(), 10u);

    // The header cells show only their own texts.
    EXPECT_EQ(view.GetCellText(0, 2), L"");
    EXPECT_EQ(view.GetCellText(2, 0), L"");
    EXPECT_EQ(view.GetCellText(0, 3), L"Bid");

    // Rows 0 and 1 never become current; narrow drags and hidden columns
    // are refused.
    EXPECT_FALSE(view.SetCurrentCell(1, 4));
    EXPECT_FALSE(view.SetCurrentCell(0, 4));
    EXPECT_FALSE(view.CanTakeColumnWidth(4, 4));
    EXPECT_TRUE(view.CanTakeColumnWidth(4, 5));
    EXPECT_FALSE(view.CanStartColumnResize(1));

    // The user may drag column widths only: no row height (the frozen
    // caption row's neither), no moving of rows or columns, nothing dragged
    // out or dropped in; changes can be undone.
    const gridmodel::CGXGridParam& param = *view.GetParam();
    EXPECT_FALSE(param.IsEnableMoveRows() || param.IsEnableMoveCols());
    EXPECT_EQ(param.GetTrackRowHeightMask(), 0u);
    EXPECT_TRUE(param.IsEnableUndo());
    EXPECT_EQ(view.horizontalHeader()->sectionResizeMode(4), QHeaderView::Interactive);
    const QList<QHeaderView*> headers = view.findChildren<QHeaderView*>();
    size_t rowHeaders = 0;
    for (const QHeaderView* header : headers)
    {
        EXPECT_FALSE(header->sectionsMovable());
        if (header->orientation() == Qt::Vertical && header->count() > 1)
        {
            ++rowHeaders;
            EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Fixed);
        }
    }
    EXPECT_GE(rowHeaders, 2u);
    EXPECT_FALSE(view.acceptDrops());
    EXPECT_EQ(view.GetOleDataSourceFlags(), 0u);
}

// A right click on the header rows shows a menu of the optional fields the
// layout holds, ticked while shown (the default layout holds none), and Fit
// Column Widths.
TEST_F(MassOrderEntryWndTest, TheHeaderMenuOffersTheLayoutsOptionalFieldsAndFitColumnWidths)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    CMassOrderEntryView& view = View();
    const CMassOrderEntryDoc& document = m_window->GetDocument();
    std::vector<std::pair<std::wstring, bool>> expected;
    for (const CMassOrderEntryView::CToggle& toggle : CMassOrderEntryView::kToggles)
        if (document.HasColumn(toggle.field))
        {
            const size_t index = document.FindColumn(toggle.field);
            expected.emplace_back(document.GetColumnCaptionAt(index), document.IsColumnVisibleAt(index));
        }
    expected.emplace_back(L"Fit Column &Widths", false);

    view.SetMenuRow(1);
    CStandardWindowsMenuManager manager;
    view.UpdateMenuItemStates(manager, nullptr);
    const std::unique_ptr<platform::Menu> menu = cellmenutest::LoadProgramCellMenu(manager);
    ASSERT_NE(menu, nullptr);
    std::vector<std::pair<std::wstring, bool>> shown;
    for (int position = 0; position < menu->GetItemCount(); ++position)
        if (const platform::MenuItem& item = menu->GetItem(position); !item.IsSeparator())
            shown.emplace_back(item.text, item.checked);
    EXPECT_EQ(shown, expected);
}

TEST_F(MassOrderEntryWndTest, SubmittingInsertsOnePackagePerAccountAndWithheldOrdersGoFirst)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(2);
    ASSERT_NE(Row(0), nullptr);
    ASSERT_NE(Row(1), nullptr);
    EXPECT_EQ(View().GetRowCount(), 4u);

    // A value in an empty side makes its working order; a text that is no
    // number shows in bold italics until it is corrected.
    const auto font = [this](WndRow& row) {
        return View().LookupStyleRowCol(row.GetTop(), Col(row, WndRow::kQuantityField)).GetFont();
    };
    Type(*Row(0), WndRow::kQuantityField, kBidSide, L"5x");
    EXPECT_TRUE(font(*Row(0)).GetWeight() >= 700 && font(*Row(0)).GetItalic());
    Type(*Row(0), WndRow::kQuantityField, kBidSide, L"5");
    EXPECT_FALSE(font(*Row(0)).GetWeight() >= 700 || font(*Row(0)).GetItalic());
    ASSERT_NE(Row(0)->GetSideRecord(kBidSide), nullptr);
    EXPECT_EQ(Row(0)->GetSideState(kBidSide), CMassOrderEntrySides::NotLive);
    EXPECT_EQ(Row(0)->GetSideRecord(kAskSide), nullptr);
    Order(*Row(0), kBidSide);
    Order(*Row(0), kAskSide);
    Order(*Row(1), kBidSide, L"Withheld");

    // Only Account or Instrument cells selected: nothing to send.
    View().SelectRange(gridmodel::CGXRange(2, 1, 3, 2));
    EXPECT_FALSE(m_window->IsCommandEnabled(CMassOrderEntryWnd::kSubmit));
    EXPECT_TRUE(m_window->IsCommandEnabled(CMassOrderEntryWnd::kRemove));

    SelectAll();
    EXPECT_TRUE(m_window->IsSelectAllChecked());
    ASSERT_TRUE(m_window->IsCommandEnabled(CMassOrderEntryWnd::kSubmit));
    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(1)}));
    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(2)}));
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    EXPECT_TRUE(m_prompter.asked.empty()) << (m_prompter.asked.empty() ? "" : sessiontest::Narrow(m_prompter.asked[0].text));

    const auto sent = SentPackages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->GetLabel(), L"Zentry: Mass Order Entry");
    EXPECT_TRUE(sent[0]->HasOptions(CMassOrderEntryWnd::kWithheldRecordFlag));
    ASSERT_EQ(Inserted(*sent[0]).size(), 1u);
    EXPECT_TRUE(Inserted(*sent[0])[0]->IsWithheld());
    EXPECT_FALSE(sent[1]->HasOptions(CMassOrderEntryWnd::kWithheldRecordFlag));
    const auto firm = Inserted(*sent[1]);
    ASSERT_EQ(firm.size(), 2u);
    EXPECT_EQ(firm[0]->GetSide() + firm[1]->GetSide(), kBidSide + kAskSide);
    EXPECT_TRUE(firm[0]->HasPresence(0x100));

    // The results name the new prices: the sides are submitted.
    for (const auto& [row, side] : {std::pair{Row(0), kBidSide}, {Row(0), kAskSide}, {Row(1), kBidSide}})
    {
        EXPECT_EQ(row->GetSideState(side), CMassOrderEntrySides::Submitted);
        EXPECT_EQ(row->GetPendingAction(side), CMassOrderEntrySides::PendingInsert);
        EXPECT_EQ(row->GetSideRecord(side)->GetPriceLocator().GetEngineId().Get(), 1u);
    }
    EXPECT_EQ(View().GetValueRowCol(Row(0)->GetTop(), Col(*Row(0), WndRow::kStateField)), L"Submitted");

    // Delete sends a delete for each submitted side.
    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(1)}));
    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(2)}));
    m_window->RunCommand(CMassOrderEntryWnd::kDelete);
    const auto deleted = SentPackages();
    ASSERT_EQ(deleted.size(), 4u);
    size_t deletes = 0;
    for (size_t i = 2; i < 4; ++i)
        for (const auto& action : deleted[i]->GetActions())
            deletes += dynamic_cast<const CPriceDelAction*>(action.get()) != nullptr;
    EXPECT_EQ(deletes, 3u);
    EXPECT_EQ(Row(0)->GetSideState(kBidSide), CMassOrderEntrySides::NotLive);
    EXPECT_EQ(Row(0)->GetPendingAction(kBidSide), CMassOrderEntrySides::PendingDelete);
}

TEST_F(MassOrderEntryWndTest, AFailedFirstPackageStopsTheSecondAndEightFailuresAreCut)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(8);
    Order(*Row(0), kBidSide, L"Withheld");
    for (size_t i = 1; i < 8; ++i)
        Order(*Row(i), kBidSide);
    SelectAll();
    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(1)}, sessiontest::HandshakeAnswer{
                                                                             5, false, 0, 0, L"Refused."}));
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    ASSERT_EQ(SentPackages().size(), 1u);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].caption, L"Mass Order Entry - Submission Error");
    EXPECT_NE(m_prompter.asked[0].text.find(L"None of the actions were executed. Refused."), std::wstring::npos)
        << sessiontest::Narrow(m_prompter.asked[0].text);
    // The withheld package's results apply even though it did not execute.
    EXPECT_EQ(Row(0)->GetSideState(kBidSide), CMassOrderEntrySides::Submitted);

    // Eight failures: the header, an empty line, five failures, the rest
    // counted.
    Type(*Row(0), WndRow::kPriceStatusField, kBidSide, L"Firm");
    m_prompter.asked.clear();
    std::map<size_t, std::wstring> failures;
    for (size_t i = 0; i < 8; ++i)
        failures[i] = L"No " + std::to_wstring(i) + L".";
    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(8, failures)}));
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    ASSERT_EQ(SentPackages().size(), 2u);
    EXPECT_EQ(SentPackages()[1]->GetActions().size(), 8u);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    const std::wstring& text = m_prompter.asked[0].text;
    EXPECT_EQ(text.rfind(L"The orders could not be submitted. Errors occurred at:\n\n", 0), 0u) << sessiontest::Narrow(text);
    EXPECT_NE(text.find(L"No 4."), std::wstring::npos);
    EXPECT_EQ(text.find(L"No 5."), std::wstring::npos);
    const std::wstring tail = L"\n ... 3 more not submitted.\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// A value that reaches a side after its action was built (a linked value
// arriving while the submission waits for the server) is not what was sent:
// the side keeps the order the server made, stays altered with the new
// value, and the next Submit sends it as an update.
TEST_F(MassOrderEntryWndTest, AValueEnteredWhileTheSubmissionWaitsLeavesTheSideAltered)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    WndRow& row = *Row(0);
    Order(row, kBidSide);
    CMassOrderEntryWnd::CRecordMap withheld, others;
    ASSERT_TRUE(m_window->BuildActions({{&row, kBidSide}}, withheld, others, CMassOrderEntryWnd::EMode::Submit));
    ASSERT_TRUE(withheld.empty());
    ASSERT_EQ(others.size(), 1u);
    Type(row, WndRow::kPriceField, kBidSide, L"12");
    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(1)}));
    EXPECT_TRUE(m_window->Submit(others));

    const auto sent = SentPackages();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(Inserted(*sent[0]).size(), 1u);
    EXPECT_EQ(Inserted(*sent[0])[0]->GetPriceValue(), CZQRecord::CPrice(10));
    EXPECT_EQ(row.GetSideRecord(kBidSide)->GetPriceLocator().GetEngineId().Get(), 1u);
    EXPECT_EQ(row.GetSideRecord(kBidSide)->GetPriceValue(), CZQRecord::CPrice(12));
    EXPECT_EQ(row.GetSideState(kBidSide), CMassOrderEntrySides::Altered);
    EXPECT_EQ(View().GetValueRowCol(row.GetTop(), Col(row, WndRow::kStateField, kBidSide)), L"Altered");

    // Unchanged since it was built, a side is submitted.
    CMassOrderEntryWnd::CRecordMap again, also;
    ASSERT_TRUE(m_window->BuildActions({{&row, kBidSide}}, again, also, CMassOrderEntryWnd::EMode::Submit));
    ASSERT_EQ(also.size(), 1u);
    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(1)}));
    EXPECT_TRUE(m_window->Submit(also));
    ASSERT_EQ(SentPackages().size(), 2u);
    EXPECT_EQ(row.GetSideState(kBidSide), CMassOrderEntrySides::Submitted);
}

TEST_F(MassOrderEntryWndTest, AnAlteredSideEqualToItsLiveOrderIsNotSent)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const CZQRecord& live = m_parts.Rest({.side = kBidSide, .price = 10, .order = 7, .company = 6});
    AddRows(1);
    WndRow& row = *Row(0);
    Type(row, WndRow::kQuantityField, kBidSide, L"5");
    row.SetSideOrder(live.GetPriceLocator(), live.GetPersistentOrderId(), kBidSide, CMassOrderEntrySides::Altered);
    // The working order as the live one.
    const_cast<CZQRecord&>(*row.GetSideRecord(kBidSide)) = live;
    row.SetSideOrder(live.GetPriceLocator(), live.GetPersistentOrderId(), kBidSide, CMassOrderEntrySides::Altered);

    CMassOrderEntryWnd::CRecordMap withheld, others;
    ASSERT_TRUE(m_window->BuildActions({{&row, kBidSide}}, withheld, others, CMassOrderEntryWnd::EMode::Submit));
    EXPECT_TRUE(withheld.empty() && others.empty());
    EXPECT_EQ(row.GetSideState(kBidSide), CMassOrderEntrySides::Submitted);

    // Altered for real: an update of the live price.
    const_cast<CZQRecord&>(*row.GetSideRecord(kBidSide)).SetQuantity(CZQRecord::CQuantity(9, 1));
    row.SetSideOrder(live.GetPriceLocator(), live.GetPersistentOrderId(), kBidSide, CMassOrderEntrySides::Altered);
    ASSERT_TRUE(m_window->BuildActions({{&row, kBidSide}}, withheld, others, CMassOrderEntryWnd::EMode::Submit));
    const auto& entries = withheld.empty() ? others : withheld;
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries.begin()->second.record->GetActions().size(), 1u);
    const auto* update =
        dynamic_cast<const CPriceUpdAction*>(entries.begin()->second.record->GetActions()[0].get());
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->GetNewRecord()->GetQuantity(), CZQRecord::CQuantity(9, 1));

    // An immediate order has nothing to delete.
    const_cast<CZQRecord&>(*row.GetSideRecord(kBidSide)).SetTimeInForce(TIF_FillAndKill);
    CMassOrderEntryWnd::CRecordMap none, also;
    ASSERT_TRUE(m_window->BuildActions({{&row, kBidSide}}, none, also, CMassOrderEntryWnd::EMode::Delete));
    EXPECT_TRUE(none.empty() && also.empty());
}

TEST_F(MassOrderEntryWndTest, TheSanityWarningsAskAndNoCancelsTheWholeSubmission)
{
    using CPrice = CZQRecord::CPrice;
    // An ask of 11 above a sane range ending at 10.5; a bid of 10 more than
    // 10% below another company's bid of 100.
    struct Case
    {
        const char* name;
        CPrice saneTop;
        double offMarket;
        bool bothSides;
        const wchar_t* warning;
    };
    const Case cases[] = {
        {"outside the sane range", CPrice(105, 10), CPriceSanityChecker::kOffMarketRuleOff, true,
         L"This order is outside the sane price range for this instrument."},
        {"off the market", CPrice(1000), 0.1, false, L"Your price is more than 10% off the market price."},
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    uint32_t version = 100;
    for (const Case& c : cases)
    {
        ASSERT_NO_FATAL_FAILURE(m_parts.ReplaceProperties(
            [&c](InstrumentProperties::CRecord& properties) {
                properties.SecondPriceBounds[0] = CPrice(1);
                properties.SecondPriceBounds[1] = c.saneTop;
                properties.PriceRangeFraction = c.offMarket;
            },
            ++version));
        if (c.offMarket != CPriceSanityChecker::kOffMarketRuleOff)
            m_parts.Rest({.side = kBidSide, .price = 100, .order = 50, .company = 1});
        // A fresh row for each case.
        if (Row(0))
        {
            SelectAll();
            m_window->RunCommand(CMassOrderEntryWnd::kRemove);
        }
        AddRows(1);
        Order(*Row(0), kBidSide);
        if (c.bothSides)
            Order(*Row(0), kAskSide);
        SelectAll();
        const size_t sent = SentPackages().size();

        // No: nothing goes, not even the side that passed.
        m_prompter.asked.clear();
        m_prompter.answers.assign({platform::IDNO});
        m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
        EXPECT_EQ(SentPackages().size(), sent) << c.name;
        ASSERT_EQ(m_prompter.asked.size(), 1u) << c.name;
        EXPECT_EQ(m_prompter.asked[0].caption, L"Order Warning") << c.name;
        EXPECT_EQ(m_prompter.asked[0].flags, platform::MB_YESNO | platform::MB_ICONWARNING) << c.name;
        EXPECT_EQ(m_prompter.asked[0].text.rfind(c.warning, 0), 0u) << sessiontest::Narrow(m_prompter.asked[0].text);
        EXPECT_EQ(Row(0)->GetSideState(kBidSide), CMassOrderEntrySides::NotLive) << c.name;

        // Yes: the orders go as one package.
        m_prompter.asked.clear();
        m_prompter.answers.assign({platform::IDYES});
        const size_t orders = c.bothSides ? 2 : 1;
        server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(orders)}));
        m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
        EXPECT_EQ(m_prompter.asked.size(), 1u) << c.name;
        ASSERT_EQ(SentPackages().size(), sent + 1) << c.name;
        EXPECT_EQ(Inserted(*SentPackages().back()).size(), orders) << c.name;
        EXPECT_EQ(Row(0)->GetSideState(kBidSide), CMassOrderEntrySides::Submitted) << c.name;
    }
}

TEST_F(MassOrderEntryWndTest, AnAccountIsDemandedWhenTheSettingsSaySo)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    m_general.SetForceValidAccountForOrder(true);
    AddRows(1);
    Order(*Row(0), kBidSide);
    SelectAll();
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    EXPECT_TRUE(SentPackages().empty());
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_NE(m_prompter.asked[0].text.find(L"An account has not been selected."), std::wstring::npos);
    EXPECT_EQ(m_prompter.asked[0].text.rfind(L"The orders could not be submitted. Errors occurred at:\n\n", 0), 0u);
}

TEST_F(MassOrderEntryWndTest, TheGridIsKeptInItsFileAndAnUnreadableOneIsKeptAside)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(2);
    Order(*Row(1), kBidSide);
    View().ShowField(WndRow::kQuantityField, false);
    m_window->GetDocument().SetColumnVisibleAt(m_window->GetDocument().FindColumn(WndRow::kQuantityField), false);
    m_window.reset();
    const auto file = m_folder / "MoeData.cfg";
    ASSERT_TRUE(std::filesystem::exists(file));

    m_window = MakeWindow();
    ASSERT_NE(Row(0), nullptr) << View().GetRowCount();
    ASSERT_NE(Row(1), nullptr);
    EXPECT_EQ(View().GetRowCount(), 4u);
    EXPECT_EQ(Row(1)->GetInstLocator(), tradingtest::kInstrument);
    ASSERT_NE(Row(1)->GetSideRecord(kBidSide), nullptr);
    EXPECT_EQ(Row(1)->GetSideState(kBidSide), CMassOrderEntrySides::NotLive);
    EXPECT_TRUE(View().IsColHidden(Col(*Row(1), WndRow::kQuantityField)));
    EXPECT_EQ(View().GetValueRowCol(1, 3), L"State");
    EXPECT_TRUE(m_prompter.asked.empty());
    m_window.reset();

    // A file that cannot be read: an empty grid, the user told, the file
    // kept beside the new one.
    const std::string whole = testsupport::ReadFileBytes(file);
    const std::string cut = whole.substr(0, whole.size() / 2);
    testsupport::WriteFileBytes(file, cut);
    m_window = MakeWindow();
    EXPECT_EQ(View().GetRowCount(), 2u);
    EXPECT_FALSE(m_prompter.asked.empty());
    m_window.reset();
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2u);
    EXPECT_NE(testsupport::ReadFileBytes(file), cut);
}

TEST_F(MassOrderEntryWndTest, ScreenshotsOfTheWindowAndTheSelectionDialog)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(3);
    Order(*Row(0), kBidSide);
    Type(*Row(1), WndRow::kQuantityField, kAskSide, L"7");
    m_window->resize(900, 240);
    m_window->show();
    QApplication::processEvents();

    // The caption row lies under the column header, column for column with
    // the rows beneath it, the account column hidden in both.
    CMassOrderEntryView& view = View();
    QTableView* captions = view.GetFrozenRowsView();
    ASSERT_NE(captions, nullptr);
    EXPECT_EQ(captions->geometry().top(), view.horizontalHeader()->geometry().bottom() + 1);
    ASSERT_TRUE(view.IsColHidden(1));
    for (int c = 0; c < static_cast<int>(view.GetColCount()); ++c)
    {
        EXPECT_EQ(captions->isColumnHidden(c), view.isColumnHidden(c)) << c;
        if (!view.isColumnHidden(c))
            EXPECT_EQ(captions->viewport()->mapTo(&view, QPoint(captions->columnViewportPosition(c), 0)).x(),
                      view.viewport()->mapTo(&view, QPoint(view.columnViewportPosition(c), 0)).x())
                << c;
    }
    // "Bid" spans columns 3 to 6 and "Ask" 7 to 10: no section edge is drawn
    // inside a block, one is drawn where the blocks meet.
    gridmodel::CGXRange bid, ask;
    ASSERT_TRUE(view.GetCoveredCellsRowCol(0, 3, bid));
    ASSERT_TRUE(view.GetCoveredCellsRowCol(0, bid.right + 1, ask));
    EXPECT_EQ(ask.right, view.GetColCount());
    QHeaderView& header = *view.horizontalHeader();
    const QImage drawn = header.grab().toImage();
    // Whether a section edge is drawn on the left of grid column c.
    const auto edgeDrawn = [&](ROWCOL c) {
        const int x = header.sectionViewportPosition(static_cast<int>(c - 1)) - 1;
        const int y = drawn.height() / 5;
        return drawn.pixel(x, y) != drawn.pixel(x - 4, y);
    };
    for (const gridmodel::CGXRange& block : {bid, ask})
        for (ROWCOL c = block.left + 1; c <= block.right; ++c)
            EXPECT_FALSE(edgeDrawn(c)) << c;
    EXPECT_TRUE(edgeDrawn(ask.left));
    EXPECT_TRUE(edgeDrawn(bid.left));
    EXPECT_EQ(header.model()->headerData(static_cast<int>(bid.left - 1), Qt::Horizontal).toString(),
              QStringLiteral("Bid"));
    EXPECT_EQ(header.model()->headerData(static_cast<int>(ask.left - 1), Qt::Horizontal).toString(),
              QStringLiteral("Ask"));
    EXPECT_FALSE(testsupport::GrabToPng(*m_window, "mass_order_entry_window").empty());

    CMassOrderEntrySelectionDlg dialog(*m_context, m_window.get());
    dialog.Create();
    dialog.show();
    QApplication::processEvents();
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "mass_order_entry_selection").empty());
    dialog.close();
}

TEST_F(MassOrderEntryWndTest, TheSelectionListRemovesTheChoiceItsItemShows)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    CMassOrderEntrySelectionDlg dialog(*m_context, m_window.get());
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(dialog.GetDlgItem(gui::IDOK)->isEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CMassOrderEntrySelectionDlg::kAddButton)->isEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CMassOrderEntrySelectionDlg::kRemoveButton)->isEnabled());

    // A choice whose account has no session is not listed.
    const auto choice = [](int32_t account, int32_t rows) {
        MassOrderEntrySelection selection;
        selection.accountId = account;
        selection.locator = tradingtest::kInstrument;
        selection.rows = rows;
        return selection;
    };
    dialog.AddSelection(choice(99, 3));
    dialog.AddSelection(choice(kAccount, 1));
    dialog.AddSelection(choice(kAccount, 2));
    gui::CListCtrl& list = dialog.GetList();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 1), L"1");
    EXPECT_EQ(list.GetItemText(1, 1), L"2");
    EXPECT_FALSE(list.GetItemText(0, 0).empty());
    EXPECT_TRUE(dialog.GetDlgItem(gui::IDOK)->isEnabled());

    // Removing the second item removes the third choice, not the second.
    list.SetItemState(1, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    EXPECT_TRUE(dialog.GetDlgItem(CMassOrderEntrySelectionDlg::kRemoveButton)->isEnabled());
    dialog.OnRemove();
    ASSERT_EQ(dialog.GetSelections().size(), 2u);
    EXPECT_EQ(dialog.GetSelections()[0].accountId, 99);
    EXPECT_EQ(dialog.GetSelections()[1].rows, 1);
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 1), L"1");
    dialog.close();
}

TEST_F(MassOrderEntryWndTest, APressOpensTheSpinEditorOnTheValueAndEnterKeepsTheCell)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    WndRow& row = *Row(0);
    Order(row, kBidSide);
    SelectAll();
    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(1)}));
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    ASSERT_EQ(row.GetSideState(kBidSide), CMassOrderEntrySides::Submitted);
    View().ClearSelection();
    m_window->resize(900, 240);
    m_window->show();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));

    CMassOrderEntryView& view = View();
    const ROWCOL col = Col(row, WndRow::kPriceField);
    const auto press = [&] {
        const QRect cell = view.CalcRectFromRowCol(row.GetTop(), col);
        // Away from the spin buttons at the right edge.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 4, cell.center().y()));
        QApplication::processEvents();
        return qobject_cast<QLineEdit*>(view.indexWidget(view.currentIndex()));
    };
    const auto current = [&] {
        ROWCOL r = 0, c = 0;
        return view.GetCurrentCell(r, c) ? std::pair{r, c} : std::pair<ROWCOL, ROWCOL>{};
    };

    // The press makes the cell current and opens its editor on the value
    // written in the cell's decimals, all of it selected.
    QLineEdit* editor = press();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(current(), (std::pair{row.GetTop(), col}));
    const std::wstring shown = moe::CMassOrderEntrySpinControl::EditorText(view.LookupStyleRowCol(row.GetTop(), col));
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(editor->text().toStdWString(), shown);
    EXPECT_EQ(editor->selectedText(), editor->text());

    // Enter without a change: the editor closes, nothing is stored, the
    // cell stays current.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(view.IsCurrentCellEditing());
    EXPECT_EQ(row.GetSideState(kBidSide), CMassOrderEntrySides::Submitted);
    EXPECT_EQ(current(), (std::pair{row.GetTop(), col}));

    // A price typed over the selection and Enter: stored, the side altered,
    // the cell still current.
    editor = press();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("12"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(view.IsCurrentCellEditing());
    EXPECT_DOUBLE_EQ(std::stod(view.GetValueRowCol(row.GetTop(), col)), 12.0);
    EXPECT_EQ(row.GetSideState(kBidSide), CMassOrderEntrySides::Altered);
    EXPECT_EQ(current(), (std::pair{row.GetTop(), col}));
}

TEST_F(MassOrderEntryWndTest, TreasuryPricesAreKeptInTheirFractionsAndAnythingElseFallsBack)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    WndRow& row = *Row(0);
    CMassOrderEntryView& view = View();
    const ROWCOL top = row.GetTop();
    const ROWCOL col = Col(row, WndRow::kPriceField);
    auto& spin = dynamic_cast<moe::CMassOrderEntrySpinControl&>(*view.GetRegisteredControl(WndRow::kSpinControl));
    // The price cell as a treasury-priced instrument's would be (90 to 110
    // by a 32nd) holding the value; the row draws its cell anew after each
    // store, so the cell is set up before each step.
    const auto treasuryCell = [&](const std::wstring& value) {
        gridmodel::CGXStyle treasury;
        treasury.SetFormat(moe::kTreasuryFormat);
        treasury.SetUserAttribute(moe::kMinimumAttribute, L"90");
        treasury.SetUserAttribute(moe::kMaximumAttribute, L"110");
        treasury.SetUserAttribute(moe::kStepAttribute, L"0.03125");
        treasury.SetUserAttribute(moe::kMaxDecimalsAttribute, L"7");
        treasury.SetValue(value);
        view.gridmodel::CGXGridCore::StoreStyleRowCol(top, col, &treasury, gridmodel::modifyOverride, 0);
        return view.LookupStyleRowCol(top, col);
    };

    // Typed texts: a treasury text or a number in 128ths becomes the
    // accepted treasury text; any other number falls back to the value
    // before.
    const struct
    {
        const wchar_t* before;
        const wchar_t* typed;
        const wchar_t* accepted;
    } typed[] = {
        {L"", L"99-16", L"99-16"},
        {L"99.5", L"99.3", L"99-16"},
        {L"", L"100.25", L"100-08"},
        {L"100.25", L"100-08+", L"100-08+"},
    };
    for (const auto& c : typed)
    {
        treasuryCell(c.before);
        ASSERT_TRUE(view.SetControlTextRowCol(top, col, c.typed));
        EXPECT_EQ(spin.GetLastAccepted(), c.accepted) << sessiontest::Narrow(c.typed);
    }
    EXPECT_NE(row.GetSideRecord(kBidSide), nullptr);

    // The buttons step by a 32nd, within the bounds.
    treasuryCell(L"100.25");
    spin.OnSpinButton(view, top, col, true);
    EXPECT_EQ(spin.GetLastAccepted(), L"100-09");
    treasuryCell(L"90.03125");
    spin.OnSpinButton(view, top, col, false);
    EXPECT_EQ(spin.GetLastAccepted(), L"90-00");
    treasuryCell(L"90");
    spin.OnSpinButton(view, top, col, false);
    EXPECT_EQ(spin.GetLastAccepted(), L"90-00");

    // The editor's text: a treasury price within the bounds is kept, any
    // other text returns to the last accepted one.
    const gridmodel::CGXStyle style = treasuryCell(L"100");
    EXPECT_EQ(spin.RefreshText(style, L"101-16+"), L"101-16+");
    for (const wchar_t* refused : {L"120-00", L"99-32", L"89-31", L"abc"})
        EXPECT_EQ(spin.RefreshText(style, refused), L"101-16+") << sessiontest::Narrow(refused);
}

TEST_F(MassOrderEntryWndTest, TheToolbarHasItsPicturesAndTheWindowJoinsTheProgramsWindows)
{
    gridtest::TestLinkFactory links;
    ASSERT_NO_FATAL_FAILURE(Connect(120, &m_parts));
    m_context.emplace(nullptr, &core->GetSessionCollection(), nullptr, nullptr, nullptr, nullptr, nullptr);
    CMwiMarshaller marshaller(nullptr);
    m_window = std::make_unique<CMassOrderEntryWnd>(CMassOrderEntryWnd::CServices{
        *m_context, m_general, m_tools, &marshaller, nullptr, m_folder.Path().wstring(), nullptr, nullptr});

    // The buttons in order, each with its text beside its picture.
    const QStringList texts{"Add", "Remove", "Submit", "Firm", "Withhold", "Delete", "Select all"};
    const QList<QAction*> actions = m_window->GetToolBar().actions();
    ASSERT_EQ(actions.size(), texts.size());
    for (qsizetype i = 0; i < actions.size(); ++i)
    {
        EXPECT_EQ(actions[i]->text(), texts[i]);
        EXPECT_FALSE(actions[i]->icon().isNull()) << i;
        EXPECT_EQ(actions[i]->isCheckable(), i == 6) << i;
    }
    EXPECT_EQ(m_window->GetToolBar().toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(m_window->GetButton(CMassOrderEntryWnd::kSubmit)->text(), QStringLiteral("Submit"));

    // One of the program's pop-ups: Ctrl+Tab steps through the program's
    // windows, a modal window over the program disables it.
    EXPECT_TRUE(marshaller.HasPopup(m_window.get()));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(m_window->PreTranslateKey(tab));
    m_window->OnEnable(false);
    EXPECT_FALSE(m_window->isEnabled());
    m_window->OnEnable(true);
    EXPECT_TRUE(m_window->isEnabled());

    // The sheet's live links go under "MassOrderEntry[sheet]".
    const std::wstring sheet = m_window->GetDocument().GetGridSheet()->GetName();
    EXPECT_EQ(links.journal.topics, (std::vector<std::wstring>{L"client MassOrderEntry[" + sheet + L"]"}));

    m_window.reset();
    EXPECT_EQ(marshaller.GetPopupCount(), 0u);
}

namespace
{
constexpr uint32_t kChooserMonths = 3;
constexpr uint32_t kChooserMonthly = 20;
constexpr uint32_t kChooserFeed = 30;
constexpr uint32_t kChooserFeedEngine = 3;

// The scenario's instruments in a group the chooser shows, on engines the
// session knows: A10 and the monthly P20 (items M1 to M5, M1 current) on
// engine 1, F30 on engine 3, a price feed engine.
void ChooserInstruments(staticdatatest::CStaticDataScenario& scenario)
{
    const auto collection = [] {
        CInstCollection instruments(L"ORDO");
        instruments.ResetIdCounters();
        auto months = std::make_unique<CSequenceUserDefined>(kChooserMonths, L"MONTHS");
        CSystemTime start = CSystemTime::Now() - CSystemTimeSpan(10, 0, 0, 0, 0);
        for (uint32_t id = 1; id <= 5; ++id)
        {
            auto item = std::make_unique<CSequenceItem>(id, L"M" + std::to_wstring(id));
            item->SetPosition(id);
            const CSystemTime end = start + CSystemTimeSpan(30, 0, 0, 0, 0);
            item->SetTradingWindow(start, end);
            item->SetPeriod(start, end);
            EXPECT_TRUE(months->GetItems().Add(item));
            start = end;
        }
        testsupport::AddTo(instruments, std::move(months));
        auto atomic = instrumenttreetest::Make<CInstTypeAtomic>(10, L"A10");
        atomic->SetAliasBundleId(5);
        atomic->SetEngineId(CEngineId(1));
        testsupport::AddTo(instruments, std::move(atomic));
        auto monthly = instrumenttreetest::MakeSequentialOn(kChooserMonthly, L"P20", {{kChooserMonths, 0x100}});
        monthly->SetEngineId(CEngineId(1));
        testsupport::AddTo(instruments, std::move(monthly));
        auto feed = instrumenttreetest::Make<CInstTypeAtomic>(kChooserFeed, L"F30");
        feed->SetEngineId(CEngineId(kChooserFeedEngine));
        testsupport::AddTo(instruments, std::move(feed));
        instrumenttreetest::SetGroups(instruments, {{0, -1, L"Instruments", 0x80000000u, {}},
                                                    {1, 0, L"Energy", 0x80000000u, {10, kChooserMonthly, kChooserFeed}}});
        GUID revision{};
        revision.Data1 = 2;
        instruments.SetRevisionGuid(revision);
        return instruments;
    };
    scenario.Answer(L"GET INSTRUMENTS", [collection] {
        auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
        list->GetRecords().push_back(std::make_unique<CInstCollection>(collection()));
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
    scenario.Answer(L"GET PERMISSIONS", [collection] {
        auto list = CorePackageTypes::AdoptPackage(new CPermissionsListPackage());
        auto permissions = std::make_unique<CPermissionsMgr>();
        permissions->SetIdentity(7, 6, 2);
        CInstPermissionRecord all(CInstLocator(CInstLocator::kWildcard, 0, 0, 0, 0), 0, 0, 0);
        all.SetPermissionMask(0x5);
        permissions->AddPendingRecord(all);
        const CInstCollection instruments = collection();
        permissions->SetInstCollection(&instruments);
        permissions->BuildInstrumentTree();
        permissions->SetInstCollection(nullptr);
        list->GetRecords().push_back(std::move(permissions));
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
    scenario.Answer(L"GET TRANSACTION ENGINE INSTANCES COLLECTION", [] {
        auto list = CorePackageTypes::AdoptPackage(new CEngineInstanceListPackage());
        list->GetRecords().emplace_back(0, CEngineId(1), L"one");
        list->GetRecords().emplace_back(CMassOrderEntrySelectionDlg::kPriceFeedEngine, CEngineId(kChooserFeedEngine),
                                        L"feed");
        return std::vector<CorePackageTypes::CPackagePtr>{list};
    });
}
}

namespace
{
WndRow* MassOrderEntryWndTest::OpenRollingRow(const std::function<void(InstrumentProperties::CRecord&)>& adjust)
{
    m_parts.adjust = ChooserInstruments;
    Open();
    if (HasFatalFailure())
        return nullptr;
    m_parts.ReplaceProperties(
        [&adjust](InstrumentProperties::CRecord& properties) {
            properties.Locator = CInstLocator(kChooserMonthly, 0, CInstLocator::kWildcard, CInstLocator::kWildcard,
                                              CInstLocator::kWildcard);
            adjust(properties);
        },
        101);
    if (HasFatalFailure())
        return nullptr;
    MassOrderEntrySelection selection;
    selection.accountId = kAccount;
    selection.locator = CInstLocator(kChooserMonthly, 0x105, kChooserMonths, 1, 0);
    m_window->AddRows({selection});
    WndRow* row = Row(0);
    if (row)
        row->RefreshLastTriggerItem();
    return row;
}

void MassOrderEntryWndTest::RollWhileAsked(WndRow& row, bool& rolled)
{
    const CInstCollection& instruments = m_context->FindSession(kAccount)->GetTradingDB().GetInstCollection();
    const CSequence* months = instruments.FindSequence(kChooserMonths);
    ASSERT_NE(months, nullptr);
    m_prompter.whileAsked = [&row, &rolled, &instruments, months] {
        if (!rolled)
            rolled = row.OnRoll(CSessionLocator(kAccount), instruments, *months, *months->GetItems().FindItem(2));
    };
}
}

TEST_F(MassOrderEntryWndTest, TheChoosersSelectionIsAddedPeriodAfterPeriodAndAPriceFeedIsRefused)
{
    m_parts.adjust = ChooserInstruments;
    ASSERT_NO_FATAL_FAILURE(Open());
    CMassOrderEntrySelectionDlg dialog(*m_context, m_window.get());
    ASSERT_TRUE(dialog.Create());
    CInstSelectPeriodDlg& chooser = dialog.GetChooser();
    QWidget& add = *dialog.GetDlgItem(CMassOrderEntrySelectionDlg::kAddButton);

    // An instrument on a price feed engine cannot be added.
    ASSERT_TRUE(chooser.SelectInstrument(kAccount, CInstLocator(kChooserFeed, 0, 0, 0, 0)));
    EXPECT_TRUE(chooser.IsSelectionValid());
    EXPECT_FALSE(add.isEnabled());

    // Three presses on the monthly instrument: three consecutive entries of
    // the period list, each with the rows typed.
    ASSERT_TRUE(chooser.SelectInstrument(kAccount, CInstLocator(kChooserMonthly, 0x105, kChooserMonths, 1, 0)));
    ASSERT_TRUE(add.isEnabled());
    gui::CComboBox& periods = chooser.GetStartList();
    ASSERT_GE(periods.GetCount(), 3);
    const int first = periods.GetCurSel();
    ASSERT_GE(first, 0);
    std::vector<int32_t> offered;
    std::vector<uint32_t> items;
    for (int i = 0; i < 3; ++i)
    {
        offered.push_back(chooser.GetStartValue());
        items.push_back(chooser.GetSelectedLocator().GetFirstItemId());
        dialog.OnAdd();
    }
    EXPECT_EQ(items, (std::vector<uint32_t>{1, 2, 3}));
    ASSERT_EQ(dialog.GetSelections().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const MassOrderEntrySelection& chosen = dialog.GetSelections()[i];
        EXPECT_EQ(chosen.accountId, kAccount);
        EXPECT_EQ(chosen.locator.GetInstrumentId(), kChooserMonthly);
        EXPECT_EQ(chosen.locator.GetFirstItemId(), items[i]);
        EXPECT_EQ(chosen.rows, 1);
        EXPECT_EQ(chosen.firstPeriod, offered[i]) << i;
    }
    EXPECT_EQ(periods.GetCurSel(), first + 3);
    EXPECT_EQ(dialog.GetList().GetItemCount(), 3);
    EXPECT_TRUE(dialog.GetDlgItem(gui::IDOK)->isEnabled());
    dialog.close();
}

TEST_F(MassOrderEntryWndTest, ANegativeQuantityIsRefusedAtEntryAndTheSideCannotBeSubmitted)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    WndRow& row = *Row(0);
    Order(row, kBidSide);
    SelectAll();
    ASSERT_TRUE(m_window->IsCommandEnabled(CMassOrderEntryWnd::kSubmit));
    for (const wchar_t* typed : {L"-5", L"-0.5"})
    {
        Type(row, WndRow::kQuantityField, kBidSide, typed);
        const CZQRecord* working = row.GetSideRecord(kBidSide);
        ASSERT_NE(working, nullptr);
        EXPECT_FALSE(working->HasPresence(ZQP_QUANTITY));
        EXPECT_FALSE(working->GetQuantity() < CZQRecord::CQuantity(0));
        const auto font = View().LookupStyleRowCol(row.GetTop(), Col(row, WndRow::kQuantityField)).GetFont();
        EXPECT_TRUE(font.GetWeight() >= 700 && font.GetItalic());
        EXPECT_FALSE(m_window->IsCommandEnabled(CMassOrderEntryWnd::kSubmit));
        m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
        EXPECT_TRUE(SentPackages().empty());
    }
    // A quantity of nothing below zero makes the side whole again.
    Type(row, WndRow::kQuantityField, kBidSide, L"5");
    EXPECT_TRUE(m_window->IsCommandEnabled(CMassOrderEntryWnd::kSubmit));
}

namespace
{
// A broker (user 7 of the host company 6) acting for the trading companies
// 3 "ABC" and 4 "BC", whose code ends the other's; traders 9 of ABC and 11
// of BC.
void SuffixBrokerWorld(staticdatatest::CStaticDataScenario& scenario)
{
    using CorePackageTypes::AdoptPackage;
    using CorePackageTypes::CPackagePtr;
    using User = staticdatatest::CStaticDataScenario;
    scenario.Answer(L"GET COMPANIES", [] {
        return std::vector<CPackagePtr>{AdoptPackage(new CCompanyRecord(3, L"ABC", L"Alpha", L"", 0x1)),
                                        AdoptPackage(new CCompanyRecord(4, L"BC", L"Beta", L"", 0x1)),
                                        AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x4))};
    });
    scenario.Answer(L"GET USERS",
                    [] { return std::vector<CPackagePtr>{User::User(7, 6, 1), User::User(9, 3), User::User(11, 4)}; });
    scenario.Answer(L"GET MY USERREC", [] { return std::vector<CPackagePtr>{User::User(7, 6, 1)}; });
    scenario.Answer(L"GET PERMISSIONS", [] {
        auto list = AdoptPackage(new CPermissionsListPackage());
        auto permissions = std::make_unique<CPermissionsMgr>();
        permissions->SetIdentity(7, 6, 1);
        permissions->AddMask(CPermissionsMgr::KindBrokerCompany, 6, 0x2);
        permissions->AddMask(CPermissionsMgr::KindUser, 7, 0x6);
        permissions->AddMask(CPermissionsMgr::KindCompany, 6, 0x6);
        for (const int32_t id : {3, 4})
            permissions->AddMask(CPermissionsMgr::KindCompany, id, 0x16);
        for (const int32_t id : {9, 11})
            permissions->AddMask(CPermissionsMgr::KindUser, id, 0x16);
        staticdatatest::PermitEveryInstrument(*permissions, 0x7);
        list->GetRecords().push_back(std::move(permissions));
        return std::vector<CPackagePtr>{list};
    });
}
}

TEST_F(MassOrderEntryWndTest, ABrokersOrderGoesForTheCompanyWhoseCodeIsChosenEvenWhenItEndsAnother)
{
    WndRow* ordered = OrderForCompany(SuffixBrokerWorld, L"BC", 4);
    ASSERT_NE(ordered, nullptr);
    WndRow& row = *ordered;

    // The company code cell is current and editing when Submit is pressed:
    // the editor's value is committed first.
    ASSERT_NE(EditCompanyCode(row), nullptr);
    // The cell is the selection: Submit sends its side.
    ASSERT_TRUE(m_window->IsCommandEnabled(CMassOrderEntryWnd::kSubmit));
    EXPECT_EQ(SubmittedCompany(), 4);
}

namespace
{
// The broker's world above with a third trading company 5 whose code is
// empty: the list of codes starts with an empty line.
void CodelessCompanyWorld(staticdatatest::CStaticDataScenario& scenario)
{
    SuffixBrokerWorld(scenario);
    using CorePackageTypes::AdoptPackage;
    using CorePackageTypes::CPackagePtr;
    scenario.Answer(L"GET COMPANIES", [] {
        return std::vector<CPackagePtr>{AdoptPackage(new CCompanyRecord(3, L"ABC", L"Alpha", L"", 0x1)),
                                        AdoptPackage(new CCompanyRecord(4, L"BC", L"Beta", L"", 0x1)),
                                        AdoptPackage(new CCompanyRecord(5, L"", L"Gamma", L"", 0x1)),
                                        AdoptPackage(new CCompanyRecord(6, L"OWN", L"Own", L"", 0x4))};
    });
}
}

TEST_F(MassOrderEntryWndTest, TheCompanyChosenInTheCellsListIsTheOneTheOrderGoesFor)
{
    WndRow* ordered = OrderForCompany(CodelessCompanyWorld, L"ABC", 3);
    ASSERT_NE(ordered, nullptr);
    WndRow& row = *ordered;
    auto* list = qobject_cast<QComboBox*>(EditCompanyCode(row));
    ASSERT_NE(list, nullptr);
    // The user picks "BC" in the list and submits.
    const int chosen = list->findText(QStringLiteral("BC"));
    ASSERT_GE(chosen, 0);
    list->setCurrentIndex(chosen);
    EXPECT_FALSE(testsupport::GrabToPng(*m_window, "mass_order_entry_company_list").empty());
    EXPECT_EQ(SubmittedCompany(), 4);
}

TEST_F(MassOrderEntryWndTest, AConnectionLostWhileSendingSaysThatNothingWasExecutedAndWhy)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    Order(*Row(0), kBidSide);
    SelectAll();
    testsupport::ScriptedAnswer gone;
    gone.completion.reset();
    gone.closeAfter = true;
    server.ScriptPackage(kMoePackage, gone);
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    ASSERT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_EQ(m_prompter.asked[0].text.rfind(L"None of the actions were executed. ", 0), 0u)
        << sessiontest::Narrow(m_prompter.asked[0].text);
    EXPECT_EQ(m_prompter.asked[1].text,
              L"The orders could not be submitted to the server.\nYou may have lost your connection.");
    EXPECT_EQ(Row(0)->GetSideState(kBidSide), CMassOrderEntrySides::NotLive);
}

// A broker's new order names no company yet, and the company code cell's
// list holds only trading companies: the cell shows none of them (not the
// first), and its list opened and closed without a choice hands back the
// order's own value, so the order goes without a company rather than for
// the list's first.
TEST_F(MassOrderEntryWndTest, ACompanyCellWhoseValueIsNotInItsListShowsEmptyAndKeepsTheOrders)
{
    m_parts.adjust = SuffixBrokerWorld;
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    WndRow& row = *Row(0);
    Order(row, kBidSide);
    ASSERT_EQ(row.GetSideRecord(kBidSide)->GetCompanyId(), 0);
    EXPECT_EQ(View().GetValueRowCol(row.GetTop(), Col(row, WndRow::kTraderCodeField)), L"");
    auto* list = qobject_cast<QComboBox*>(EditCompanyCode(row));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(SubmittedCompany(), 0);
}

// A whole row selected (its header clicked) sends that row's sides, and
// Remove removes that row alone; a whole column reaches every row.
TEST_F(MassOrderEntryWndTest, AWholeRowSelectionActsOnThatRowAlone)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(3);
    for (size_t index = 0; index < 3; ++index)
    {
        ASSERT_NE(Row(index), nullptr);
        Order(*Row(index), kBidSide);
        Order(*Row(index), kAskSide);
    }
    WndRow* second = Row(1);
    View().ClearSelection();
    View().SelectRange(gridmodel::CGXRange::Rows(second->GetTop(), second->GetTop()));
    CMassOrderEntryWnd::CPairs pairs;
    m_window->CollectSelectedPairs(pairs);
    EXPECT_EQ(pairs, (CMassOrderEntryWnd::CPairs{{second, kBidSide}, {second, kAskSide}, {second, 3}}));
    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(2)}));
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    const auto sent = SentPackages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Inserted(*sent[0]).size(), 2u);
    EXPECT_EQ(Row(0)->GetSideState(kBidSide), CMassOrderEntrySides::NotLive);
    EXPECT_EQ(second->GetSideState(kBidSide), CMassOrderEntrySides::Submitted);

    const ROWCOL price = Col(*second, WndRow::kPriceField);
    View().ClearSelection();
    View().SelectRange(gridmodel::CGXRange::Cols(price, price));
    pairs.clear();
    m_window->CollectSelectedPairs(pairs);
    EXPECT_EQ(pairs.size(), 3u);

    View().ClearSelection();
    View().SelectRange(gridmodel::CGXRange::Rows(second->GetTop(), second->GetTop()));
    m_window->RunCommand(CMassOrderEntryWnd::kRemove);
    EXPECT_EQ(View().GetRowCount(), 4u);
    EXPECT_NE(Row(0), nullptr);
    EXPECT_NE(Row(1), nullptr);
}

// Submit while the account is not connected sends nothing and says so.
TEST_F(MassOrderEntryWndTest, SubmittingWithoutTheAccountsSessionSaysTheOrdersStayed)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    Order(*Row(0), kBidSide);
    Order(*Row(0), kAskSide);
    SelectAll();
    core->GetSessionCollection().RemoveSession(*session);
    ASSERT_TRUE(m_window->IsCommandEnabled(CMassOrderEntryWnd::kSubmit));
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    EXPECT_TRUE(SentPackages().empty());
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].caption, CMassOrderEntryWnd::kSubmissionErrorCaption);
    EXPECT_EQ(m_prompter.asked[0].text, L"2 orders could not be submitted: their account is not connected.");
    EXPECT_EQ(Row(0)->GetSideState(kAskSide), CMassOrderEntrySides::NotLive);
}

// A price typed with more decimals than the instrument's two is rounded to
// them, and the cell shows the price the order takes.
TEST_F(MassOrderEntryWndTest, APriceWithMoreDecimalsIsRoundedAndShownAsTheOrderTakesIt)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    Type(*Row(0), WndRow::kQuantityField, kBidSide, L"5");
    Type(*Row(0), WndRow::kPriceField, kBidSide, L"10.2555");
    const CZQRecord* record = Row(0)->GetSideRecord(kBidSide);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetPriceValue(), CZQRecord::CPrice(1026, 100));
    EXPECT_EQ(View().GetCellText(Row(0)->GetTop(), Col(*Row(0), WndRow::kPriceField)), L"10.26");
}

// Undo and redo after a paste put the cells' values back as the cells'
// controls take text: the side's working order follows what the cell
// shows (a side that had none has none again), and a Submit sends that.
TEST_F(MassOrderEntryWndTest, UndoAndRedoOfAPasteEnterTheValuesIntoTheRowsOrder)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    WndRow& row = *Row(0);
    Order(row, kBidSide);
    CMassOrderEntryView& view = View();
    const ROWCOL bidPrice = Col(row, WndRow::kPriceField, kBidSide);
    const ROWCOL askPrice = Col(row, WndRow::kPriceField, kAskSide);
    const auto paste = [&](ROWCOL col, const QString& text) { PasteInto(row, col, text); };
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(&view, k, modifiers);
    };
    const auto bidPriceIs = [&](const CZQRecord::CPrice& price, const std::wstring& shown) {
        EXPECT_EQ(row.GetSideRecord(kBidSide)->GetPriceValue(), price);
        EXPECT_EQ(view.GetCellText(row.GetTop(), bidPrice), shown);
    };

    ASSERT_NO_FATAL_FAILURE(paste(bidPrice, QStringLiteral("12.255")));
    bidPriceIs(CZQRecord::CPrice(1226, 100), L"12.26");
    key(Qt::Key_Z);
    bidPriceIs(CZQRecord::CPrice(10), L"10.00");
    key(Qt::Key_Y);
    bidPriceIs(CZQRecord::CPrice(1226, 100), L"12.26");
    EXPECT_EQ(view.GetUndoMenuText().rfind(L"&Undo", 0), 0u);
    ASSERT_TRUE(view.OnCmdMsg(gui::GX_ID_EDIT_UNDO, nullptr));
    bidPriceIs(CZQRecord::CPrice(10), L"10.00");

    // A side without an order before the paste has none after its undo.
    ASSERT_NO_FATAL_FAILURE(paste(askPrice, QStringLiteral("13")));
    ASSERT_NE(row.GetSideRecord(kAskSide), nullptr);
    EXPECT_EQ(row.GetSideState(kAskSide), CMassOrderEntrySides::NotLive);
    key(Qt::Key_Z);
    EXPECT_EQ(row.GetSideRecord(kAskSide), nullptr);
    EXPECT_EQ(row.GetSideState(kAskSide), CMassOrderEntrySides::NoOrder);
    EXPECT_EQ(view.GetValueRowCol(row.GetTop(), Col(row, WndRow::kStateField, kAskSide)), L"No Order");
    EXPECT_EQ(view.GetCellText(row.GetTop(), askPrice), L"");
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(row.GetSideRecord(kAskSide), nullptr);
    EXPECT_EQ(row.GetSideRecord(kAskSide)->GetPriceValue(), CZQRecord::CPrice(13));
    EXPECT_EQ(row.GetSideState(kAskSide), CMassOrderEntrySides::NotLive);
    key(Qt::Key_Z);
    EXPECT_EQ(row.GetSideRecord(kAskSide), nullptr);

    // What the cells show is what goes.
    SelectAll();
    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(1)}));
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    const auto sent = SentPackages();
    ASSERT_EQ(sent.size(), 1u) << (m_prompter.asked.empty() ? "" : sessiontest::Narrow(m_prompter.asked[0].text));
    const auto inserted = Inserted(*sent[0]);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0]->GetPriceValue(), CZQRecord::CPrice(10));
}

// A row's cells stand for its orders, so a cut, which would move the cells'
// texts past the orders, is not offered: the cell menu has no Cut, and
// Ctrl+X or the Cut command leaves the cells, the orders and the clipboard
// as they were; a paste then enters the clipboard's text into the order.
TEST_F(MassOrderEntryWndTest, CutIsNotOfferedAndLeavesTheRowsAndTheirOrdersAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(2);
    WndRow& from = *Row(0);
    WndRow& to = *Row(1);
    Order(from, kBidSide);
    CMassOrderEntryView& view = View();
    const ROWCOL fromPrice = Col(from, WndRow::kPriceField);
    const ROWCOL toPrice = Col(to, WndRow::kPriceField, kAskSide);
    QApplication::clipboard()->setText(QStringLiteral("7"));

    view.ClearSelection();
    ASSERT_TRUE(view.SetCurrentCell(from.GetTop(), fromPrice));
    CStandardWindowsMenuManager manager;
    view.SetMenuRow(from.GetTop());
    view.UpdateMenuItemStates(manager, &from);
    const std::unique_ptr<platform::Menu> menu = cellmenutest::LoadProgramCellMenu(manager);
    ASSERT_NE(menu, nullptr);
    for (int at = 0; at < menu->GetItemCount(); ++at)
        EXPECT_FALSE(menu->GetItem(at).id == CMassOrderEntryView::ID_EDIT_CUT && !menu->GetItem(at).grayed);
    QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
    view.OnCmdMsg(gui::GX_ID_EDIT_CUT, nullptr);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("7"));
    EXPECT_FALSE(view.GetParam()->IsCutPending());

    view.ClearSelection();
    ASSERT_TRUE(view.SetCurrentCell(to.GetTop(), toPrice));
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    const struct
    {
        WndRow& row;
        int32_t side;
        std::optional<double> price;
        std::wstring shown;
    } sides[] = {{from, kBidSide, 10.0, L"10.00"}, {from, kAskSide, {}, L""}, {to, kBidSide, {}, L""},
                 {to, kAskSide, 7.0, L"7.00"}};
    for (const auto& side : sides)
    {
        SCOPED_TRACE(side.row.GetTop() * 10 + side.side);
        const CZQRecord* order = side.row.GetSideRecord(side.side);
        EXPECT_EQ(order ? std::optional<double>(order->GetPriceValue().ToDouble()) : std::nullopt, side.price);
        EXPECT_EQ(view.GetCellText(side.row.GetTop(), Col(side.row, WndRow::kPriceField, side.side)), side.shown);
    }
}

// The other kinds of cell: a number and a choice of a list come back as
// their controls enter them.
TEST_F(MassOrderEntryWndTest, UndoPutsQuantitiesAndListChoicesBackIntoTheOrder)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    WndRow& row = *Row(0);
    Order(row, kBidSide);
    CMassOrderEntryView& view = View();
    const struct
    {
        int32_t field;
        const char* pasted;
        std::function<std::wstring(const CZQRecord&)> read;
        std::wstring before, after;
    } cases[] = {
        {WndRow::kQuantityField, "7", [](const CZQRecord& r) { return std::to_wstring(r.GetQuantity().ToDouble()); },
         std::to_wstring(5.0), std::to_wstring(7.0)},
        {WndRow::kPriceStatusField, "Indicative",
         [](const CZQRecord& r) { return std::wstring(GetPriceStateDisplayName(r)); }, L"Firm", L"Indicative"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pasted);
        const ROWCOL col = Col(row, c.field);
        const std::wstring shown = view.GetCellText(row.GetTop(), col);
        ASSERT_NO_FATAL_FAILURE(PasteInto(row, col, QString::fromLatin1(c.pasted)));
        EXPECT_EQ(c.read(*row.GetSideRecord(kBidSide)), c.after);
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c.read(*row.GetSideRecord(kBidSide)), c.before);
        EXPECT_EQ(view.GetCellText(row.GetTop(), col), shown);
        QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(c.read(*row.GetSideRecord(kBidSide)), c.after);
    }
}

namespace
{
// The broker's world above with the broker's own company coded "1OWN": a
// code that starts with a line number of the company code list.
void DigitCodeBrokerWorld(staticdatatest::CStaticDataScenario& scenario)
{
    SuffixBrokerWorld(scenario);
    using CorePackageTypes::AdoptPackage;
    using CorePackageTypes::CPackagePtr;
    scenario.Answer(L"GET COMPANIES", [] {
        return std::vector<CPackagePtr>{AdoptPackage(new CCompanyRecord(3, L"ABC", L"Alpha", L"", 0x1)),
                                        AdoptPackage(new CCompanyRecord(4, L"BC", L"Beta", L"", 0x1)),
                                        AdoptPackage(new CCompanyRecord(6, L"1OWN", L"Own", L"", 0x4))};
    });
}
}

// Before the row has an order its company code cell stands for the
// broker's own company, which is no trading company: the list shows none of
// its lines (not "BC", line 1), and opened and closed without a choice it
// moves the new order to no company.
TEST_F(MassOrderEntryWndTest, ANewOrdersCompanyCellDoesNotReadTheCodeAsALineOfItsList)
{
    m_parts.adjust = DigitCodeBrokerWorld;
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    WndRow& row = *Row(0);
    auto* list = qobject_cast<QComboBox*>(EditCompanyCode(row));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentIndex(), -1);
    Order(row, kBidSide);
    EXPECT_EQ(SubmittedCompany(), 0);
}

namespace
{
// The partner's served sheet, which can be made to do something while it
// answers the start or the stop of an advise loop.
class CBookWithHooks : public CLinkServer
{
public:
    using CLinkServer::CLinkServer;
    bool StartAdvise(const std::wstring& item) override
    {
        if (auto hook = std::exchange(onStartAdvise, nullptr))
            hook();
        return CLinkServer::StartAdvise(item);
    }
    bool StopAdvise(const std::wstring& item) override
    {
        if (auto hook = std::exchange(onStopAdvise, nullptr))
            hook();
        return CLinkServer::StopAdvise(item);
    }
    std::function<void()> onStartAdvise;
    std::function<void()> onStopAdvise;
};

// The window beside another program's workbook sheet on a session bus of
// the test's own: each side has a connection and a live-link service of
// its own (both named Zentry8, as two running programs are; the partner,
// started first, holds the name), and the partner's sheet serves its cell
// R1C1 under "Book1[Sheet1]". The window's sheet takes links through the
// program's service.
class MassOrderEntryWndLinkTest : public MassOrderEntryWndTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bus.IsRunning());
        const QString address = QString::fromStdString(m_bus.GetAddress());
        m_partnerBus = std::make_unique<platform::CDBusLinkBus>(
            nullptr, QDBusConnection::connectToBus(address, QStringLiteral("moe-link-partner")));
        m_programBus = std::make_unique<platform::CDBusLinkBus>(
            nullptr, QDBusConnection::connectToBus(address, QStringLiteral("moe-link-program")));
        m_partner.SetBus(m_partnerBus.get());
        m_partner.SetServiceNameOverride(L"Zentry8");
        ASSERT_TRUE(m_partner.Start());
        ASSERT_TRUE(m_partnerBus->HoldsServiceName());
        m_program.SetBus(m_programBus.get());
        m_program.SetServiceNameOverride(L"Zentry8");
        ASSERT_TRUE(m_program.Start());
        m_previousLinks = SetSheetLinkFactory(&m_linkFactory);

        m_book.SetRowCount(2);
        m_book.SetColCount(2);
        m_book.SetValueRange(gridmodel::CGXRange(1, 1), L"10.5");
        m_bookLinks = std::make_shared<CBookWithHooks>(m_partner, &m_book);
        ASSERT_TRUE(m_bookLinks->RegisterLinkServer(L"Book1[Sheet1]", 1));
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        m_window.reset();
        SetSheetLinkFactory(m_previousLinks);
        QApplication::clipboard()->clear();
        m_bookLinks.reset();
        m_program.Stop();
        m_partner.Stop();
        m_programBus.reset();
        m_partnerBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("moe-link-program"));
        QDBusConnection::disconnectFromBus(QStringLiteral("moe-link-partner"));
    }

    // The partner's cell changes, as typed there.
    void ChangeBookCell(const std::wstring& value)
    {
        m_book.SetValueRange(gridmodel::CGXRange(1, 1), value);
        m_bookLinks->NotifyCellsChanged(gridmodel::CGXRange(1, 1));
    }
    static bool PumpUntil(const std::function<bool()>& done)
    {
        return testsupport::RunEventLoopUntil(done, 10000);
    }
    // The partner's cell copied, then Paste Link from the cell menu of the
    // row's cell.
    void PasteBookCellAt(WndRow& row, int32_t field, int32_t side)
    {
        auto* data = new QMimeData;
        ASSERT_TRUE(m_bookLinks->CopyRangeLinkData(gridmodel::CGXRange(1, 1), data));
        QApplication::clipboard()->setMimeData(data);
        CMassOrderEntryView& view = View();
        view.ClearSelection();
        ASSERT_TRUE(view.SetCurrentCell(row.GetTop(), Col(row, field, side)));
        CStandardWindowsMenuManager manager;
        view.SetMenuRow(row.GetTop());
        view.UpdateMenuItemStates(manager, &row);
        const std::unique_ptr<platform::Menu> menu = cellmenutest::LoadProgramCellMenu(manager);
        ASSERT_NE(menu, nullptr);
        bool offered = false;
        for (int at = 0; at < menu->GetItemCount(); ++at)
            offered = offered || (menu->GetItem(at).id == CMassOrderEntryView::ID_PASTE_LINK && !menu->GetItem(at).grayed);
        ASSERT_TRUE(offered) << "the cell menu offers Paste Link";
        ASSERT_TRUE(view.OnCmdMsg(CMassOrderEntryView::ID_PASTE_LINK, nullptr));
    }
    double CellNumber(WndRow& row, int32_t field, int32_t side)
    {
        const std::wstring text = View().GetValueRowCol(row.GetTop(), Col(row, field, side));
        return text.empty() ? 0 : std::stod(text);
    }

    testsupport::CPrivateSessionBus m_bus;
    std::unique_ptr<platform::CDBusLinkBus> m_partnerBus;
    std::unique_ptr<platform::CDBusLinkBus> m_programBus;
    CDDEServer m_partner;
    CDDEServer m_program;
    CSheetLinkFactory m_linkFactory{m_program};
    ISheetLinkFactory* m_previousLinks = nullptr;
    gridmodel::CGXGridCore m_book;
    std::shared_ptr<CBookWithHooks> m_bookLinks;
};
}

// A value the partner sends while the user types in another cell of the
// window: the linked cell and its order take it, and the edit stays open
// with what was typed and the keyboard focus; nothing typed is stored
// until the user ends the edit. Typed in the linked row and in another.
TEST_F(MassOrderEntryWndLinkTest, ALinkedValueArrivingWhileTypingLeavesTheEditOpen)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(2);
    WndRow& linked = *Row(0);
    Order(linked, kBidSide);
    Order(*Row(1), kBidSide);
    ASSERT_NO_FATAL_FAILURE(PasteBookCellAt(linked, WndRow::kPriceField, kBidSide));
    EXPECT_DOUBLE_EQ(CellNumber(linked, WndRow::kPriceField, kBidSide), 10.5);
    ASSERT_TRUE(PumpUntil([&] { return m_bookLinks->GetAdviseCount(L"R1C1") == 1; }));

    m_window->resize(900, 240);
    m_window->show();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    CMassOrderEntryView& view = View();
    const struct
    {
        size_t row;
        int32_t field;
        const wchar_t* arriving;
        double price;
    } cases[] = {
        {0, WndRow::kQuantityField, L"11.25", 11.25},
        {1, WndRow::kPriceField, L"10.75", 10.75},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        WndRow& typed = *Row(c.row);
        const ROWCOL col = Col(typed, c.field);
        const std::wstring before = view.GetValueRowCol(typed.GetTop(), col);
        const QRect cell = view.CalcRectFromRowCol(typed.GetTop(), col);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 4, cell.center().y()));
        QApplication::processEvents();
        const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(view.indexWidget(view.currentIndex()));
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("7"));
        ASSERT_EQ(editor->text(), QStringLiteral("7"));

        ChangeBookCell(c.arriving);
        ASSERT_TRUE(PumpUntil([&] { return CellNumber(linked, WndRow::kPriceField, kBidSide) == c.price; }));

        EXPECT_TRUE(view.IsCurrentCellEditing());
        ASSERT_NE(editor, nullptr) << "the editor was closed";
        EXPECT_EQ(QApplication::focusWidget(), editor.data());
        EXPECT_EQ(editor->text(), QStringLiteral("7"));
        EXPECT_EQ(view.GetValueRowCol(typed.GetTop(), col), before) << "nothing typed is stored";
        // The edit goes on and ends as the user ends it.
        QTest::keyClicks(editor, QStringLiteral("5"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(view.IsCurrentCellEditing());
        EXPECT_DOUBLE_EQ(CellNumber(typed, c.field, kBidSide), 75);
    }
    EXPECT_TRUE(SentPackages().empty());
}

// The window closed while its link waits for the partner, and freed while
// the stop of its advise loop waits for a partner slow to answer (the
// window's timers run meanwhile): nothing of the window is used after it
// went, and the partner is told to stop sending.
TEST_F(MassOrderEntryWndLinkTest, TheWindowClosesWhileItsLinksWaitForThePartner)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    m_window->show();
    QPointer<CMassOrderEntryWnd> window = m_window.get();
    m_bookLinks->onStartAdvise = [&window] { window->close(); };
    ASSERT_NO_FATAL_FAILURE(PasteBookCellAt(*Row(0), WndRow::kPriceField, kBidSide));
    EXPECT_FALSE(window->isVisible());
    EXPECT_DOUBLE_EQ(CellNumber(*Row(0), WndRow::kPriceField, kBidSide), 10.5);
    // It frees itself once the wait is over.
    m_window.release();
    m_bookLinks->onStopAdvise = [] { testsupport::RunEventLoopFor(600); };
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(PumpUntil([&] { return !m_bookLinks->onStopAdvise && m_bookLinks->GetAdviseCount(L"R1C1") == 0; }))
        << "the partner was told to stop";
}

// A value the partner sends for a linked price cell is entered into the
// row's order as typed text is: it gives the side its working order, takes
// the instrument's tick, turns a submitted side altered (and sends nothing
// by itself), stays through the row's redraws, and a Submit sends it.
TEST_F(MassOrderEntryWndLinkTest, ALinkedPriceIsTheRowsOrderPriceAndASubmitSendsIt)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    WndRow& row = *Row(0);
    const ROWCOL priceCol = Col(row, WndRow::kPriceField);
    ASSERT_NO_FATAL_FAILURE(PasteBookCellAt(row, WndRow::kPriceField, kBidSide));
    ASSERT_TRUE(PumpUntil([&] { return m_bookLinks->GetAdviseCount(L"R1C1") == 1; }));
    ASSERT_NE(row.GetSideRecord(kBidSide), nullptr) << "the linked value made the side's working order";
    EXPECT_EQ(row.GetSideRecord(kBidSide)->GetPriceValue(), CZQRecord::CPrice(21, 2));
    EXPECT_EQ(row.GetSideState(kBidSide), CMassOrderEntrySides::NotLive);
    Type(row, WndRow::kQuantityField, kBidSide, L"5");
    Type(row, WndRow::kPriceStatusField, kBidSide, L"Firm");

    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(1)}));
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    auto sent = SentPackages();
    ASSERT_EQ(sent.size(), 1u) << (m_prompter.asked.empty() ? "" : sessiontest::Narrow(m_prompter.asked[0].text));
    const auto inserted = Inserted(*sent[0]);
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0]->GetPriceValue(), CZQRecord::CPrice(21, 2));
    EXPECT_EQ(row.GetSideState(kBidSide), CMassOrderEntrySides::Submitted);

    // More decimals than the tick allows: rounded as typed text is.
    ChangeBookCell(L"11.2555");
    ASSERT_TRUE(PumpUntil([&] { return row.GetSideRecord(kBidSide)->GetPriceValue() == CZQRecord::CPrice(1126, 100); }));
    EXPECT_EQ(View().GetCellText(row.GetTop(), priceCol), L"11.26");
    EXPECT_EQ(row.GetSideState(kBidSide), CMassOrderEntrySides::Altered);
    EXPECT_EQ(View().GetValueRowCol(row.GetTop(), Col(row, WndRow::kStateField)), L"Altered");
    row.RedrawAll();
    EXPECT_EQ(View().GetCellText(row.GetTop(), priceCol), L"11.26");
    EXPECT_EQ(SentPackages().size(), 1u) << "nothing is sent until the user submits";

    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(1)}));
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    sent = SentPackages();
    ASSERT_EQ(sent.size(), 2u) << (m_prompter.asked.empty() ? "" : sessiontest::Narrow(m_prompter.asked[0].text));
    ASSERT_EQ(sent[1]->GetActions().size(), 1u);
    const auto* update = dynamic_cast<const CPriceUpdAction*>(sent[1]->GetActions()[0].get());
    ASSERT_NE(update, nullptr);
    ASSERT_NE(update->GetNewRecord(), nullptr);
    EXPECT_EQ(update->GetNewRecord()->GetPriceValue(), CZQRecord::CPrice(1126, 100));
}

// Undoing a Paste Link takes the link and its value out of the row's
// order: a side the link gave its order has none again, and no later value
// of the partner reaches it; redoing links the cell again.
TEST_F(MassOrderEntryWndLinkTest, UndoingAPasteLinkTakesTheLinkedValueOutOfTheOrder)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AddRows(1);
    WndRow& row = *Row(0);
    ASSERT_NO_FATAL_FAILURE(PasteBookCellAt(row, WndRow::kPriceField, kBidSide));
    ASSERT_TRUE(PumpUntil([&] { return m_bookLinks->GetAdviseCount(L"R1C1") == 1; }));
    ASSERT_NE(row.GetSideRecord(kBidSide), nullptr);

    QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(row.GetSideRecord(kBidSide), nullptr);
    EXPECT_EQ(row.GetSideState(kBidSide), CMassOrderEntrySides::NoOrder);
    EXPECT_EQ(View().GetCellText(row.GetTop(), Col(row, WndRow::kPriceField)), L"");
    ASSERT_TRUE(PumpUntil([&] { return m_bookLinks->GetAdviseCount(L"R1C1") == 0; })) << "the link went";
    ChangeBookCell(L"11");
    testsupport::RunEventLoopFor(300);
    EXPECT_EQ(row.GetSideRecord(kBidSide), nullptr);

    QTest::keyClick(&View(), Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return m_bookLinks->GetAdviseCount(L"R1C1") == 1; }));
    ASSERT_TRUE(PumpUntil([&] {
        return row.GetSideRecord(kBidSide) && row.GetSideRecord(kBidSide)->GetPriceValue() == CZQRecord::CPrice(11);
    }));
    EXPECT_EQ(row.GetSideState(kBidSide), CMassOrderEntrySides::NotLive);
    EXPECT_TRUE(SentPackages().empty());
}

// The sanity question about a row's order is open when the row's trigger
// rolls: the row moves on to the next month and deletes both its working
// orders. The user says Yes: nothing is sent, and he is told the orders
// changed while he was asked.
TEST_F(MassOrderEntryWndTest, AnOrderARollDeletesWhileTheSanityQuestionIsOpenIsNotSent)
{
    // The monthly instrument's sane range ends at 10.5; a row of its first
    // month with an ask of 11.
    WndRow* rolling = OpenRollingRow([](InstrumentProperties::CRecord& properties) {
        properties.SecondPriceBounds[0] = CZQRecord::CPrice(1);
        properties.SecondPriceBounds[1] = CZQRecord::CPrice(105, 10);
    });
    ASSERT_NE(rolling, nullptr);
    WndRow& row = *rolling;
    Order(row, kAskSide);
    ASSERT_NE(row.GetSideRecord(kAskSide), nullptr);
    SelectAll();

    bool rolled = false;
    m_prompter.answers.assign({platform::IDYES, platform::IDOK});
    ASSERT_NO_FATAL_FAILURE(RollWhileAsked(row, rolled));
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    EXPECT_TRUE(rolled);
    EXPECT_EQ(row.GetInstLocator().GetFirstItemId(), 2u);
    EXPECT_EQ(row.GetSideRecord(kAskSide), nullptr);
    EXPECT_TRUE(SentPackages().empty());
    ASSERT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_EQ(m_prompter.asked[0].caption, L"Order Warning");
    EXPECT_EQ(m_prompter.asked[1].text, CMassOrderEntryWnd::kOrdersChangedText);
}

// The account goes while the sanity question is open and the user answers
// Yes: the order goes to no session (nor to one made again for the
// account), and the user is told it stayed.
TEST_F(MassOrderEntryWndTest, AnOrderWhoseAccountGoesWhileTheSanityQuestionIsOpenStaysAndTheUserIsTold)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The sane range ends at 10.5: an ask of 11 is asked about.
    ASSERT_NO_FATAL_FAILURE(m_parts.ReplaceProperties(
        [](InstrumentProperties::CRecord& properties) {
            properties.SecondPriceBounds[0] = CZQRecord::CPrice(1);
            properties.SecondPriceBounds[1] = CZQRecord::CPrice(105, 10);
        },
        101));
    AddRows(1);
    Order(*Row(0), kAskSide);
    SelectAll();
    bool gone = false;
    m_prompter.answers.assign({platform::IDYES, platform::IDOK});
    m_prompter.whileAsked = [&] {
        if (!gone)
            gone = core->GetSessionCollection().RemoveSession(*session) == 1;
    };
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(SentPackages().empty());
    ASSERT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_EQ(m_prompter.asked[0].caption, L"Order Warning");
    EXPECT_EQ(m_prompter.asked[1].caption, CMassOrderEntryWnd::kSubmissionErrorCaption);
    EXPECT_EQ(m_prompter.asked[1].text, L"1 order could not be submitted: its account is not connected.");
    EXPECT_EQ(Row(0)->GetSideState(kAskSide), CMassOrderEntrySides::NotLive);
}

// A roll while the first package's failures are shown deletes the row's
// working orders: the second package's order still goes (it was built
// before), but its result leaves the emptied side without an order, not
// "Submitted".
TEST_F(MassOrderEntryWndTest, AResultForASideARollEmptiedWhileAFailureWasShownLeavesItWithoutAnOrder)
{
    WndRow* rolling = OpenRollingRow([](InstrumentProperties::CRecord&) {});
    ASSERT_NE(rolling, nullptr);
    WndRow& row = *rolling;
    Order(row, kBidSide, L"Withheld");
    Order(row, kAskSide);
    SelectAll();
    bool rolled = false;
    m_prompter.answers.assign({platform::IDOK});
    ASSERT_NO_FATAL_FAILURE(RollWhileAsked(row, rolled));
    // The withheld package executes with its one action refused; the firm
    // package follows.
    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(1, {{0, L"No."}})}));
    server.ScriptPackage(kMoePackage, sessiontest::Answer({WndResults(1)}));
    m_window->RunCommand(CMassOrderEntryWnd::kSubmit);
    EXPECT_TRUE(rolled);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(SentPackages().size(), 2u);
    EXPECT_EQ(row.GetSideRecord(kAskSide), nullptr);
    EXPECT_EQ(row.GetSideState(kAskSide), CMassOrderEntrySides::NoOrder);
    EXPECT_EQ(row.GetPendingAction(kAskSide), CMassOrderEntrySides::PendingNone);
    EXPECT_EQ(View().GetValueRowCol(row.GetTop(), Col(row, WndRow::kStateField, kAskSide)), L"No Order");
}
