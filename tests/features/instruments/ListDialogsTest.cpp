// The user list dialogs offscreen: the naming dialog's checks, the list
// manager's commands (new, remove, paste) and the list editor with a
// stand-in instrument chooser; each grabbed to a picture.

#include "features/instruments/InstSelectSourceDlg.h"
#include "features/instruments/InterestSubscriberMaker.h"
#include "grid/interests/InterestEditData.h"
#include "features/instruments/InstrumentList.h"
#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/ListEditDlg.h"
#include "features/instruments/RollingChooser.h"
#include "features/instruments/ListManagementDlg.h"
#include "features/instruments/ListNamingDlg.h"
#include "features/instruments/ListScrollingDlg.h"
#include "features/instruments/ListScrollingSource.h"
#include "features/instruments/ListScrollingSpecifier.h"
#include "features/instruments/StandardInstrumentSource.h"
#include "features/instruments/StandardInstrumentSourceDlg.h"

#include "platform/gui/Resources.h"
#include "session/OrdoCollection.h"
#include "staticdata/instruments/InstCollection.h"
#include "tests/app/DialogScript.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/features/instruments/MonthlySequence.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/features/instruments/RollingChooserStandIn.h"
#include "tests/support/gui/GuiTest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>
#include "tests/session/SessionFakes.h"

using sessiontest::FakeSession;

namespace listdialogs
{
using namespace dialogscript;
using ListPtr = std::shared_ptr<CInstrumentList>;

constexpr int32_t kDialogAccount = 9;
constexpr uint32_t kDialogMonths = 5;
constexpr uint32_t kDialogInstrument = 60;

CInstLocator DialogMonth(uint32_t item)
{
    return CInstLocator(kDialogInstrument, 0x105, kDialogMonths, item, 0);
}

}

using namespace listdialogs;
using choosertest::StandInChooser;

// One session (account 9) with months M1..M4 of sequence 5 from January;
// the server's date is 10 February.
class ListDialogs : public testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    ListDialogs()
    {
        testsupport::EnsureGuiApplication();
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        m_instruments.ResetIdCounters();
        std::unique_ptr<CSequence> sequence = monthlysequence::MakeMonths(kDialogMonths, 4);
        EXPECT_TRUE(m_instruments.AddSequence(sequence));
        m_session.instruments = &m_instruments;
        m_session.serverTime = CSystemTime(2024, 2, 0, 10, 0, 0, 0, 0);
        m_session.factory.database->permissions.insert({kDialogInstrument, 1});
        m_sessions.AddSession(m_session);
        m_previousMaker = SetRollingChooserMaker([this](auto&, int32_t account, bool rolling) {
            chooserAccount = account;
            chooserRolling = rolling;
            auto chooser = std::make_unique<StandInChooser>();
            lastChooser = chooser.get();
            return chooser;
        });
    }
    ~ListDialogs() override { SetRollingChooserMaker(std::move(m_previousMaker)); }

    ListPtr MakeList(const std::wstring& name, std::initializer_list<uint32_t> months)
    {
        auto list = std::make_shared<CInstrumentList>(m_sessions, m_source);
        list->SetAccount(kDialogAccount);
        list->SetName(name);
        CInstrumentList::Items items;
        for (const uint32_t month : months)
            items.push_back(std::make_shared<CInstrumentListItem>(m_sessions, kDialogAccount, DialogMonth(month),
                                                                  CRollingTrigger()));
        list->SetItems(std::move(items));
        return list;
    }
    ListPtr AddList(const std::wstring& name, std::initializer_list<uint32_t> months = {})
    {
        ListPtr list = MakeList(name, months);
        m_source.AddList(list);
        return list;
    }
    std::vector<std::wstring> Names() const
    {
        std::vector<ListPtr> lists;
        m_source.GetLists(lists);
        std::vector<std::wstring> names;
        for (const auto& list : lists)
            names.push_back(list->GetName());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Runs the script on the next modal dialog that shows (a nested one).
    static void OnNextDialog(std::function<void(gui::CDialog&)> script)
    {
        QTimer::singleShot(0, [script] {
            auto* dialog = dynamic_cast<gui::CDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            script(*dialog);
        });
    }
    static bool IsEnabled(gui::CDialog& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }
    static void SelectLine(gui::CDialog& dialog, int row)
    {
        auto* lines = qobject_cast<QListWidget*>(dialog.GetDlgItem(CListManagementDlg::kLists));
        ASSERT_NE(lines, nullptr);
        lines->setCurrentRow(row);
    }

    FakeSession m_session{kDialogAccount, m_sessions, m_delayed, m_journal};
    CInstCollection m_instruments;
    CListScrollingSource m_source{m_sessions};
    testsupport::AnsweringPrompter m_prompter;
    testsupport::FakeWorkbookServices m_services;
    StandInChooser* lastChooser = nullptr;
    int32_t chooserAccount = 0;
    bool chooserRolling = false;

private:
    RollingChooserMaker m_previousMaker;
};

