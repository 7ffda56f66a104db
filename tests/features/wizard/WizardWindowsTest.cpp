// The price sheet wizard's windows: the controller's list moves and button
// bitmaps, the period type dialog, the field set-up dialog, the sample grids
// and the cell-formatting dialog, and the pages' own rules. Each window is
// grabbed to a PNG.

#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include "app/shell/ZentryDoc.h"
#include "features/wizard/AddSequenceDlg.h"
#include "features/wizard/CellFormattingPage.h"
#include "features/wizard/FieldSetupDlg.h"
#include "features/wizard/GridStyle.h"
#include "features/wizard/InstSelectionPage.h"
#include "features/wizard/OverallSelectionPage.h"
#include "features/wizard/PriceSheetWizard.h"
#include "features/wizard/SampleGridBase.h"
#include "features/wizard/SequenceTypeSelectionPage.h"
#include "features/wizard/WelcomePage.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXStyle.h"
#include "platform/gridmodel/GXStylesMap.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/ListCtrl.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "tests/grid/GridTesting.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/dialogs/WizardWithTitle.h"
#include <QtWidgets/QPushButton>
#include "features/wizard/WizardLayout.h"

using namespace nsWorkbookWiz;

namespace wizardwintest
{
constexpr int32_t kAccount = 7;

// Months M1 to M12 of 2024, items 1 to 12 at positions 1 to 12; a second
// sequence "Weeks" of id 8 has one item that ended in 2023. M3 names tenor
// 1 "Front" (= M4) and tenor 2 "Back" (= M6).
std::unique_ptr<CSequence> Months(uint32_t id, const wchar_t* name)
{
    auto months = std::make_unique<CSequenceUserDefined>(id, name);
    for (uint16_t month = 1; month <= 12; ++month)
    {
        auto item = std::make_unique<CSequenceItem>(month, L"M" + std::to_wstring(month));
        item->SetPosition(month);
        item->SetTradingWindow(CSystemTime(2024, month, 0, 1, 0, 0, 0, 0),
                               month == 12 ? CSystemTime(2025, 1, 0, 1, 0, 0, 0, 0)
                                           : CSystemTime(2024, static_cast<uint16_t>(month + 1), 0, 1, 0, 0, 0, 0));
        if (month == 3)
        {
            item->GetTenors().Insert(1, 4);
            item->GetTenors().Insert(2, 6);
        }
        EXPECT_TRUE(months->GetItems().Add(item));
    }
    months->GetTenors().Add(1, L"Front");
    months->GetTenors().Add(2, L"Back");
    return months;
}

std::unique_ptr<CSequence> Expired(uint32_t id, const wchar_t* name)
{
    auto weeks = std::make_unique<CSequenceUserDefined>(id, name);
    auto item = std::make_unique<CSequenceItem>(1, L"W1");
    item->SetPosition(1);
    item->SetTradingWindow(CSystemTime(2023, 1, 0, 1, 0, 0, 0, 0), CSystemTime(2023, 1, 0, 8, 0, 0, 0, 0));
    EXPECT_TRUE(weeks->GetItems().Add(item));
    return weeks;
}

std::vector<std::wstring> ComboTexts(QComboBox* combo)
{
    std::vector<std::wstring> texts;
    for (int i = 0; combo && i < combo->count(); ++i)
        texts.push_back(combo->itemText(i).toStdWString());
    return texts;
}

class WizardWindows : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }
    void TearDown() override { platform::SetResourcePackage(nullptr); }

    // March 15th 2024: M3 is current.
    static CSystemTime Now() { return CSystemTime(2024, 3, 0, 15, 12, 0, 0, 0); }

    testsupport::CGuiApplication m_application;
    testsupport::TempDir m_folder;
    testsupport::AnsweringPrompter m_prompter;
};

