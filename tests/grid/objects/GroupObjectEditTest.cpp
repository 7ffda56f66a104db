// The properties dialogs of the group objects over the group object
// fixture's session, with a test selection pane standing in for instrument
// selection's; the real field list pane; grabbed to pictures.

#include "grid/objects/EditGroupCtrlInterest.h"
#include "grid/objects/EditInstGroupInterest.h"

#include "platform/files/ResourcePackage.h"
#include "platform/gui/Resources.h"
#include "tests/app/DialogScript.h"
#include "tests/grid/interests/GroupObjectTesting.h"
#include "tests/support/gui/GuiTest.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace
{

// The account and group a user picks, told to the dialog as the real pane
// tells it.
class CEditTestSelectionPane : public IInstSelectionPane
{
public:
    explicit CEditTestSelectionPane(IListener& listener) : m_listener(listener) {}
    bool CreateNested(QWidget* parent, QWidget* placeholder) override
    {
        m_label = new QLabel(QStringLiteral("All Instruments\n  Metals"), parent);
        m_label->setGeometry(placeholder->geometry());
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_label->show();
        return true;
    }
    void SelectInstrument(int32_t accountId, int32_t groupId) override { preselected = {accountId, groupId}; }
    int32_t GetSelectedAccount() const override { return account; }
    std::optional<CGroupChoice> GetSelectedInstrument() const override { return group; }

    void Choose(int32_t accountId, std::optional<CGroupChoice> chosen)
    {
        account = accountId;
        group = chosen;
        m_listener.OnSelectionChanged(accountId > 0 && chosen.has_value());
    }

    std::pair<int32_t, int32_t> preselected{0, 0};
    int32_t account = 0;
    std::optional<CGroupChoice> group;

private:
    IListener& m_listener;
    QLabel* m_label = nullptr;
};

IInstSelectionPane::CGroupChoice Metals() { return {grouptest::kGroupId, grouptest::GroupGuid()}; }

class GroupObjectEditTest : public grouptest::GroupObjectFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        m_previous = SetInstSelectionPaneMaker(
            [this](Zentry::ServerConnection::COrdoCollection* sessions, const IInstSelectionPane::COptions& options,
                   IInstSelectionPane::IListener& listener) {
                EXPECT_EQ(sessions, &m_sessions);
                EXPECT_EQ(options.mode, 1);
                EXPECT_EQ(options.accountFilter, -1);
                EXPECT_EQ(options.templateId, 105u);
                auto pane = std::make_unique<CEditTestSelectionPane>(listener);
                pane_ = pane.get();
                return pane;
            });
    }
    void TearDown() override
    {
        SetInstSelectionPaneMaker(std::move(m_previous));
        platform::SetResourcePackage(nullptr);
    }

    std::unique_ptr<CEditInstGroupInterest> MakeDialog(CInstrumentGroupInterest& object)
    {
        CInterestFieldList captions;
        object.AddFieldCaptions(captions);
        return std::make_unique<CEditInstGroupInterest>(&m_sessions, NamePriceFields(), captions, object, nullptr,
                                                        &m_grid);
    }
    static QComboBox* States(gui::CDialog& dialog)
    {
        return qobject_cast<QComboBox*>(dialog.GetDlgItem(CEditInstGroupInterest::kDisplayCombo));
    }
    static std::vector<std::wstring> StateTexts(gui::CDialog& dialog)
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < States(dialog)->count(); ++i)
            texts.push_back(States(dialog)->itemText(i).toStdWString());
        return texts;
    }
    static bool Enabled(gui::CDialog& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }

    CEditTestSelectionPane* pane_ = nullptr;
    InstSelectionPaneMaker m_previous;
};