TEST_F(ListDialogs, TheNamingDialogRefusesEmptyAndTakenNamesOnly)
{
    const ListPtr metals = AddList(L"Metals");
    const ListPtr oil = AddList(L"Oil");
    m_journal.clear();

    // Its own name: closed with OK, nothing changed (its subscribers are not
    // told either).
    struct Counting : CInstrumentList::ISubscriber
    {
        void OnListChanged() override { ++told; }
        void OnListDestroyed() override {}
        int told = 0;
    } counting;
    oil->AddSubscriber(&counting, 0);
    CListNamingDlg same(m_source, oil);
    EXPECT_EQ(RunModal(same,
                       [&] {
                           EXPECT_EQ(same.GetWindowText(), L"Rename list");
                           Click(same, gui::IDOK);
                       }),
              gui::IDOK);
    EXPECT_EQ(counting.told, 1);

    CListNamingDlg rename(m_source, oil);
    EXPECT_EQ(RunModal(rename,
                       [&] {
                           Type(rename, CListNamingDlg::kNameEdit, "");
                           Click(rename, gui::IDOK);
                           Type(rename, CListNamingDlg::kNameEdit, "Metals");
                           Click(rename, gui::IDOK);
                           EXPECT_TRUE(rename.isVisible());
                           Type(rename, CListNamingDlg::kNameEdit, "METALS");
                           testsupport::GrabToPng(rename, "list_naming_dialog");
                           Click(rename, gui::IDOK);
                       }),
              gui::IDOK);
    EXPECT_EQ(oil->GetName(), L"METALS");
    EXPECT_EQ(counting.told, 2);
    ASSERT_EQ(m_prompter.asked.size(), 2u);
    EXPECT_EQ(m_prompter.asked[0].text, CListNamingDlg::kEmptyNameText);
    EXPECT_EQ(m_prompter.asked[1].text, CListNamingDlg::kNameTakenText);
    oil->RemoveSubscriber(&counting, 0);

    const ListPtr fresh = std::make_shared<CInstrumentList>(m_sessions, m_source);
    CListNamingDlg create(m_source, fresh);
    EXPECT_EQ(RunModal(create,
                       [&] {
                           EXPECT_EQ(create.GetWindowText(), L"Create List");
                           Click(create, gui::IDCANCEL);
                       }),
              gui::IDCANCEL);
    EXPECT_TRUE(fresh->GetName().empty());
}

TEST_F(ListDialogs, TheManagerCreatesOnlyWhenBothDialogsEndWithOk)
{
    AddList(L"Metals");
    CListManagementDlg manager(m_sessions, m_source);
    const auto create = [&](bool keep) {
        OnNextDialog([keep](gui::CDialog& naming) {
            Type(naming, CListNamingDlg::kNameEdit, "Softs");
            OnNextDialog([keep](gui::CDialog& editor) { Click(editor, keep ? gui::IDOK : gui::IDCANCEL); });
            Click(naming, gui::IDOK);
        });
        manager.RunCommand(CListManagementDlg::kNew);
    };
    RunModal(manager, [&] {
        EXPECT_FALSE(IsEnabled(manager, CListManagementDlg::kEdit));
        create(false);
        EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Metals"}));
        create(true);
        EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Metals", L"Softs"}));
        // The new list is selected.
        ASSERT_NE(manager.GetSelectedList(), nullptr);
        EXPECT_EQ(manager.GetSelectedList()->GetName(), L"Softs");
        EXPECT_EQ(manager.GetSelectedList()->GetAccount(), kDialogAccount);
        EXPECT_TRUE(IsEnabled(manager, CListManagementDlg::kEdit));
        testsupport::GrabToPng(manager, "list_management_dialog");
        Click(manager, gui::IDCANCEL);
    });
}