TEST_F(WizardWindows, MovingSelectedRowsKeepsTheirDataAndStopsAtTheEdges)
{
    gui::CListCtrl list;
    for (int column = 0; column < 2; ++column)
    {
        gui::LVCOLUMN header;
        header.mask = gui::LVCF_TEXT;
        header.text = L"C" + std::to_wstring(column);
        list.InsertColumn(column, header);
    }
    for (int row = 0; row < 5; ++row)
    {
        list.InsertItem(row, L"r" + std::to_wstring(row));
        list.SetItemText(row, 1, L"s" + std::to_wstring(row));
        list.SetItemData(row, 100 + row);
    }
    const auto texts = [&list]
    {
        std::wstring all;
        for (int row = 0; row < list.GetItemCount(); ++row)
            all += list.GetItemText(row, 0) + L":" + list.GetItemText(row, 1) + L" ";
        return all;
    };
    const auto select = [&list](std::initializer_list<int> rows)
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            list.SetItemState(row, 0, gui::LVIS_SELECTED);
        for (int row : rows)
            list.SetItemState(row, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    };
    // A selection at row 0 moves nothing up, not even row 2.
    select({0, 2});
    CPriceSheetWizard::MoveSelectedItems(list, -1);
    EXPECT_EQ(texts(), L"r0:s0 r1:s1 r2:s2 r3:s3 r4:s4 ");
    // Rows 1 and 3 go down with their texts, data and selection.
    select({1, 3});
    CPriceSheetWizard::MoveSelectedItems(list, 1);
    EXPECT_EQ(texts(), L"r0:s0 r2:s2 r1:s1 r4:s4 r3:s3 ");
    EXPECT_EQ(list.GetItemData(2), 101);
    EXPECT_EQ(list.GetItemData(4), 103);
    EXPECT_EQ(list.GetNextItem(-1, gui::LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetNextItem(2, gui::LVNI_SELECTED), 4);
    // The last row cannot go further down.
    CPriceSheetWizard::MoveSelectedItems(list, 1);
    EXPECT_EQ(texts(), L"r0:s0 r2:s2 r1:s1 r4:s4 r3:s3 ");
}

TEST_F(WizardWindows, AButtonBitmapIsLoadedOnce)
{
    QPushButton first;
    QPushButton second;
    const int before = CPriceSheetWizard::GetBitmapLoadCount(208);
    CPriceSheetWizard::SetButtonBitmap(&first, 2);
    CPriceSheetWizard::SetButtonBitmap(&second, 2);
    EXPECT_FALSE(first.icon().isNull());
    EXPECT_FALSE(second.icon().isNull());
    EXPECT_LE(CPriceSheetWizard::GetBitmapLoadCount(208) - before, 1);
    EXPECT_GE(CPriceSheetWizard::GetBitmapLoadCount(208), 1);
}

TEST_F(WizardWindows, NoLayoutFileMeansTheBuiltInLayoutWithoutAWord)
{
    CPriceSheetWizard wizard(nullptr, kAccount, m_folder.Path().wstring() + L"/");
    EXPECT_TRUE(m_prompter.asked.empty());
    ASSERT_NE(wizard.GetWizardLayout().GetFieldList(CWizardLayout::kBrokerFields), nullptr);
}

// ---- The period type dialog.

class PeriodTypeDialog : public WizardWindows
{
protected:
    void SetUp() override
    {
        WizardWindows::SetUp();
        m_sequences.push_back(Expired(8, L"Months"));
        m_sequences.push_back(Months(9, L"Months"));
        m_sequences.push_back(Months(10, L"Months Long"));
    }

    void Open(CAddSequenceDlg& dialog)
    {
        ASSERT_TRUE(dialog.Create());
        m_list = dialog.GetPeriodList();
        ASSERT_NE(m_list, nullptr);
    }
    QComboBox* Combo(CAddSequenceDlg& dialog, int id) { return qobject_cast<QComboBox*>(dialog.GetDlgItem(id)); }
    void SelectSequence(CAddSequenceDlg& dialog, int index)
    {
        Combo(dialog, CAddSequenceDlg::kSequence)->setCurrentIndex(index);
        dialog.SendCommand(CAddSequenceDlg::kSequence, gui::CBN_SELCHANGE);
    }
    std::vector<std::wstring> Rows() const
    {
        std::vector<std::wstring> rows;
        for (int row = 0; row < m_list->GetItemCount(); ++row)
            rows.push_back(m_list->GetItemText(row, 0) + L"|" + m_list->GetItemText(row, 1) + L"|" +
                           m_list->GetItemText(row, 2) + L"|" + m_list->GetItemText(row, 3));
        return rows;
    }

    std::vector<std::unique_ptr<CSequence>> m_sequences;
    gui::CListCtrl* m_list = nullptr;
};

TEST_F(PeriodTypeDialog, TenorsComeFirstAndACountStopsAtTheLastEntry)
{
    CAddSequenceDlg dialog(m_sequences, kAccount, Now());
    Open(dialog);
    // The expired sequence is first: nothing to list, nothing to add.
    EXPECT_TRUE(dialog.GetEntries().empty());
    EXPECT_FALSE(dialog.IsAddEnabled());
    SelectSequence(dialog, 1);
    // The tenors of the current item, then the items from it on.
    const std::vector<std::wstring> expected{L"Front", L"Back", L"M3", L"M4", L"M5", L"M6", L"M7",
                                             L"M8",    L"M9",   L"M10", L"M11", L"M12"};
    EXPECT_EQ(ComboTexts(Combo(dialog, CAddSequenceDlg::kSingleFirst)), expected);
    EXPECT_EQ(ComboTexts(Combo(dialog, CAddSequenceDlg::kSpreadSecond)), expected);
    EXPECT_EQ(dialog.GetEntries()[0].item.GetItemId(), 4u);
    EXPECT_EQ(dialog.GetEntries()[0].tenor, 1u);
    EXPECT_EQ(Combo(dialog, CAddSequenceDlg::kSpreadSecond)->currentIndex(), 1);
    testsupport::GrabToPng(dialog, "wizard_period_type_dialog_empty");

    // Count 12 from M8: only five entries remain.
    Combo(dialog, CAddSequenceDlg::kSingleFirst)->setCurrentIndex(7);
    dialog.SendCommand(CAddSequenceDlg::kAdd, gui::BN_CLICKED);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"M8||Yes|", L"M9||Yes|", L"M10||Yes|", L"M11||Yes|", L"M12||Yes|"}));
    EXPECT_FALSE(dialog.GetDlgItem(CAddSequenceDlg::kSequence)->isEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(gui::IDOK)->isEnabled());
    // Starting among the tenors runs on into the items.
    gui::SetWindowTextOf(dialog.GetDlgItem(CAddSequenceDlg::kSingleCount), L"3");
    Combo(dialog, CAddSequenceDlg::kSingleFirst)->setCurrentIndex(1);
    dialog.SendCommand(CAddSequenceDlg::kAdd, gui::BN_CLICKED);
    EXPECT_EQ(Rows().size(), 8u);
    EXPECT_EQ(Rows()[5], L"M6||Yes|Back");
    EXPECT_EQ(Rows()[6], L"M3||Yes|");
    testsupport::GrabToPng(dialog, "wizard_period_type_dialog");

    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    std::unique_ptr<CPeriodType> type = dialog.TakeResult();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetSequenceId(), 9u);
    EXPECT_EQ(type->GetPeriodCount(), 8u);
    EXPECT_EQ(type->GetDefaultMarketDepth(), 3u);
    // Every period rolls from the item current when the dialog opened.
    EXPECT_EQ(type->GetPeriod(0).GetRollingBase(), 3u);
    EXPECT_EQ(type->GetPeriod(5).GetFirstTenor(), 2u);
}