TEST_F(GroupObjectEditTest, OkWaitsForAValidChoiceAndReturnsTheDialogsValues)
{
    CInstrumentGroupInterest& object = Place(NamePriceFields(), 3, true, false, 4);
    auto dialog = MakeDialog(object);
    const int result = dialogscript::RunModal(*dialog, [&] {
        ASSERT_NE(pane_, nullptr);
        EXPECT_EQ(pane_->preselected, std::make_pair(kConnector, grouptest::kGroupId));
        EXPECT_FALSE(Enabled(*dialog, gui::IDOK));
        EXPECT_FALSE(Enabled(*dialog, CEditInstGroupInterest::kFilterButton));
        // Visible lines: the item count less the totals line.
        EXPECT_EQ(dialogscript::Text(*dialog, CEditInstGroupInterest::kLinesEdit), L"3");
        EXPECT_EQ(dialogscript::Text(*dialog, CEditInstGroupInterest::kDepthEdit), L"4");
        EXPECT_TRUE(dialogscript::Checked(*dialog, CEditInstGroupInterest::kTotalsCheck));
        EXPECT_TRUE(dialogscript::Checked(*dialog, CEditInstGroupInterest::kIncludeCheck));
        EXPECT_FALSE(dialogscript::Checked(*dialog, CEditInstGroupInterest::kAllowAllCheck));
        EXPECT_EQ(StateTexts(*dialog),
                  (std::vector<std::wstring>{L"Only Instruments with Prices", L"Instruments with recent Prices"}));
        EXPECT_EQ(States(*dialog)->currentIndex(), 1);

        pane_->Choose(kConnector, std::nullopt);
        EXPECT_FALSE(Enabled(*dialog, gui::IDOK));
        pane_->Choose(kConnector, Metals());
        EXPECT_TRUE(Enabled(*dialog, gui::IDOK));
        // The chosen group's attribute fields are offered beside the others.
        EXPECT_GT(dialog->GetFieldPane().GetEditor().GetSecondaryCatalogue().GetCount(), 1u);

        // The user takes the first field off the copy, shows 2 lines at
        // depth 7 and keeps only instruments with prices.
        dialog->GetFieldPane().GetEditor().GetSelectedBox().SetSel(0, true);
        dialogscript::Click(dialog->GetFieldPane(), CFieldListDlg::kRemoveButton);
        dialogscript::Type(*dialog, CEditInstGroupInterest::kLinesEdit, "2");
        dialogscript::Type(*dialog, CEditInstGroupInterest::kDepthEdit, "7");
        States(*dialog)->setCurrentIndex(0);
        States(*dialog)->activated(0);
        dialogscript::Click(*dialog, CEditInstGroupInterest::kIncludeCheck);
        testsupport::GrabToPng(*dialog, "group_object_edit_dialog");
        dialogscript::Click(*dialog, gui::IDOK);
    });
    EXPECT_EQ(result, gui::IDOK);
    EXPECT_EQ(dialog->GetSelectedAccount(), kConnector);
    ASSERT_TRUE(dialog->GetSelectedGroup().has_value());
    EXPECT_EQ(dialog->GetSelectedGroup()->groupId, grouptest::kGroupId);
    EXPECT_EQ(dialog->GetFields().GetCount(), 3u);
    EXPECT_EQ(dialog->GetVisibleLines(), 2);
    EXPECT_EQ(dialog->GetMarketDepth(), 7);
    EXPECT_EQ(dialog->GetDisplayState(), 1);
    EXPECT_FALSE(dialog->GetIncludeFlag());
    EXPECT_TRUE(dialog->GetShowTotalsRow());
    // The object's own fields were never touched.
    EXPECT_EQ(object.GetFieldSpecifics().GetCount(), 4u);
}

