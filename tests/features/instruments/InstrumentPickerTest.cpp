// The deal editor's instrument picker over instrument selection's own
// tree: the collection of the instrument tree tests (groups Oil, Power and
// Gas; "Power" traded in single periods, ranges and spreads of "Months",
// whose items have no trading window) in a trading database loaded from the
// small static-data scenario, with the own user of the test's type.

#include "features/instruments/InstrumentTreeServices.h"
#include "packages/UserRecord.h"
#include "staticdata/instruments/SequenceItem.h"
#include "tests/features/instruments/InstrumentTreeFixture.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/trading/TradingDatabaseFixture.h"
#include "trading/dealentry/InstrumentPickerDlg.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace instrumentpickertest
{
class InstrumentPickerTest : public ::testing::Test
{
protected:
    InstrumentPickerTest() { EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }

    void Load(uint8_t ownType)
    {
        database.Clear();
        tradingtest::LoadTradingDatabase(database, {}, [ownType](staticdatatest::CStaticDataScenario& scenario) {
            scenario.Answer(L"GET INSTRUMENTS", [] {
                auto list = CorePackageTypes::AdoptPackage(new CInstCollectionListPackage());
                auto instruments = std::make_unique<CInstCollection>(L"ORDO");
                instrumenttreetest::BuildCollection(*instruments);
                list->GetRecords().push_back(std::move(instruments));
                return std::vector<CorePackageTypes::CPackagePtr>{list};
            });
            scenario.Answer(L"GET MY USERREC", [ownType] {
                auto user = staticdatatest::CStaticDataScenario::User(7, 6);
                dynamic_cast<CUserRecord&>(*user).SetUserType(ownType);
                return std::vector<CorePackageTypes::CPackagePtr>{user};
            });
        });
    }

    std::unique_ptr<CInstrumentPickerDlg> Open(const CInstLocator& start)
    {
        m_start = start;
        auto picker = std::make_unique<CInstrumentPickerDlg>(database, m_start, trees, nullptr);
        EXPECT_TRUE(picker->Create());
        picker->show();
        testsupport::ProcessEvents();
        return picker;
    }

    // The item of the entry a period list shows selected.
    uint32_t Selected(gui::CComboBox& list)
    {
        return trees.GetPeriodIdAt(list, list.GetCurSel());
    }

    static void Choose(gui::CComboBox& list, int index)
    {
        list.setCurrentIndex(index);
        emit list.activated(index);
        testsupport::ProcessEvents();
    }

    // Opens the picker modally and presses OK; answers the result (leaving
    // with Cancel when OK kept it open) and the locator picked.
    int PressOk(const CInstLocator& start, CInstLocator& picked,
                const std::function<void(CInstrumentPickerDlg&)>& before = {})
    {
        m_start = start;
        CInstrumentPickerDlg picker(database, m_start, trees, nullptr);
        testsupport::WhenModal<CInstrumentPickerDlg>([this, before](CInstrumentPickerDlg& dialog) {
            if (before)
                before(dialog);
            const size_t shown = prompter.asked.size();
            if (auto* ok = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(gui::IDOK)))
                ok->click();
            // A refusal tells the user and keeps the picker open.
            if (prompter.asked.size() > shown)
                dialog.EndDialog(gui::IDCANCEL);
        });
        const int result = picker.DoModal();
        picked = picker.GetPickedLocator();
        return result;
    }

    testsupport::CGuiApplication app;
    CClientTradingDB database;
    CInstrumentTreeServices trees;
    testsupport::AnsweringPrompter prompter;
    CInstLocator m_start;
};
}

using namespace instrumentpickertest;