TEST_F(PeriodTypeDialog, SpreadsNeedTheFirstEntryBeforeTheSecond)
{
    CAddSequenceDlg dialog(m_sequences, kAccount, Now());
    Open(dialog);
    SelectSequence(dialog, 1);
    gui::CheckDlgButton(&dialog, CAddSequenceDlg::kSingleMode, 0);
    gui::CheckDlgButton(&dialog, CAddSequenceDlg::kSpreadMode, 1);
    dialog.SendCommand(CAddSequenceDlg::kSpreadMode, gui::BN_CLICKED);
    QComboBox* first = Combo(dialog, CAddSequenceDlg::kSpreadFirst);
    QComboBox* second = Combo(dialog, CAddSequenceDlg::kSpreadSecond);
    // The same entry in both lists.
    first->setCurrentIndex(4);
    second->setCurrentIndex(4);
    dialog.SendCommand(CAddSequenceDlg::kSpreadSecond, gui::CBN_SELCHANGE);
    EXPECT_FALSE(dialog.IsAddEnabled());
    // The last two entries: added, then both lists run out.
    first->setCurrentIndex(10);
    second->setCurrentIndex(11);
    dialog.SendCommand(CAddSequenceDlg::kSpreadSecond, gui::CBN_SELCHANGE);
    ASSERT_TRUE(dialog.IsAddEnabled());
    dialog.SendCommand(CAddSequenceDlg::kAdd, gui::BN_CLICKED);
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"M11|M12|Yes|"});
    EXPECT_EQ(first->currentIndex(), 11);
    EXPECT_EQ(second->currentIndex(), -1);
    EXPECT_FALSE(dialog.IsAddEnabled());
}

TEST_F(PeriodTypeDialog, EditingSelectsTheTypesOwnSequenceById)
{
    // A type saved under a name no sequence has any longer, of sequence 10.
    CPeriodType type(10, L"Renamed", kAccount);
    type.AddPeriod(std::make_unique<CPeriod>(nullptr, CSequenceItem(5, L"M5"), CSequenceItem(), 4, true, 3, 0, 0));
    CAddSequenceDlg dialog(m_sequences, type, Now());
    Open(dialog);
    EXPECT_EQ(dialog.GetWindowText(), L"Edit Period Type");
    ASSERT_NE(dialog.GetSelectedSequence(), nullptr);
    EXPECT_EQ(dialog.GetSelectedSequence()->GetSequenceId(), 10u);
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"M5||Yes|"});
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    std::unique_ptr<CPeriodType> edited = dialog.TakeResult();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->GetSequenceId(), 10u);
    EXPECT_EQ(edited->GetPeriod(0).GetMarketDepth(), 4u);

    // A name shared by two sequences: the id decides, not the first name.
    CPeriodType shared(9, L"Months", kAccount);
    shared.AddPeriod(std::make_unique<CPeriod>(nullptr, CSequenceItem(6, L"M6"), CSequenceItem(), 2, false, 3, 0, 0));
    CAddSequenceDlg second(m_sequences, shared, Now());
    Open(second);
    EXPECT_EQ(second.GetSelectedSequence()->GetSequenceId(), 9u);
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"M6||No|"});
}