TEST_F(GroupObjectEditTest, UncheckingAllInstrumentsWhileChosenFallsBackToRecentPrices)
{
    CInstrumentGroupInterest& object = Place(NamePriceFields());
    object.SetDisplayState(2);
    auto dialog = MakeDialog(object);
    dialogscript::RunModal(*dialog, [&] {
        EXPECT_EQ(States(*dialog)->count(), 2); // the object does not allow "All Instruments"
        dialogscript::Click(*dialog, CEditInstGroupInterest::kAllowAllCheck);
        EXPECT_EQ(StateTexts(*dialog).front(), L"All Instruments");
        States(*dialog)->setCurrentIndex(0);
        States(*dialog)->activated(0);
        EXPECT_EQ(dialog->GetDisplayState(), 2);

        dialogscript::Click(*dialog, CEditInstGroupInterest::kAllowAllCheck);
        EXPECT_EQ(StateTexts(*dialog),
                  (std::vector<std::wstring>{L"Only Instruments with Prices", L"Instruments with recent Prices"}));
        EXPECT_EQ(States(*dialog)->currentText().toStdWString(), L"Instruments with recent Prices");
        EXPECT_EQ(dialog->GetDisplayState(), 0);
        EXPECT_FALSE(dialog->GetAllowAllInstruments());

        // Offered again, not chosen.
        dialogscript::Click(*dialog, CEditInstGroupInterest::kAllowAllCheck);
        EXPECT_EQ(States(*dialog)->count(), 3);
        EXPECT_EQ(States(*dialog)->currentText().toStdWString(), L"Instruments with recent Prices");
        dialogscript::Click(*dialog, gui::IDCANCEL);
    });
}

TEST_F(GroupObjectEditTest, OkRefusesNoFieldsNoDepthAndZeroLinesWithoutTotals)
{
    struct Case
    {
        const char* name;
        bool removeFields;
        const char* depth;
        const char* lines;
        bool totals;
        std::wstring message; // empty: the dialog ends with OK
    };
    const Case cases[] = {
        {"no field", true, "3", "2", false, gui::LoadResourceString(CEditInstGroupInterest::kNoFieldString)},
        {"depth 0", false, "", "2", false, L"Please enter a value between 1 and 100 for the Market Depth."},
        {"zero lines, no totals", false, "3", "0", false, CEditInstGroupInterest::kZeroLinesText},
        {"zero lines with totals", false, "3", "0", true, L""},
    };
    for (const Case& entry : cases)
    {
        CInstrumentGroupInterest& object = Place(NamePriceFields(), 3, entry.totals);
        auto dialog = MakeDialog(object);
        m_prompter.asked.clear();
        const int result = dialogscript::RunModal(*dialog, [&] {
            pane_->Choose(kConnector, Metals());
            if (entry.removeFields)
            {
                for (int row = 0; row < 4; ++row)
                    dialog->GetFieldPane().GetEditor().GetSelectedBox().SetSel(row, true);
                dialogscript::Click(dialog->GetFieldPane(), CFieldListDlg::kRemoveButton);
            }
            dialogscript::Type(*dialog, CEditInstGroupInterest::kDepthEdit, entry.depth);
            dialogscript::Type(*dialog, CEditInstGroupInterest::kLinesEdit, entry.lines);
            dialogscript::Click(*dialog, gui::IDOK);
            if (dialog->isVisible())
                dialogscript::Click(*dialog, gui::IDCANCEL);
        });
        if (entry.message.empty())
        {
            EXPECT_EQ(result, gui::IDOK) << entry.name;
            EXPECT_TRUE(m_prompter.asked.empty()) << entry.name;
            continue;
        }
        EXPECT_EQ(result, gui::IDCANCEL) << entry.name;
        ASSERT_EQ(m_prompter.asked.size(), 1u) << entry.name;
        EXPECT_EQ(m_prompter.asked[0].text, entry.message) << entry.name;
        EXPECT_EQ(m_prompter.asked[0].caption, platform::GetApplicationTitle()) << entry.name;
    }
}