TEST_F(ListDialogs, RemovingAsksTheLongerQuestionForAFollowedList)
{
    const ListPtr followed = AddList(L"Followed");
    AddList(L"Idle");
    struct Follower : CInstrumentList::ISubscriber
    {
        void OnListChanged() override {}
        void OnListDestroyed() override { gone = true; }
        bool gone = false;
    } follower;
    followed->AddSubscriber(&follower, 0);
    CListManagementDlg manager(m_sessions, m_source, followed);
    m_prompter.answers = {platform::IDNO, platform::IDYES, platform::IDYES};
    RunModal(manager, [&] {
        EXPECT_EQ(manager.GetSelectedList(), followed);
        manager.RunCommand(CListManagementDlg::kRemove);
        EXPECT_EQ(Names().size(), 2u);
        manager.RunCommand(CListManagementDlg::kRemove);
        EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Idle"}));
        SelectLine(manager, 0);
        manager.RunCommand(CListManagementDlg::kRemove);
        EXPECT_TRUE(Names().empty());
        EXPECT_FALSE(IsEnabled(manager, CListManagementDlg::kRemove));
        Click(manager, gui::IDCANCEL);
    });
    ASSERT_EQ(m_prompter.asked.size(), 3u);
    EXPECT_EQ(m_prompter.asked[0].text, CListManagementDlg::kRemoveUsedText);
    EXPECT_EQ(m_prompter.asked[0].caption, CListManagementDlg::kRemoveCaption);
    EXPECT_EQ(m_prompter.asked[1].text, CListManagementDlg::kRemoveUsedText);
    EXPECT_EQ(m_prompter.asked[2].text, CListManagementDlg::kRemoveText);
    // The manager held the last reference besides this test's.
    EXPECT_FALSE(follower.gone);
    followed->RemoveSubscriber(&follower, 0);
}

TEST_F(ListDialogs, CopyAndPasteAddACopyAndAFailedPasteIsToldAndAddsNothing)
{
    const ListPtr metals = AddList(L"Metals", {2, 3});
    CListManagementDlg manager(m_sessions, m_source, metals);
    RunModal(manager, [&] {
        QApplication::clipboard()->setText(QStringLiteral("not a list"));
        manager.RunCommand(CListManagementDlg::kPaste);
        EXPECT_EQ(Names().size(), 1u);
        ASSERT_EQ(m_prompter.asked.size(), 1u);
        EXPECT_EQ(m_prompter.asked[0].text, CListManagementDlg::kPasteFailedText);

        manager.RunCommand(CListManagementDlg::kCopy);
        manager.RunCommand(CListManagementDlg::kPaste);
        EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Metals", L"Metals (2)"}));
        ASSERT_NE(manager.GetSelectedList(), nullptr);
        EXPECT_NE(manager.GetSelectedList(), metals);
        EXPECT_EQ(manager.GetSelectedList()->GetCount(true), 2u);
        Click(manager, gui::IDCANCEL);
    });
}

