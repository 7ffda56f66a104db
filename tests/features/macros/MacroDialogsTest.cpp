// The macro dialogs offscreen: the name dialog, the macro chooser, the
// step-kind chooser, the macro editor with each step's editor, and the macro
// manager with its commands, import and export; each grabbed to a picture.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "features/macros/ActionSelectionDlg.h"
#include "features/macros/ExpandGridProperties.h"
#include "features/macros/ExportedMacroFile.h"
#include "features/macros/MacroEditDlg.h"
#include "features/macros/MacroManager.h"
#include "features/macros/MacroManagerDlg.h"
#include "features/macros/MacroNameDlg.h"
#include "features/macros/MacroSelectDlg.h"
#include "features/macros/ShellExecuteProperties.h"
#include "platform/gui/ListCtrl.h"
#include "platform/gui/Resources.h"
#include "tests/app/DialogScript.h"
#include "tests/features/macros/MacroTesting.h"
#include "tests/support/AnsweringFileDialog.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
using namespace dialogscript;
using namespace macrotest;
using ZqMacro::CMacro;
using ZqMacro::CMacroManager;

class MacroDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        RegisterStepKinds(registry, std::make_shared<FakeLauncher>(), nullptr, [] { return true; });
    }

    std::unique_ptr<CMacro> Macro(std::initializer_list<const ZqMacro::CActionType*> kinds)
    {
        auto macro = std::make_unique<CMacro>();
        for (const ZqMacro::CActionType* kind : kinds)
            macro->InsertStep(macro->GetStepCount(), kind->CreateAction());
        return macro;
    }
    const ZqMacro::CActionType* Kind(ZqMacro::MacroActionTypeId id) const { return registry.Find(id); }
    // Runs the script on the next modal dialog that shows (a nested one).
    static void OnNextModal(std::function<void(gui::CDialog&)> script)
    {
        QTimer::singleShot(0, [script] {
            auto* dialog = dynamic_cast<gui::CDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            script(*dialog);
        });
    }
    static QListWidget* ListOf(gui::CDialog& dialog, int id)
    {
        return qobject_cast<QListWidget*>(dialog.GetDlgItem(id));
    }
    static bool Enabled(gui::CDialog& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }

    ZqMacro::CActionTypeRegistry registry;
    int modifications = 0;
    CMacroManager manager{registry, [this] { ++modifications; }};
    testsupport::AnsweringPrompter prompter;
};

TEST_F(MacroDialogs, TheNameDialogRefusesBadNamesAndTheSameNameInOtherCaseCancels)
{
    manager.Add(L"Alpha", Macro({Kind(3)}));
    ZqMacro::CMacroNameDlg rename(manager, L"Alpha");
    EXPECT_EQ(RunModal(rename,
                       [&] {
                           EXPECT_EQ(dialogscript::Text(rename, 1231), L"Alpha");
                           Type(rename, 1231, "ALPHA");
                           Click(rename, 1);
                       }),
              gui::IDCANCEL);

    ZqMacro::CMacroNameDlg fresh(manager, L"");
    EXPECT_EQ(RunModal(fresh,
                       [&] {
                           EXPECT_EQ(dialogscript::Text(fresh, 1231), L"MyMacro");
                           Type(fresh, 1231, "   ");
                           EXPECT_FALSE(Enabled(fresh, 1));
                           for (const char* bad : {"a/b", "alpha"})
                           {
                               Type(fresh, 1231, bad);
                               Click(fresh, 1);
                               EXPECT_TRUE(fresh.isVisible());
                           }
                           Type(fresh, 1231, "  Beta ");
                           testsupport::GrabToPng(fresh, "macro_name_dialog");
                           Click(fresh, 1);
                       }),
              gui::IDOK);
    EXPECT_EQ(fresh.GetName(), L"Beta");
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].text, gui::LoadResourceString(177));
    EXPECT_EQ(prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONINFORMATION);
}