TEST_F(PeriodTypeDialog, OkIsRefusedWhileListedPeriodsHaveNothingToRollFrom)
{
    // The type's sequence has no current or later item.
    CPeriodType type(8, L"Months", kAccount);
    type.AddPeriod(std::make_unique<CPeriod>(nullptr, CSequenceItem(1, L"W1"), CSequenceItem(), 2, true, 1, 0, 0));
    CAddSequenceDlg dialog(m_sequences, type, Now());
    Open(dialog);
    ASSERT_EQ(Rows(), std::vector<std::wstring>{L"W1||Yes|"});
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(dialog.TakeResult(), nullptr);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, CAddSequenceDlg::kNoCurrentPeriod);
}

// ---- The field set-up dialog.

TEST_F(WizardWindows, FieldSetupRadiosFollowOrientationAndGateway)
{
    struct Case
    {
        const char* what;
        bool instrumentsDown;
        bool gateway;
        int32_t count;
        bool allAttributes;
        int checked;
        bool countShown;
    };
    const Case cases[] = {
        {"default count", false, false, nsDisplayOptions::CPriceSheetLayout::kAllAttributes, false,
         CFieldSetupDlg::kDefaultAttributes, true},
        {"no columns", false, false, 0, false, CFieldSetupDlg::kNoAttributes, true},
        {"four columns", false, false, 4, false, CFieldSetupDlg::kCountedAttributes, true},
        {"gateway, all", false, true, 0, true, CFieldSetupDlg::kDefaultAttributes, false},
        {"gateway, none", false, true, 0, false, CFieldSetupDlg::kNoAttributes, false},
        {"instruments down", true, false, 4, false, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CPriceSheetWizard wizard(nullptr, kAccount, m_folder.Path().wstring() + L"/");
        wizard.GetLayoutOption().SetAttributeCount(c.count);
        wizard.GetLayoutOption().SetAllAttributes(c.allAttributes);
        wizard.GetLayoutOption().SetOrientation(c.instrumentsDown ? 0 : 1);
        CFieldSetupDlg dialog(wizard, c.instrumentsDown, c.gateway);
        ASSERT_TRUE(dialog.Create());
        for (const int radio : {CFieldSetupDlg::kNoAttributes, CFieldSetupDlg::kCountedAttributes,
                                CFieldSetupDlg::kDefaultAttributes})
            EXPECT_EQ(gui::IsDlgButtonChecked(&dialog, radio) != 0, radio == c.checked) << radio;
        EXPECT_EQ(!dialog.GetDlgItem(CFieldSetupDlg::kAttributeCount)->isHidden(), c.countShown);
        if (c.gateway)
            EXPECT_EQ(gui::GetWindowTextOf(dialog.GetDlgItem(CFieldSetupDlg::kAttributeGroup)),
                      L"Market Price Attributes");
        if (c.checked == CFieldSetupDlg::kCountedAttributes)
            EXPECT_EQ(gui::GetWindowTextOf(dialog.GetDlgItem(CFieldSetupDlg::kAttributeCount)), L"4");
    }
}

TEST_F(WizardWindows, OnePanelOfTheFieldSetupIsSelectedAtATime)
{
    CPriceSheetWizard wizard(nullptr, kAccount, m_folder.Path().wstring() + L"/");
    wizard.SetFieldSet(1);
    CFieldSetupDlg dialog(wizard, false, false);
    ASSERT_TRUE(dialog.Create());
    const auto selected = [&dialog]
    {
        std::vector<bool> states;
        for (int i = 0; i < CFieldSetupDlg::kPanelCount; ++i)
            states.push_back(dialog.GetPanel(i) && dialog.GetPanel(i)->IsSelected());
        return states;
    };
    EXPECT_EQ(selected(), (std::vector<bool>{false, true, false}));
    ASSERT_NE(dialog.GetPanel(0)->GetList(), nullptr);
    EXPECT_GT(dialog.GetPanel(0)->GetList()->GetCount(), 0);
    EXPECT_FALSE(dialog.GetPanel(0)->GetList()->isEnabled());
    testsupport::GrabToPng(dialog, "wizard_field_setup");
    dialog.GetPanel(2)->SendCommand(CFieldSelectListBoxControl::kSelector, gui::BN_CLICKED);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(dialog.GetPanel(1)->GetList()->isEnabled());
    EXPECT_TRUE(dialog.GetPanel(2)->GetList()->isEnabled());
    // OK: the count typed with its radio, and the selected field set.
    gui::CheckDlgButton(&dialog, CFieldSetupDlg::kDefaultAttributes, 0);
    gui::CheckDlgButton(&dialog, CFieldSetupDlg::kCountedAttributes, 1);
    gui::SetWindowTextOf(dialog.GetDlgItem(CFieldSetupDlg::kAttributeCount), L"5");
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(wizard.GetFieldSet(), 2);
    wizard.GetLayoutOption().SetOrientation(1);
    EXPECT_EQ(wizard.GetLayoutOption().GetEffectiveAttributeCount(), 5u);
}

// ---- The sample grids and the cell-formatting dialog.

TEST_F(WizardWindows, ClicksOnTheFormatSamplePickAreas)
{
    struct Listener : CGridFormatSelection::ISelectionChangedListener
    {
        void OnAreaSelected(int area) override { picked.push_back(area); }
        std::vector<int> picked;
    } listener;
    CGridFormatSelection sample;
    sample.Initialise();
    sample.AddListener(&listener);
    // Margin row and column, the corner, a column header, a row header, a
    // detail cell.
    for (const auto& [row, col] : std::vector<std::pair<gridmodel::ROWCOL, gridmodel::ROWCOL>>{
             {12, 3}, {5, 8}, {1, 1}, {2, 1}, {2, 4}, {4, 1}, {4, 4}})
        sample.PickCell(row, col);
    EXPECT_EQ(listener.picked, (std::vector<int>{0, 0, 3, 3, 3, 2, 1}));
    EXPECT_EQ(sample.GetValueRowCol(4, 4), L"Detail");
    EXPECT_EQ(sample.GetValueRowCol(4, 1), L"RowHdr");
}

// The samples are pictures of a sheet: neither the keyboard nor a drag of
// the mouse gives them a current cell or a selection, and the keyboard's
// focus passes them by.
TEST_F(WizardWindows, TheSamplesTakeNoCurrentCellOrSelection)
{
    CPriceSheetWizard wizard(nullptr, kAccount, m_folder.Path().wstring() + L"/");
    CCellFormattingPage formatting(wizard);
    ASSERT_TRUE(formatting.Create());
    CWizardWithTitle sheet(CBaseWizardDialog::kHideHelp);
    CWelcomePage welcome(wizard, nullptr, false);
    sheet.AddPage(&welcome);
    ASSERT_TRUE(sheet.Create());
    struct Case
    {
        const char* name;
        QWidget* window;
        CSampleGridBase* sample;
    };
    for (const Case& c : {Case{"format sample", &formatting, formatting.GetSample()},
                          Case{"orientation sample", &sheet, welcome.GetSample()}})
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.sample, nullptr);
        c.window->show();
        c.window->activateWindow();
        QApplication::processEvents();
        // Tab and Shift+Tab go round every control and never stop on it.
        for (int press = 0; press < 40; ++press)
        {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : c.window, Qt::Key_Tab,
                            press < 20 ? Qt::NoModifier : Qt::ShiftModifier);
            EXPECT_NE(QApplication::focusWidget(), c.sample);
        }
        // Keys that would move a current cell or select, as if they reached it.
        const std::vector<std::pair<int, Qt::KeyboardModifiers>> keys = {
            {Qt::Key_Down, Qt::NoModifier},    {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Down, Qt::ShiftModifier},
            {Qt::Key_End, Qt::ControlModifier}, {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Space, Qt::NoModifier}};
        for (const auto& [key, modifiers] : keys)
            QTest::keyClick(c.sample, static_cast<Qt::Key>(key), modifiers);
        // A drag across the detail cells.
        QWidget* viewport = c.sample->viewport();
        const QPoint from = c.sample->CalcRectFromRowCol(4, 3).center();
        const QPoint to = c.sample->CalcRectFromRowCol(6, 5).center();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), viewport->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
        gridmodel::ROWCOL row = 0;
        gridmodel::ROWCOL col = 0;
        EXPECT_FALSE(c.sample->GetCurrentCell(row, col)) << row << "," << col;
        EXPECT_FALSE(c.sample->selectionModel()->hasSelection());
        c.window->hide();
    }
}