TEST_F(ListDialogs, TheEditorAddsReplacesAndAppliesOnlyOnOk)
{
    const ListPtr list = MakeList(L"Months", {1, 2, 3});
    {
        CListEditDlg cancelled(m_sessions, list);
        RunModal(cancelled, [&] {
            Click(cancelled, CListEditDlg::kRemove);
            cancelled.GetRows().SelectItem(0);
            Click(cancelled, CListEditDlg::kRemove);
            EXPECT_EQ(cancelled.GetRows().GetItemCount(), 2);
            Click(cancelled, gui::IDCANCEL);
        });
        EXPECT_EQ(list->GetCount(true), 3u);
    }

    CListEditDlg editor(m_sessions, list);
    RunModal(editor, [&] {
        ASSERT_NE(lastChooser, nullptr);
        EXPECT_EQ(lastChooser->trigger, CRollingTrigger()); // shown cleared
        EXPECT_EQ(chooserAccount, kDialogAccount);
        EXPECT_FALSE(chooserRolling);
        lastChooser->trigger = CRollingTrigger(true, kDialogMonths, 0, 0);
        EXPECT_FALSE(IsEnabled(editor, CListEditDlg::kAdd));
        EXPECT_FALSE(IsEnabled(editor, CListEditDlg::kSequenceCombo)); // mode 1
        // Adding walks through the months.
        lastChooser->Choose(DialogMonth(2));
        EXPECT_TRUE(IsEnabled(editor, CListEditDlg::kAdd));
        EXPECT_FALSE(IsEnabled(editor, CListEditDlg::kReplace));
        Click(editor, CListEditDlg::kAdd);
        Click(editor, CListEditDlg::kAdd);
        EXPECT_EQ(editor.GetRows().GetItemCount(), 5);

        // Replacing needs exactly one row.
        editor.GetRows().SelectItem(0);
        EXPECT_TRUE(IsEnabled(editor, CListEditDlg::kReplace));
        EXPECT_EQ(lastChooser->selectedItems.back(), DialogMonth(1));
        editor.GetRows().SelectItem(1);
        EXPECT_FALSE(IsEnabled(editor, CListEditDlg::kReplace));
        editor.GetRows().SetItemState(1, 0, gui::LVIS_SELECTED);
        Click(editor, CListEditDlg::kReplace);

        // Scrolling by two.
        auto* modes = qobject_cast<QComboBox*>(editor.GetDlgItem(CListEditDlg::kModeCombo));
        modes->setCurrentIndex(2);
        EXPECT_TRUE(IsEnabled(editor, CListEditDlg::kSequenceCombo));
        Type(editor, CListEditDlg::kOffsetEdit, "2");
        testsupport::GrabToPng(editor, "list_edit_dialog");
        Click(editor, gui::IDOK);
    });
    EXPECT_EQ(list->GetMode(), 2u);
    EXPECT_EQ(list->GetOffset(), 2);
    EXPECT_EQ(list->GetSequence(), kDialogMonths);
    ASSERT_EQ(list->GetCount(true), 5u);
    const std::vector<uint32_t> months = {4, 2, 3, 2, 3};
    for (size_t index = 0; index < months.size(); ++index)
        EXPECT_EQ(list->GetItem(static_cast<int64_t>(index), true)->GetInstLocator(), DialogMonth(months[index]))
            << index;
    EXPECT_EQ(list->GetItem(3, true)->GetTrigger(), CRollingTrigger(true, kDialogMonths, 0, 0));
    EXPECT_EQ(list->GetItem(1, true)->GetTrigger(), CRollingTrigger());
}

TEST_F(ListDialogs, RowsTheListLeavesOutAreRed)
{
    const ListPtr list = MakeList(L"Months", {1, 2, 3, 4});
    CListEditDlg editor(m_sessions, list);
    const auto colours = [&] {
        std::string shown;
        for (int row = 0; row < editor.GetRows().GetItemCount(); ++row)
        {
            // As the list control paints a cell of the row.
            gui::NMLVCUSTOMDRAW draw;
            draw.dwDrawStage = gui::CDDS_ITEMPREPAINT | gui::CDDS_SUBITEM;
            draw.row = row;
            draw.itemData = editor.GetRows().GetItemData(row);
            editor.GetRows().GetCustomDrawHook()(draw);
            shown += draw.clrText == CListEditDlg::kLeftOutColour ? 'r' : 'b';
        }
        return shown;
    };
    RunModal(editor, [&] {
        auto* modes = qobject_cast<QComboBox*>(editor.GetDlgItem(CListEditDlg::kModeCombo));
        EXPECT_EQ(colours(), "rbbb"); // mode 1: January has expired
        modes->setCurrentIndex(2);
        Type(editor, CListEditDlg::kOffsetEdit, "2");
        EXPECT_EQ(colours(), "rrbb");
        modes->setCurrentIndex(0);
        EXPECT_EQ(colours(), "bbbb");
        Click(editor, gui::IDCANCEL);
    });
}

namespace listdialogs
{
// Hears what the source chooser tells its host.
struct SourceHost : CInstSelectSourceDlg::IListener
{
    void OnSelectionChanged(bool valid, bool) override { heard.push_back(valid); }
    std::vector<bool> heard;
};
}