TEST_F(MacroDialogs, TheChooserOffersNoneAndSetsTheReference)
{
    manager.Add(L"Alpha", Macro({Kind(3)}));
    manager.Add(L"Beta", Macro({Kind(3)}));
    ZqMacro::CMacroRef reference;
    OnNextModal([](gui::CDialog& dialog) {
        QListWidget* list = ListOf(dialog, 1229);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentItem()->text(), "<None>");
        testsupport::GrabToPng(dialog, "macro_choose_dialog");
        dialogscript::ChooseRow(dialog, 1229, 2);
        Click(dialog, 1);
    });
    EXPECT_TRUE(manager.ChooseMacro(nullptr, reference));
    EXPECT_EQ(reference.GetName(), L"Beta");

    OnNextModal([](gui::CDialog& dialog) {
        EXPECT_EQ(ListOf(dialog, 1229)->currentItem()->text(), "Beta");
        dialogscript::ChooseRow(dialog, 1229, 0);
        Click(dialog, 1);
    });
    EXPECT_TRUE(manager.ChooseMacro(nullptr, reference));
    EXPECT_EQ(reference.Get(), nullptr);

    OnNextModal([](gui::CDialog& dialog) { Click(dialog, 2); });
    reference.Set(manager.Lookup(L"alpha"));
    EXPECT_FALSE(manager.ChooseMacro(nullptr, reference));
    EXPECT_EQ(reference.GetName(), L"Alpha");
}

TEST_F(MacroDialogs, TheKindChooserListsTheKindsByTypeId)
{
    ZqMacro::CActionSelectionDlg chooser(registry);
    EXPECT_EQ(RunModal(chooser,
                       [&] {
                           QListWidget* list = ListOf(chooser, 1104);
                           ASSERT_EQ(list->count(), 4);
                           EXPECT_EQ(list->item(0)->text(), "Expand Grid");
                           EXPECT_EQ(list->item(3)->text(), "Expand All");
                           EXPECT_FALSE(Enabled(chooser, 1));
                           dialogscript::ChooseRow(chooser, 1104, 2);
                           EXPECT_TRUE(Enabled(chooser, 1));
                           EXPECT_EQ(dialogscript::Text(chooser, 1236), gui::LoadResourceString(61));
                           testsupport::GrabToPng(chooser, "macro_step_kind_dialog");
                           Click(chooser, 1);
                       }),
              gui::IDOK);
    EXPECT_EQ(chooser.GetChosen(), Kind(2));
}

TEST_F(MacroDialogs, ANewMacroNeedsAStepAndDraggingTheOnlyStepOutRemovesIt)
{
    ZqMacro::CMacroEditDlg editor(registry, nullptr);
    RunModal(editor, [&] {
        EXPECT_FALSE(Enabled(editor, 1));
        EXPECT_FALSE(Enabled(editor, 1103));
        EXPECT_TRUE(editor.GetDlgItem(1098)->isVisible());
        OnNextModal([](gui::CDialog& chooser) {
            dialogscript::ChooseRow(chooser, 1104, 0);
            Click(chooser, 1);
        });
        Click(editor, 1234);
        CDragListBoxEx* list = editor.GetStepList();
        ASSERT_EQ(list->GetCount(), 1);
        EXPECT_EQ(list->GetText(0), L"Expand Grid");
        EXPECT_TRUE(Enabled(editor, 1));
        EXPECT_NE(editor.GetShownEditor(), nullptr);
        EXPECT_FALSE(editor.GetDlgItem(1098)->isVisible());
        testsupport::GrabToPng(editor, "macro_edit_expand_grid");

        // Dragged out of the list: the step goes and OK greys.
        const QPoint inside = list->viewport()->mapToGlobal(list->visualItemRect(list->item(0)).center());
        const QPoint outside = editor.mapToGlobal(QPoint(editor.width() - 5, editor.height() - 5));
        ASSERT_TRUE(list->BeginDrag({inside.x(), inside.y()}));
        list->Dragging({outside.x(), outside.y()});
        list->Dropped(0, {outside.x(), outside.y()});
        EXPECT_EQ(list->GetCount(), 0);
        EXPECT_EQ(editor.GetMacro()->GetStepCount(), 0u);
        EXPECT_FALSE(Enabled(editor, 1));
        EXPECT_EQ(editor.GetShownEditor(), nullptr);
        Click(editor, 2);
    });
}