TEST_F(WizardWindows, TheCellFormattingDialogEditsWorkingCopies)
{
    CPriceSheetWizard wizard(nullptr, kAccount, m_folder.Path().wstring() + L"/");
    CCellFormattingPage dialog(wizard);
    ASSERT_TRUE(dialog.Create());
    ASSERT_NE(dialog.GetSample(), nullptr);
    testsupport::GrabToPng(dialog, "wizard_cell_formatting");
    // A background edit shows in the standard style, so through every area
    // that does not override it.
    gridmodel::CGXStyle background = dialog.StartingStyle(0);
    background.SetTextColour(0x0000FF);
    dialog.ReplaceFormat(0, background);
    EXPECT_EQ(dialog.GetSample()->GetParam()->GetStylesMap().GetStandardStyle().GetTextColour(), 0x0000FFu);
    dialog.OnAreaSelected(1);
    EXPECT_EQ(dialog.GetSelectedArea(), 1);
    ASSERT_TRUE(dialog.GetTextSample()->GetTextColour().has_value());
    // A format without a font (nor one behind it) keeps the control's own
    // font.
    CMySampleEdit sample;
    sample.setFont(QFont(QStringLiteral("Courier"), 13));
    gridmodel::CGXStyle plain;
    plain.SetTextColour(0x00FF00);
    sample.ShowFormat(plain, gridmodel::CGXStyle());
    EXPECT_EQ(sample.GetSampleFont(), sample.font());
    EXPECT_EQ(sample.GetTextColour(), std::optional<gui::COLORREF>(0x00FF00));
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(wizard.GetGridStyle().GetPreset(0).GetTextColour(), 0x0000FFu);
}