TEST_F(ListDialogs, TheSourceChooserHidesTheChoiceOfOneSourceAndEditsAListFollower)
{
    CInstrumentSourceRegistry registry(m_sessions);
    CStandardInstrumentSource standard(m_sessions);
    registry.RegisterSource(standard);
    QWidget host;
    SourceHost heard;
    {
        CInstSelectSourceDlg single(m_sessions, registry, 270);
        single.SetListener(&heard);
        ASSERT_TRUE(single.Create(&host, 0));
        EXPECT_TRUE(single.GetDlgItem(CInstSelectSourceDlg::kSourceCombo)->isHidden());
        EXPECT_EQ(single.GetDlgItem(CInstSelectSourceDlg::kHostFrame)->geometry().top(),
                  single.GetDlgItem(CInstSelectSourceDlg::kLabel)->geometry().top());
        ASSERT_NE(dynamic_cast<CStandardInstrumentSourceDlg*>(single.GetEditor()), nullptr);
        EXPECT_EQ(chooserAccount, kEverySession);
        EXPECT_TRUE(chooserRolling);
        lastChooser->Choose(DialogMonth(3));
        EXPECT_EQ(heard.heard.back(), true);
        testsupport::GrabToPng(single, "instrument_source_chooser_standard");
        single.DestroyWindow();
    }

    registry.RegisterSource(m_source);
    const ListPtr metals = AddList(L"Metals", {2, 3, 4});
    AddList(L"Oil", {1});
    CInstSelectSourceDlg chooser(m_sessions, registry, 270);
    chooser.SetListener(&heard);
    ASSERT_TRUE(chooser.Create(&host, 0));
    auto* sources = qobject_cast<QComboBox*>(chooser.GetDlgItem(CInstSelectSourceDlg::kSourceCombo));
    EXPECT_FALSE(sources->isHidden());
    EXPECT_EQ(sources->count(), 2);

    // An object following position 5 of a list of three entries.
    EXPECT_TRUE(chooser.SetSpecifier(CListScrollingSpecifier(m_source, metals->GetGuid(), 5)));
    EXPECT_EQ(sources->currentText(), QStringLiteral("Instrument Lists"));
    auto* editor = dynamic_cast<CListScrollingDlg*>(chooser.GetEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetSelectedListId(), metals->GetGuid());
    EXPECT_EQ(editor->GetPosition(), 5);
    auto* entries = qobject_cast<QListWidget*>(editor->GetDlgItem(CListScrollingDlg::kEntries));
    ASSERT_EQ(entries->count(), 3);
    EXPECT_EQ(entries->item(0)->text(), QStringLiteral("<unknown instrument>"));
    EXPECT_TRUE(entries->isVisibleTo(&chooser));
    EXPECT_EQ(entries->currentRow(), -1);
    EXPECT_EQ(chooser.GetSelectedLocator(), CInstLocator());
    EXPECT_TRUE(chooser.IsSelectionValid());

    // Moving back onto an entry chooses it; Advance goes on by one whether
    // or not the entry exists.
    editor->SetSpecifier(CListScrollingSpecifier(m_source, metals->GetGuid(), 1));
    EXPECT_EQ(chooser.GetSelectedLocator(), DialogMonth(3));
    EXPECT_EQ(chooser.GetSelectedSession(), kDialogAccount);
    editor->SetSpecifier(CListScrollingSpecifier(m_source, metals->GetGuid(), 4));
    EXPECT_TRUE(editor->Advance());
    EXPECT_EQ(editor->GetPosition(), 5);
    const auto made = chooser.CreateSpecifier();
    const auto* specifier = dynamic_cast<const CListScrollingSpecifier*>(made.get());
    ASSERT_NE(specifier, nullptr);
    EXPECT_EQ(specifier->GetListId(), metals->GetGuid());
    EXPECT_EQ(specifier->GetPosition(), 5);
    testsupport::ProcessEvents();
    testsupport::GrabToPng(chooser, "instrument_source_chooser_lists");

    // A removed session disables the editor and the choice of source.
    EXPECT_TRUE(chooser.RemoveSession(kDialogAccount));
    EXPECT_FALSE(sources->isEnabled());
    EXPECT_FALSE(entries->isEnabled());
    chooser.RefreshSession(kDialogAccount);
    EXPECT_TRUE(entries->isEnabled());

    // Back to the standard source: a fresh standard editor.
    EXPECT_TRUE(chooser.SelectSource(0));
    EXPECT_NE(dynamic_cast<CStandardInstrumentSourceDlg*>(chooser.GetEditor()), nullptr);
    chooser.DestroyWindow();
}