TEST_F(MacroDialogs, TheEditorShowsEachStepsEditorAndKeepsTheUserOnAnInvalidOne)
{
    std::unique_ptr<CMacro> macro = Macro({Kind(0), Kind(1), Kind(2), Kind(3)});
    auto& grid = dynamic_cast<ZqMacroActions::CExpandGrid::CAction&>(macro->GetStep(0));
    grid.m_flags = 0; // columns, absolute
    grid.m_start = 28;
    ZqMacro::CMacroEditDlg editor(registry, macro.get());
    RunModal(editor, [&] {
        CDragListBoxEx* list = editor.GetStepList();
        ASSERT_EQ(list->GetCount(), 4);
        auto* expand = dynamic_cast<gui::CDialog*>(editor.GetShownEditor());
        ASSERT_NE(expand, nullptr);
        EXPECT_EQ(dialogscript::Text(*expand, 1930), L"Column:");
        EXPECT_EQ(dialogscript::Text(*expand, 1931), L"= Column AB");
        EXPECT_FALSE(expand->GetDlgItem(1952)->isEnabled());
        testsupport::GrabToPng(editor, "macro_edit_expand_grid_columns");
        Click(*expand, 1252); // relative
        EXPECT_TRUE(expand->GetDlgItem(1952)->isEnabled());
        EXPECT_FALSE(expand->GetDlgItem(1105)->isEnabled());
        Type(*expand, 1952, "-3");

        list->SetCurSel(1);
        auto* popup = dynamic_cast<gui::CDialog*>(editor.GetShownEditor());
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(Checked(*popup, 1302));
        EXPECT_FALSE(popup->GetDlgItem(1171)->isEnabled());
        testsupport::GrabToPng(editor, "macro_edit_html_popup");

        list->SetCurSel(2);
        auto* shell = dynamic_cast<gui::CDialog*>(editor.GetShownEditor());
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(qobject_cast<QComboBox*>(shell->GetDlgItem(1296))->currentText(), "Normal");
        testsupport::GrabToPng(editor, "macro_edit_shell_execute");
        // An empty command keeps the user on the step.
        list->SetCurSel(3);
        EXPECT_EQ(list->GetCurSel(), 2);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text, gui::LoadResourceString(63));
        Click(editor, 1);
        EXPECT_TRUE(editor.isVisible());
        Type(*shell, 1303, "xterm -e top");

        list->SetCurSel(3);
        EXPECT_EQ(list->GetCurSel(), 3);
        testsupport::GrabToPng(editor, "macro_edit_expand_all");
        Click(editor, 1);
    });
    std::unique_ptr<CMacro> edited = editor.TakeMacro();
    ASSERT_EQ(edited->GetStepCount(), 4u);
    auto& expand = dynamic_cast<ZqMacroActions::CExpandGrid::CAction&>(edited->GetStep(0));
    EXPECT_EQ(expand.m_flags, ZqMacroActions::CExpandGrid::kRelative);
    EXPECT_EQ(expand.m_offset, -3);
    auto& shell = dynamic_cast<ZqMacroActions::CShellExecute::CAction&>(edited->GetStep(2));
    EXPECT_EQ(shell.m_command, L"xterm -e top");
    EXPECT_TRUE(shell.IsConfirmed());
    auto& popup = dynamic_cast<ZqMacroActions::CHtmlPopup::CAction&>(edited->GetStep(1));
    EXPECT_EQ(popup.m_left, ZqMacroActions::CHtmlPopup::kUseDefault);
    // The original is untouched until the manager commits the copy.
    EXPECT_EQ(dynamic_cast<ZqMacroActions::CExpandGrid::CAction&>(macro->GetStep(0)).m_flags, 0);
}