// ---- The pages.

class WizardPages : public WizardWindows
{
protected:
    void SetUp() override
    {
        WizardWindows::SetUp();
        CToolsOptionsManager::Instance(m_folder.Path().wstring().c_str(), nullptr);
        CWorkspaceManager::Instance(m_folder.Path().wstring());
        m_document = std::make_unique<CZentryDoc>(m_services);
        m_wizard = std::make_unique<CPriceSheetWizard>(m_document.get(), kAccount, m_folder.Path().wstring() + L"/");
    }
    void TearDown() override
    {
        m_wizard.reset();
        m_document.reset();
        CWorkspaceManager::ReleaseInstance();
        CToolsOptionsManager::ReleaseInstance();
        WizardWindows::TearDown();
    }

    gridtest::GridWorkbookServices m_services;
    std::unique_ptr<CZentryDoc> m_document;
    std::unique_ptr<CPriceSheetWizard> m_wizard;
};

TEST_F(WizardPages, UncheckingTheSplitOptionKeepsPeriodsDown)
{
    CWizardWithTitle wizard(CBaseWizardDialog::kHideHelp);
    CWelcomePage welcome(*m_wizard, m_document.get(), false);
    wizard.AddPage(&welcome);
    ASSERT_TRUE(wizard.Create());
    testsupport::GrabToPng(wizard, "wizard_welcome_page");
    EXPECT_TRUE(gui::IsDlgButtonChecked(&welcome, CWelcomePage::kPeriodsDown));
    EXPECT_EQ(welcome.GetSample()->GetValueRowCol(3, 1), L"Sequence 1");
    EXPECT_EQ(welcome.GetSample()->GetValueRowCol(1, 5), L"Instrument B");
    // The sample lies below its frame's caption and shows its labels whole.
    {
        CSampleOrientation& sample = *welcome.GetSample();
        const QWidget* frame = welcome.GetDlgItem(CWelcomePage::kSampleFrame);
        ASSERT_NE(frame, nullptr);
        EXPECT_GE(sample.geometry().top(), frame->geometry().top() + frame->fontMetrics().height());
        gridmodel::CGXStyle label;
        sample.ComposeStyleRowCol(3, 1, label);
        EXPECT_GE(sample.GetColWidth(1), sample.CalcTextWidth(L"Sequence 1", label));
    }
    gui::CheckDlgButton(&welcome, CWelcomePage::kSplit, 1);
    welcome.SendCommand(CWelcomePage::kSplit, gui::BN_CLICKED);
    EXPECT_FALSE(welcome.GetDlgItem(CWelcomePage::kInstrumentsDown)->isEnabled());
    EXPECT_FALSE(welcome.GetDlgItem(CWelcomePage::kShowCollapse)->isEnabled());
    gui::CheckDlgButton(&welcome, CWelcomePage::kSplit, 0);
    welcome.SendCommand(CWelcomePage::kSplit, gui::BN_CLICKED);
    EXPECT_TRUE(welcome.GetDlgItem(CWelcomePage::kInstrumentsDown)->isEnabled());
    EXPECT_TRUE(welcome.GetDlgItem(CWelcomePage::kShowCollapse)->isEnabled());
    EXPECT_TRUE(gui::IsDlgButtonChecked(&welcome, CWelcomePage::kPeriodsDown));
    EXPECT_FALSE(gui::IsDlgButtonChecked(&welcome, CWelcomePage::kInstrumentsDown));
    welcome.StoreChoices();
    EXPECT_EQ(m_wizard->GetLayoutOption().GetOrientation(), 1);
    EXPECT_FALSE(m_wizard->GetSplitSheet());
    // Instruments down relabels the sample.
    gui::CheckDlgButton(&welcome, CWelcomePage::kPeriodsDown, 0);
    gui::CheckDlgButton(&welcome, CWelcomePage::kInstrumentsDown, 1);
    welcome.SendCommand(CWelcomePage::kInstrumentsDown, gui::BN_CLICKED);
    EXPECT_EQ(welcome.GetSample()->GetValueRowCol(3, 1), L"Instrument A");
}