TEST_F(ListDialogs, TheSourceChooserMakesTheSettingsRecordOfANewObject)
{
    CInterestSubscriberMaker maker;
    struct CMakerInstalled
    {
        explicit CMakerInstalled(IInterestSubscriberMaker& maker) : before(SetInterestSubscriberMaker(&maker)) {}
        ~CMakerInstalled() { SetInterestSubscriberMaker(before); }
        IInterestSubscriberMaker* before;
    } installed(maker);
    CInstrumentSourceRegistry registry(m_sessions);
    CStandardInstrumentSource standard(m_sessions);
    registry.RegisterSource(standard);
    registry.RegisterSource(m_source);
    const ListPtr metals = AddList(L"Metals", {2, 3, 4});
    QWidget host;
    CInstSelectSourceDlg chooser(m_sessions, registry, 270);
    ASSERT_TRUE(chooser.Create(&host, 0));
    CBidAskFieldsList fields;
    fields.AddField(6, 1);
    fields.AddField(6, 2);

    // No list chosen: the editor makes no specifier, so no record.
    ASSERT_TRUE(chooser.SelectSource(1));
    EXPECT_EQ(chooser.CreateEditData(105, false, 0, 2, fields, false, false, false, false, false), nullptr);

    ASSERT_TRUE(chooser.SetSpecifier(CListScrollingSpecifier(m_source, metals->GetGuid(), 5)));
    const auto prices = chooser.CreateEditData(105, true, 1, 3, fields, true, true, true, true, true);
    ASSERT_NE(prices, nullptr);
    EXPECT_EQ(prices->GetType(), 105);
    EXPECT_TRUE(prices->GetOrientation());
    EXPECT_EQ(prices->GetFirstRow(), 1);
    EXPECT_EQ(prices->GetLastRow(), 3);
    EXPECT_TRUE(prices->IsReadOnly());
    EXPECT_TRUE(prices->IsDynamic());
    EXPECT_FALSE(prices->GetExcludeOwnPrices()) << "only aggregated prices take the options";
    EXPECT_EQ(prices->GetBidAskFields().GetEntries(), fields.GetEntries());
    EXPECT_EQ(prices->GetSourceRegistry(), &registry);
    const auto* kept = dynamic_cast<const CListScrollingSpecifier*>(prices->GetSpecifier());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetListId(), metals->GetGuid());
    EXPECT_EQ(kept->GetPosition(), 5);
    EXPECT_EQ(prices->Describe(), L"Metals[5](Error: Invalid index.), Number of Fields: 2, Depth: 3, Read Only");

    // Aggregated prices: the aggregated form, never read only.
    const auto aggregated = chooser.CreateEditData(110, false, 0, 4, fields, true, false, true, false, true);
    ASSERT_NE(aggregated, nullptr);
    EXPECT_EQ(aggregated->GetType(), 110);
    EXPECT_FALSE(aggregated->IsReadOnly());
    EXPECT_TRUE(aggregated->GetExcludeOwnPrices());
    EXPECT_FALSE(aggregated->GetOwnFirmPricesAsTradable());
    EXPECT_TRUE(aggregated->GetPartialOwnPriceColouring());
    EXPECT_NE(aggregated->GetSpecifier(), prices->GetSpecifier());
    chooser.DestroyWindow();
}

TEST_F(ListDialogs, TheListEditorWithoutAListMakesNoSpecifier)
{
    AddList(L"Metals", {2});
    QWidget host;
    auto editor = m_source.CreateDialog();
    ASSERT_TRUE(editor->Create(&host, 0));
    EXPECT_FALSE(editor->IsSelectionValid());
    EXPECT_EQ(editor->CreateSpecifier(), nullptr);
    editor->DestroyWindow();
}