TEST_F(GroupObjectEditTest, TheFilterButtonNeedsAnAccountAndAWorkbook)
{
    CInstrumentGroupInterest& object = Place(NamePriceFields());
    int runs = 0;
    FilterManagerDialogRunner before = SetFilterManagerDialogRunner([&](FilterMan&, int32_t, int32_t, QWidget*) {
        ++runs;
        return 0;
    });
    auto dialog = MakeDialog(object);
    dialogscript::RunModal(*dialog, [&] {
        pane_->Choose(0, std::nullopt);
        // Clicked before an account is chosen (as a keyboard shortcut can).
        dialog->SendCommand(CEditInstGroupInterest::kFilterButton, gui::BN_CLICKED);
        ASSERT_EQ(m_prompter.asked.size(), 1u);
        EXPECT_EQ(m_prompter.asked[0].caption, L"Filter Error");
        EXPECT_EQ(m_prompter.asked[0].text, CEditInstGroupInterest::kFilterErrorText);
        EXPECT_EQ(m_prompter.asked[0].flags, platform::MB_ICONERROR);
        // With an account but outside a workbook frame nothing opens.
        pane_->Choose(kConnector, Metals());
        EXPECT_TRUE(Enabled(*dialog, CEditInstGroupInterest::kFilterButton));
        dialogscript::Click(*dialog, CEditInstGroupInterest::kFilterButton);
        EXPECT_EQ(m_prompter.asked.size(), 1u);
        dialogscript::Click(*dialog, gui::IDCANCEL);
    });
    EXPECT_EQ(runs, 0);
    SetFilterManagerDialogRunner(std::move(before));
}

TEST_F(GroupObjectEditTest, GroupControlDialogTakesAccountGroupAndFields)
{
    interesttest::FakeTradingGrid& grid = m_grid;
    CServerDetailsInterestFieldList fields;
    fields.AddField(CGroupCtrlInterest::FieldFirmWithholdBid, 0);
    CGroupCtrlInterest object(&m_context, &grid, 1, 1, grouptest::kGroupId, grouptest::GroupGuid(), fields, kConnector);
    CGroupCtrlPropertiesEditor editor;
    CGroupCtrlInterest::IPropertiesEditor::CChoice choice;
    CServerDetailsInterestFieldList edited(fields);
    // The editor runs the dialog modally: the test answers it from the
    // first dialog that shows.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<gui::CDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(pane_->preselected, std::make_pair(kConnector, grouptest::kGroupId));
        EXPECT_FALSE(Enabled(*dialog, gui::IDOK));
        auto* pane = dialog->findChild<CFieldListDlg*>();
        ASSERT_NE(pane, nullptr);
        // No field: refused with the resource's text.
        pane->GetEditor().GetSelectedBox().SetSel(0, true);
        dialogscript::Click(*pane, CFieldListDlg::kRemoveButton);
        pane_->Choose(kConnector, IInstSelectionPane::CGroupChoice{9, GUID{}});
        dialogscript::Click(*dialog, gui::IDOK);
        ASSERT_EQ(m_prompter.asked.size(), 1u);
        EXPECT_EQ(m_prompter.asked[0].text, gui::LoadResourceString(CEditGroupCtrlInterest::kNoFieldString));
        pane->GetEditor().GetAvailableBox().SetSel(3, true);
        dialogscript::Click(*pane, CFieldListDlg::kAddButton);
        testsupport::GrabToPng(*dialog, "group_control_edit_dialog");
        dialogscript::Click(*dialog, gui::IDOK);
    });
    ASSERT_TRUE(editor.Edit(&m_sessions, CGroupCtrlInterest::GetFieldCatalogue(), edited, object, nullptr, &grid,
                            choice));
    EXPECT_EQ(choice.accountId, kConnector);
    EXPECT_TRUE(choice.hasGroup);
    EXPECT_EQ(choice.groupId, 9);
    ASSERT_EQ(edited.GetCount(), 1u);
    EXPECT_EQ(object.GetFields().GetCount(), 1u);
}

}