TEST_F(WizardPages, TheSplitOptionWantsTwoToSixteenPeriodTypes)
{
    CWizardWithTitle wizard(CBaseWizardDialog::kHideHelp);
    CSequenceTypeSelectionPage periods(*m_wizard, m_document.get());
    wizard.AddPage(&periods);
    ASSERT_TRUE(wizard.Create());
    const auto withTypes = [&](int count, bool split)
    {
        m_wizard->SetSplitSheet(split);
        while (periods.GetTypeList()->GetItemCount() < count)
        {
            auto type = std::make_unique<CPeriodType>(9, L"Months", kAccount);
            type->AddPeriod(std::make_unique<CPeriod>(nullptr, CSequenceItem(3, L"M3"), CSequenceItem(), 2, false, 3,
                                                      0, 0));
            periods.AppendType(std::move(type));
        }
        periods.UpdateCompletion();
        return periods.IsComplete();
    };
    EXPECT_TRUE(withTypes(1, false));
    EXPECT_FALSE(withTypes(1, true));
    EXPECT_TRUE(withTypes(16, true));
    EXPECT_FALSE(withTypes(17, true));
    EXPECT_NE(periods.GetDescription().find(L"Select at least 2 periods, and at most 16."), std::wstring::npos);
    periods.ShowPeriodsOf(0);
    EXPECT_EQ(periods.GetPeriodList()->GetItemText(0, 0), L"M3");
    EXPECT_EQ(periods.GetPeriodList()->GetItemText(0, 1), L"2");
    EXPECT_EQ(periods.GetPeriodList()->GetItemText(0, 2), L"Static");
    testsupport::GrabToPng(wizard, "wizard_period_page");
    // Reset market depth: the selected period takes the type's default.
    periods.GetTypeAt(0)->GetPeriods()[0]->SetMarketDepth(9);
    periods.GetPeriodList()->SetItemState(0, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    periods.GetTypeList()->SetItemState(0, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    periods.SendCommand(CSequenceTypeSelectionPage::kResetDepth, 0);
    EXPECT_EQ(periods.GetTypeAt(0)->GetPeriod(0).GetMarketDepth(), 2u);
    EXPECT_EQ(periods.GetPeriodList()->GetItemText(0, 1), L"2");
    // Edit market depth: the value typed goes to every selected period.
    testsupport::WhenModal<gui::CDialog>(
        [](gui::CDialog& dialog)
        {
            gui::SetWindowTextOf(dialog.GetDlgItem(1237), L"7");
            dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
        });
    periods.SendCommand(CSequenceTypeSelectionPage::kEditDepth, 0);
    EXPECT_EQ(periods.GetTypeAt(0)->GetPeriod(0).GetMarketDepth(), 7u);
    EXPECT_EQ(periods.GetPeriodList()->GetItemText(0, 1), L"7");
}

// The period list follows the selected period type however the selection
// moves, so the depth commands act on the periods shown.
TEST_F(WizardPages, ThePeriodListFollowsTheTypeChosenWithTheKeyboard)
{
    CWizardWithTitle wizard(CBaseWizardDialog::kHideHelp);
    CSequenceTypeSelectionPage periods(*m_wizard, m_document.get());
    wizard.AddPage(&periods);
    ASSERT_TRUE(wizard.Create());
    for (const auto& [name, item, depth] : {std::tuple{L"Months", L"M3", 2u}, std::tuple{L"Quarters", L"Q1", 5u}})
    {
        auto type = std::make_unique<CPeriodType>(9, name, kAccount);
        type->AddPeriod(std::make_unique<CPeriod>(nullptr, CSequenceItem(3, item), CSequenceItem(), depth, false, 3,
                                                  0, 0));
        periods.AppendType(std::move(type));
    }
    gui::CListCtrl& types = *periods.GetTypeList();
    types.setFocus();
    types.setCurrentIndex(types.Model()->index(0, 0));
    EXPECT_EQ(periods.GetPeriodList()->GetItemText(0, 0), L"M3");
    QTest::keyClick(&types, Qt::Key_Down);
    ASSERT_EQ(types.GetNextItem(-1, gui::LVNI_SELECTED), 1);
    ASSERT_EQ(periods.GetPeriodList()->GetItemCount(), 1);
    EXPECT_EQ(periods.GetPeriodList()->GetItemText(0, 0), L"Q1");
    // Resetting the shown period gives it its own type's default depth and
    // leaves the other type's period alone.
    periods.GetTypeAt(0)->GetPeriods()[0]->SetMarketDepth(9);
    periods.GetTypeAt(1)->GetPeriods()[0]->SetMarketDepth(8);
    periods.GetPeriodList()->SetItemState(0, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    periods.SendCommand(CSequenceTypeSelectionPage::kResetDepth, 0);
    EXPECT_EQ(periods.GetTypeAt(1)->GetPeriod(0).GetMarketDepth(), 5u);
    EXPECT_EQ(periods.GetTypeAt(0)->GetPeriod(0).GetMarketDepth(), 9u);
    QTest::keyClick(&types, Qt::Key_Up);
    EXPECT_EQ(periods.GetPeriodList()->GetItemText(0, 0), L"M3");
    EXPECT_EQ(periods.GetPeriodList()->GetItemText(0, 1), L"9");
}

TEST_F(WizardPages, MovingChosenInstrumentsUpFromTheTopMovesNone)
{
    CWizardWithTitle wizard(CBaseWizardDialog::kHideHelp);
    CInstSelectionPage instruments(*m_wizard, m_document.get());
    wizard.AddPage(&instruments);
    ASSERT_TRUE(wizard.Create());
    gui::CListBox* chosen = instruments.GetChosenList();
    ASSERT_NE(chosen, nullptr);
    for (const wchar_t* name : {L"A", L"B", L"C"})
        chosen->AddString(name);
    chosen->SetSel(0, true);
    chosen->SetSel(2, true);
    instruments.MoveChosen(-1);
    EXPECT_EQ(chosen->GetText(0) + chosen->GetText(1) + chosen->GetText(2), L"ABC");
    chosen->SetSel(0, false);
    instruments.MoveChosen(-1);
    EXPECT_EQ(chosen->GetText(0) + chosen->GetText(1) + chosen->GetText(2), L"ACB");
    EXPECT_TRUE(chosen->GetSel(1));
    // Moving back to the available list leaves the page incomplete.
    chosen->SetSel(0, true);
    chosen->SetSel(1, true);
    chosen->SetSel(2, true);
    instruments.MoveEntries(false);
    EXPECT_EQ(instruments.GetAvailableList()->GetCount(), 3);
    EXPECT_FALSE(instruments.IsComplete());
    testsupport::GrabToPng(wizard, "wizard_instrument_page");
}

TEST_F(WizardPages, ASheetMayKeepItsOwnNameButNotTakeAnothers)
{
    auto* own = m_document->AddGridSheet();
    own->SetName(L"Prices");
    m_document->AddGridSheet()->SetName(L"Other");
    CWizardSettings settings;
    settings.layout.SetSheetName(L"Prices");
    m_wizard->LoadSettings(settings);
    CWizardWithTitle wizard(CBaseWizardDialog::kHideHelp);
    COverallSelectionPage overview(*m_wizard, m_document.get());
    wizard.AddPage(&overview);
    ASSERT_TRUE(wizard.Create());
    EXPECT_EQ(gui::GetWindowTextOf(overview.GetDlgItem(COverallSelectionPage::kName)), L"Prices");
    EXPECT_TRUE(overview.CheckName());
    gui::SetWindowTextOf(overview.GetDlgItem(COverallSelectionPage::kName), L"Other");
    EXPECT_FALSE(overview.CheckName());
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, COverallSelectionPage::kNameTaken);
    gui::SetWindowTextOf(overview.GetDlgItem(COverallSelectionPage::kName), L"New");
    EXPECT_TRUE(overview.CheckName());
    EXPECT_EQ(m_wizard->GetLayoutOption().GetSheetName(), L"New");
    testsupport::GrabToPng(wizard, "wizard_overview_page");
    // Back discards the preview sheet.
    ASSERT_NE(m_wizard->FindPreview(), nullptr);
    const size_t sheets = m_document->GetSheets().GetCount();
    m_wizard->DiscardPreview();
    EXPECT_EQ(m_wizard->FindPreview(), nullptr);
    EXPECT_EQ(m_document->GetSheets().GetCount(), sheets - 1);
}
}