TEST_F(InstrumentPickerTest, ASpreadOpensWithItsPeriodsAndTheLaterFirstPeriodMovesTheSecond)
{
    Load(2);
    auto picker = Open(CInstLocator(30, 0x20D, 5, 2, 4));
    CInstLocator caret;
    ASSERT_TRUE(trees.GetInstrumentLocator(picker->GetTree(), picker->GetTree().GetSelectedItem(), caret));
    EXPECT_EQ(caret.GetInstrumentId(), 30u);
    EXPECT_EQ(caret.GetFlags() & CInstLocator::PeriodMask, CInstLocator::PeriodPair);
    EXPECT_EQ(Selected(picker->GetFirstList()), 2u);
    EXPECT_EQ(Selected(picker->GetSecondList()), 4u);
    EXPECT_EQ(picker->GetPickedLocator(), CInstLocator(30, 0x20D, 5, 2, 4));
    EXPECT_TRUE(picker->GetSecondList().isEnabled());
    EXPECT_EQ(gui::GetWindowTextOf(picker->GetDlgItem(CInstrumentPickerDlg::kFirstLabelId)), L"Start Period:");
    EXPECT_FALSE(testsupport::GrabToPng(*picker, "InstrumentPicker").empty());

    // May after April: the second period moves to May as well.
    const int may = picker->GetFirstList().findText(QStringLiteral("May"));
    ASSERT_GE(may, 0);
    Choose(picker->GetFirstList(), may);
    EXPECT_EQ(Selected(picker->GetFirstList()), 5u);
    EXPECT_EQ(Selected(picker->GetSecondList()), 5u);
    // Back in the second list before the first: the first follows.
    const int feb = picker->GetSecondList().findText(QStringLiteral("Feb"));
    ASSERT_GE(feb, 0);
    Choose(picker->GetSecondList(), feb);
    EXPECT_EQ(Selected(picker->GetFirstList()), 2u);
    EXPECT_EQ(picker->GetPickedLocator().GetFirstItemId(), 2u);
    EXPECT_EQ(picker->GetPickedLocator().GetSecondItemId(), 2u);
    picker->DestroyWindow();

    // A period no longer listed leaves the list without a selection; a
    // single period uses one list under "Period:".
    picker = Open(CInstLocator(30, 0x105, 5, 77, 0));
    EXPECT_EQ(picker->GetFirstList().GetCurSel(), -1);
    EXPECT_FALSE(picker->GetSecondList().isEnabled());
    EXPECT_EQ(gui::GetWindowTextOf(picker->GetDlgItem(CInstrumentPickerDlg::kFirstLabelId)), L"Period:");
    picker->DestroyWindow();
}

TEST_F(InstrumentPickerTest, OnlyBrokersTakeAnInstrumentOutsideItsTradingWindow)
{
    const CInstLocator period(30, 0x105, 5, 2, 0);
    CInstLocator picked;
    Load(2);
    EXPECT_EQ(PressOk(period, picked), gui::IDCANCEL);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"This instrument cannot be traded at this time.");
    EXPECT_EQ(prompter.asked[0].caption, L"Deal Editor");
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONERROR);

    for (uint8_t type : {uint8_t(1), uint8_t(5)})
    {
        SCOPED_TRACE(type);
        Load(type);
        prompter.asked.clear();
        EXPECT_EQ(PressOk(period, picked), gui::IDOK);
        EXPECT_TRUE(prompter.asked.empty());
        EXPECT_EQ(picked, period);
    }
}

TEST_F(InstrumentPickerTest, AGroupIsNoInstrumentAndAnAtomicOneIsTaken)
{
    Load(2);
    auto picker = Open(CInstLocator(10, 0, 0, 0, 0));
    CInstLocator caret;
    ASSERT_TRUE(trees.GetInstrumentLocator(picker->GetTree(), picker->GetTree().GetSelectedItem(), caret));
    EXPECT_EQ(caret, CInstLocator(10, 0, 0, 0, 0));
    EXPECT_FALSE(picker->GetFirstList().isEnabled());
    picker->DestroyWindow();
    // The group above it.
    CInstLocator picked;
    const int result = PressOk(CInstLocator(10, 0, 0, 0, 0), picked, [](CInstrumentPickerDlg& dialog) {
        dialog.GetTree().SelectItem(dialog.GetTree().GetParentItem(dialog.GetTree().GetSelectedItem()));
    });
    EXPECT_EQ(result, gui::IDCANCEL);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, CInstrumentPickerDlg::kNotValid);
    EXPECT_EQ(prompter.asked[0].caption, L"Instrument Picker");

    prompter.asked.clear();
    EXPECT_EQ(PressOk(CInstLocator(10, 0, 0, 0, 0), picked), gui::IDOK);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(picked, CInstLocator(10, 0, 0, 0, 0));
}