class MacroManagerDialog : public MacroDialogs
{
protected:
    void SetUp() override
    {
        MacroDialogs::SetUp();
        for (const wchar_t* name : {L"Alpha", L"Beta", L"Gamma"})
            manager.Add(name, Macro({Kind(3)}));
    }
    static void Select(ZqMacro::CMacroManagerDlg& dialog, std::initializer_list<int> lines)
    {
        dialog.GetList()->clearSelection();
        for (int line : lines)
            dialog.GetList()->SetItemState(line, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    }
};

TEST_F(MacroManagerDialog, ButtonsAndMenuFollowTheSelection)
{
    ZqMacro::CMacroManagerDlg dialog(manager);
    RunModal(dialog, [&] {
        EXPECT_EQ(dialog.GetLines(), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Gamma"}));
        struct
        {
            std::initializer_list<int> lines;
            bool several, one;
        } cases[] = {{{}, false, false}, {{1}, true, true}, {{0, 2}, true, false}};
        for (const auto& c : cases)
        {
            Select(dialog, c.lines);
            EXPECT_EQ(Enabled(dialog, 1068), c.several);
            EXPECT_EQ(Enabled(dialog, 1102), c.several);
            EXPECT_EQ(Enabled(dialog, 1232), c.one);
            EXPECT_EQ(Enabled(dialog, 1099), c.one);
            EXPECT_TRUE(Enabled(dialog, 1230));
            std::unique_ptr<QMenu> menu(dialog.CreateContextMenu());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                if (const uint32_t command = gui::CommandOf(action))
                    EXPECT_EQ(action->isEnabled(), Enabled(dialog, static_cast<int>(command))) << command;
        }
        Select(dialog, {1});
        testsupport::GrabToPng(dialog, "macro_manager_dialog");
        Click(dialog, 2);
    });
}

TEST_F(MacroManagerDialog, DeletingSeveralMacrosEmptiesTheirPictures)
{
    ZqMacro::CMacroRef alpha(manager.Lookup(L"Alpha")), gamma(manager.Lookup(L"Gamma"));
    ZqMacro::CMacroManagerDlg dialog(manager);
    RunModal(dialog, [&] {
        Select(dialog, {0, 2});
        Click(dialog, 1068);
        EXPECT_EQ(dialog.GetLines(), (std::vector<std::wstring>{L"Beta"}));
        Click(dialog, 2);
    });
    EXPECT_EQ(alpha.GetName(), L"");
    EXPECT_EQ(gamma.GetName(), L"");
    EXPECT_EQ(manager.GetEntries().size(), 1u);
}

TEST_F(MacroManagerDialog, NewRenameAndLabelEditing)
{
    ZqMacro::CMacroManagerDlg dialog(manager);
    RunModal(dialog, [&] {
        // New: a name, then a macro with a step.
        OnNextModal([this](gui::CDialog& name) {
            Type(name, 1231, "Delta");
            OnNextModal([](gui::CDialog& editor) {
                OnNextModal([](gui::CDialog& chooser) {
                    dialogscript::ChooseRow(chooser, 1104, 3);
                    Click(chooser, 1);
                });
                Click(editor, 1234);
                Click(editor, 1);
            });
            Click(name, 1);
        });
        Click(dialog, 1230);
        EXPECT_EQ(dialog.GetLines().front(), L"Delta");
        ASSERT_NE(manager.Lookup(L"Delta"), nullptr);
        EXPECT_EQ(manager.Lookup(L"Delta")->GetMacro()->GetStepCount(), 1u);

        // Rename through the name dialog.
        Select(dialog, {1});
        OnNextModal([](gui::CDialog& name) {
            Type(name, 1231, "Alpha 2");
            Click(name, 1);
        });
        Click(dialog, 1232);
        EXPECT_EQ(dialog.GetLines()[1], L"Alpha 2");

        // A label edit is trimmed and renamed; a bad one is told.
        QLineEdit* label = dialog.EditLabel();
        ASSERT_NE(label, nullptr);
        label->setText("  Omega ");
        emit label->editingFinished();
        EXPECT_EQ(dialog.GetLines()[1], L"Omega");
        label = dialog.EditLabel();
        label->setText("Beta");
        emit label->editingFinished();
        EXPECT_EQ(dialog.GetLines()[1], L"Omega");
        ASSERT_FALSE(prompter.asked.empty());
        EXPECT_EQ(prompter.asked.back().flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
        Click(dialog, 2);
    });
    EXPECT_NE(manager.Lookup(L"Omega"), nullptr);
    EXPECT_EQ(manager.Lookup(L"Alpha"), nullptr);
}

TEST_F(MacroManagerDialog, ExportAndImportThroughTheFileDialogs)
{
    testsupport::TempDir folder;
    testsupport::AnsweringFileDialog files;
    const std::wstring base = (folder.Path() / "exported").wstring();
    const std::wstring bogus = (folder.Path() / "bogus.ru8m").wstring();
    testsupport::WriteFileBytes(folder.Path() / "bogus.ru8m", std::string("\x08\0\0\0\x04\0\0\0Nope", 12));

    ZqMacro::CMacroManagerDlg dialog(manager);
    RunModal(dialog, [&] {
        Select(dialog, {0, 2});
        files.answers = {base};
        Click(dialog, 1102);
        ASSERT_EQ(files.asked.size(), 1u);
        EXPECT_EQ(files.asked[0].fileName, L".ru8m");
        EXPECT_EQ(files.asked[0].filter, L"Zentry8 Macros (*.ru8m)|*.ru8m|All Files (*.*)|*.*||");
        EXPECT_TRUE(std::filesystem::exists(base + L".ru8m"));

        files.answers = {base + L".ru8m\n" + bogus};
        Click(dialog, 1235);
        EXPECT_TRUE(files.asked[1].multiSelect);
        EXPECT_EQ(dialog.GetLines(), (std::vector<std::wstring>{L"Gamma (2)", L"Alpha (2)", L"Alpha", L"Beta", L"Gamma"}));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].caption, L"Error - " + bogus);
        EXPECT_EQ(prompter.asked[0].text, gui::LoadResourceString(183));
        Click(dialog, 2);
    });
    EXPECT_EQ(manager.GetEntries().size(), 5u);
}
}
