// The group settings dialog over the group object fixture's session, with a
// test tree pane standing in for instrument selection's tree and a loop whose
// timers the test runs by hand; grabbed to a picture.

#include "grid/objects/GroupInterestSettingsDlg.h"

#include "platform/gui/TreeCtrl.h"
#include "platform/threads/WindowThreadLoop.h"
#include "session/ComsProgressPackage.h"
#include "tests/app/DialogScript.h"
#include "tests/grid/interests/GroupObjectTesting.h"
#include "tests/support/HeldTimersLoop.h"
#include "tests/support/gui/GuiTest.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace
{

// The tree as the dialog drives it: what it was asked, and checks the test
// makes as a user would.
class CSettingsTestPane : public IGroupSettingsTreePane
{
public:
    explicit CSettingsTestPane(CheckStateMap& store) : store(store) {}
    bool Attach(gui::CDialog& host, int treeId, int statusId, CheckChange onChange) override
    {
        attached = host.GetDlgItem(statusId) != nullptr && host.SubclassDlgItem(treeId, tree);
        tree.ModifyStyle(0, gui::TVS_CHECKBOXES);
        m_onChange = std::move(onChange);
        return attached;
    }
    bool CreateImageList(gui::CImageList& images) override { return images.Create(24, 16, 0, 5, 0); }
    bool Init(gui::CImageList* images, uint32_t, uint32_t) override
    {
        initialisedWithImages = images != nullptr;
        return true;
    }
    void ApplyNameFilter(int32_t accountId, int32_t groupId, const std::wstring& text) override
    {
        filters.push_back({accountId, groupId, text});
        // The group's instruments whose names hold the text, as the real
        // tree shows them.
        tree.DeleteAllItems();
        const gui::HTREEITEM root = tree.InsertItem(L"Metals");
        for (const wchar_t* name : {L"A10", L"Bravo", L"Charlie", L"Gas"})
            if (std::wstring(name).find(text) != std::wstring::npos)
                tree.SetCheck(tree.InsertItem(name, root), std::wstring(name) != L"Bravo");
        tree.Expand(root, gui::TVE_EXPAND);
    }
    void UncheckInstruments(const std::vector<CInstLocator>& locators) override
    {
        unchecked.insert(unchecked.end(), locators.begin(), locators.end());
    }
    void GetCheckedInstruments() override { ++collected; }

    // A user's click on a tree item: recorded in the store, then reported.
    void Check(int32_t account, const CInstLocator& locator, bool on)
    {
        auto& list = store[account];
        std::erase(list, locator);
        if (on)
            list.push_back(locator);
        m_onChange(on ? std::vector<CInstLocator>{locator} : std::vector<CInstLocator>{},
                   on ? std::vector<CInstLocator>{} : std::vector<CInstLocator>{locator});
    }

    struct Filter
    {
        int32_t account;
        int32_t group;
        std::wstring text;
    };
    CheckStateMap& store;
    gui::CTreeCtrl tree;
    bool attached = false;
    bool initialisedWithImages = false;
    std::vector<Filter> filters;
    std::vector<CInstLocator> unchecked;
    int collected = 0;

private:
    CheckChange m_onChange;
};

CInstLocator Atomic(uint32_t id) { return CInstLocator(id, 0, 0, 0, 0); }
CInstLocator Period(uint32_t flags, uint32_t sequence = grouptest::kMonths)
{
    return CInstLocator(13, CInstLocator::Sequence | CInstLocator::FirstItem | flags, sequence, 6, 7);
}

class GroupSettingsDlgTest : public grouptest::GroupObjectFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        m_previous = SetGroupSettingsTreePaneMaker([this](Zentry::ServerConnection::COrdoCollection&,
                                                          IGroupSettingsTreePane::CheckStateMap& store) {
            auto pane = std::make_unique<CSettingsTestPane>(store);
            pane_ = pane.get();
            return pane;
        });
        auto quiet = std::make_unique<CInstTypeAtomic>(14, L"D14", L"Delta"); // not live
        testsupport::AddTo(Database().GetInstCollection(), std::move(quiet));
    }
    void TearDown() override
    {
        SetGroupSettingsTreePaneMaker(std::move(m_previous));
        platform::SetResourcePackage(nullptr);
    }

    std::unique_ptr<CGroupInterestSettingsDlg> MakeDialog(std::vector<CInstLocator> chosen, int32_t state = 0,
                                                          bool allowAll = false)
    {
        CInstrumentGroupInterest& object = Place(NamePriceFields());
        return std::make_unique<CGroupInterestSettingsDlg>(
            m_sessions, &Database().GetInstCollection(), object, std::move(chosen),
            std::vector<CInstLocator>{Atomic(12), Atomic(10)}, state, 1, grouptest::kGroupId, 5, 3, allowAll, m_loop);
    }
    static std::vector<std::wstring> Texts(CKXListCtrl& list)
    {
        std::vector<std::wstring> texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts.push_back(list.GetItemText(row, 0));
        return texts;
    }
    static QComboBox* States(gui::CDialog& dialog)
    {
        return qobject_cast<QComboBox*>(dialog.GetDlgItem(CGroupInterestSettingsDlg::kDisplayCombo));
    }
    static bool OkEnabled(gui::CDialog& dialog) { return dialog.GetDlgItem(gui::IDOK)->isEnabled(); }
    static void Select(CKXListCtrl& list, std::initializer_list<int> rows)
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            list.SetItemState(row, 0, gui::LVIS_SELECTED);
        for (int row : rows)
            list.SelectItem(row);
    }

    testsupport::HeldTimersLoop m_loop;
    CSettingsTestPane* pane_ = nullptr;
    GroupSettingsTreePaneMaker m_previous;
};

TEST_F(GroupSettingsDlgTest, ListTextsImagesAndLeftOutInstruments)
{
    struct Case
    {
        CInstLocator locator;
        const wchar_t* text; // null: left out
        int image;
    };
    const Case cases[] = {
        {Atomic(11), L"Bravo", 2},
        {Period(CInstLocator::SinglePeriod), L"Gas (Months Single)", 4},
        {Period(CInstLocator::PeriodRange), L"Gas (Months Range)", 4},
        {Period(CInstLocator::PeriodPair), L"Gas (Months Spread)", 4},
        {Period(0), L"Gas (Months N/A)", 4},
        {Period(CInstLocator::SinglePeriod, 99), L"Gas", 4}, // a sequence the collection does not know
        {Atomic(14), nullptr, 0},                           // not live
        {Atomic(77), nullptr, 0},                           // not in the collection
        {Atomic(11), nullptr, 0},                           // already listed
    };
    std::vector<CInstLocator> chosen;
    std::vector<std::wstring> expected;
    std::vector<int> images;
    for (const Case& entry : cases)
    {
        chosen.push_back(entry.locator);
        if (entry.text)
        {
            expected.push_back(entry.text);
            images.push_back(entry.image);
        }
    }
    auto dialog = MakeDialog(chosen);
    dialogscript::RunModal(*dialog, [&] {
        EXPECT_EQ(Texts(dialog->GetList()), expected);
        for (size_t row = 0; row < images.size(); ++row)
            EXPECT_EQ(dialog->GetList().GetItemImage(static_cast<int>(row)), images[row]) << row;
        EXPECT_FALSE(OkEnabled(*dialog));
        dialogscript::Click(*dialog, gui::IDCANCEL);
    });
}

TEST_F(GroupSettingsDlgTest, AllInstrumentsIsOfferedOnlyWithTheAllowAllFlag)
{
    struct Case
    {
        bool allowAll;
        int32_t state;
        int count;
        int selected;
    };
    for (const Case& entry : {Case{false, 2, 2, -1}, Case{false, 1, 2, 1}, Case{true, 2, 3, 0}, Case{true, 0, 3, 1}})
    {
        auto dialog = MakeDialog({Atomic(10)}, entry.state, entry.allowAll);
        dialogscript::RunModal(*dialog, [&] {
            QComboBox* states = States(*dialog);
            ASSERT_NE(states, nullptr);
            EXPECT_EQ(states->count(), entry.count) << entry.allowAll;
            EXPECT_EQ(states->currentIndex(), entry.selected) << entry.state;
            EXPECT_EQ(states->itemText(0).toStdWString(),
                      entry.allowAll ? L"All Instruments" : L"Instruments with recent Prices");
            dialogscript::Click(*dialog, gui::IDCANCEL);
        });
    }
}

TEST_F(GroupSettingsDlgTest, TreeAndListUncheckEachOtherAndTheListOrderIsReturned)
{
    auto dialog = MakeDialog({Atomic(10), Atomic(11)}, 0, true);
    const int result = dialogscript::RunModal(*dialog, [&] {
        ASSERT_NE(pane_, nullptr);
        EXPECT_TRUE(pane_->attached);
        EXPECT_TRUE(pane_->initialisedWithImages);
        CKXListCtrl& list = dialog->GetList();
        // Checked in the tree: listed; unchecked there: gone from the list.
        pane_->Check(grouptest::GroupObjectFixture::kConnector, Atomic(12), true);
        pane_->Check(grouptest::GroupObjectFixture::kConnector, Period(CInstLocator::SinglePeriod), true);
        EXPECT_TRUE(OkEnabled(*dialog));
        EXPECT_EQ(Texts(list), (std::vector<std::wstring>{L"A10", L"Bravo", L"Charlie", L"Gas (Months Single)"}));
        pane_->Check(grouptest::GroupObjectFixture::kConnector, Atomic(10), false);
        EXPECT_EQ(Texts(list), (std::vector<std::wstring>{L"Bravo", L"Charlie", L"Gas (Months Single)"}));

        // Removed from the list: unchecked in the tree and out of the map.
        Select(list, {0});
        dialogscript::Click(*dialog, CGroupInterestSettingsDlg::kRemove);
        EXPECT_EQ(pane_->unchecked, std::vector<CInstLocator>{Atomic(11)});
        const auto& map = dialog->GetCheckStateMap().at(grouptest::GroupObjectFixture::kConnector);
        EXPECT_EQ(std::count(map.begin(), map.end(), Atomic(11)), 0);
        EXPECT_EQ(Texts(list), (std::vector<std::wstring>{L"Charlie", L"Gas (Months Single)"}));

        // The user's order: the last to the top.
        pane_->Check(grouptest::GroupObjectFixture::kConnector, Atomic(10), true);
        Select(list, {2});
        dialogscript::Click(*dialog, CGroupInterestSettingsDlg::kToTop);
        Select(list, {2});
        dialogscript::Click(*dialog, CGroupInterestSettingsDlg::kUpOne);
        EXPECT_EQ(Texts(list), (std::vector<std::wstring>{L"A10", L"Gas (Months Single)", L"Charlie"}));
        // A header click sorts by text, a second one reverses it.
        list.header()->sectionClicked(0);
        EXPECT_EQ(Texts(list), (std::vector<std::wstring>{L"A10", L"Charlie", L"Gas (Months Single)"}));
        list.header()->sectionClicked(0);
        EXPECT_EQ(Texts(list), (std::vector<std::wstring>{L"Gas (Months Single)", L"Charlie", L"A10"}));
        Select(list, {2});
        dialogscript::Click(*dialog, CGroupInterestSettingsDlg::kToTop);

        States(*dialog)->setCurrentIndex(0);
        dialogscript::Type(*dialog, CGroupInterestSettingsDlg::kDepthEdit, "12");
        m_loop.RunTimers();
        testsupport::GrabToPng(*dialog, "group_settings_dialog");
        dialogscript::Click(*dialog, gui::IDOK);
    });
    EXPECT_EQ(result, gui::IDOK);
    EXPECT_EQ(pane_->collected, 1);
    // The list's order, not the order the tree recorded them in.
    EXPECT_EQ(dialog->GetChosenList(),
              (std::vector<CInstLocator>{Atomic(10), Period(CInstLocator::SinglePeriod), Atomic(12)}));
    EXPECT_EQ(dialog->GetDisplayState(), CGroupInterestSettingsDlg::AllInstruments);
    EXPECT_EQ(dialog->GetMarketDepth(), 12);
    EXPECT_FALSE(dialog->IsReverted());
}

TEST_F(GroupSettingsDlgTest, RevertAsksFirstAndAnyLaterChangeClearsTheRevertedFlag)
{
    struct Case
    {
        int answer;
        bool changeAfter;
        bool reverted;
        std::vector<CInstLocator> chosen;
        int32_t depth;
        int32_t state;
    };
    const Case cases[] = {
        {platform::IDCANCEL, false, false, {Atomic(11)}, 5, 0},
        {platform::IDOK, false, true, {Atomic(12), Atomic(10)}, 3, 1},
        {platform::IDOK, true, false, {Atomic(12), Atomic(10)}, 4, 1},
    };
    for (const Case& entry : cases)
    {
        m_prompter.asked.clear();
        m_prompter.answers = {entry.answer};
        auto dialog = MakeDialog({Atomic(11)});
        dialogscript::RunModal(*dialog, [&] {
            dialogscript::Type(*dialog, CGroupInterestSettingsDlg::kNameFilter, "B");
            dialogscript::Click(*dialog, CGroupInterestSettingsDlg::kRevert);
            ASSERT_EQ(m_prompter.asked.size(), 1u);
            EXPECT_EQ(m_prompter.asked[0].caption, L"Revert To Default");
            EXPECT_EQ(m_prompter.asked[0].text,
                      L"Reverting to the default will cause current settings to be lost.\nDo you want to continue?");
            EXPECT_EQ(m_prompter.asked[0].flags, platform::MB_OKCANCEL | platform::MB_ICONWARNING);
            if (entry.answer == platform::IDOK)
            {
                EXPECT_TRUE(dialog->GetNameFilter().text().isEmpty());
                EXPECT_EQ(dialog->GetCheckStateMap().at(grouptest::GroupObjectFixture::kConnector),
                          (std::vector<CInstLocator>{Atomic(12), Atomic(10)}));
            }
            if (entry.changeAfter)
                dialogscript::Type(*dialog, CGroupInterestSettingsDlg::kDepthEdit, "4");
            dialog->GetDlgItem(gui::IDOK)->setEnabled(true);
            dialogscript::Click(*dialog, gui::IDOK);
        });
        EXPECT_EQ(dialog->IsReverted(), entry.reverted) << entry.changeAfter;
        EXPECT_EQ(dialog->GetChosenList(), entry.chosen);
        EXPECT_EQ(dialog->GetMarketDepth(), entry.depth);
        EXPECT_EQ(dialog->GetDisplayState(), entry.state);
    }
}

TEST_F(GroupSettingsDlgTest, NameFilterFillsTheObjectsOwnTreeAfterAPause)
{
    // A second account with a smaller id is connected too.
    pricewindowtest::FakeAccount other{3, m_parts};
    m_connections.known.insert(3);
    using Zentry::ServerConnection::COrdoSession;
    COrdoSession second(other, m_sessions, m_delayed, COrdoSession::CServices{m_factory, m_settings, m_userInterface});
    m_sessions.AddSession(second);
    auto dialog = MakeDialog({Atomic(10)});
    dialogscript::RunModal(*dialog, [&] {
        EXPECT_EQ(dialog->GetCheckStateMap().count(3), 0u);
        EXPECT_EQ(dialog->GetCheckStateMap().at(grouptest::GroupObjectFixture::kConnector),
                  std::vector<CInstLocator>{Atomic(10)});
        EXPECT_TRUE(pane_->filters.empty());
        EXPECT_EQ(m_loop.RunTimers(), std::vector<uint32_t>{50});
        ASSERT_EQ(pane_->filters.size(), 1u);
        EXPECT_EQ(pane_->filters[0].account, grouptest::GroupObjectFixture::kConnector);
        EXPECT_EQ(pane_->filters[0].group, grouptest::kGroupId);
        EXPECT_EQ(pane_->filters[0].text, L"");
        dialogscript::Type(*dialog, CGroupInterestSettingsDlg::kNameFilter, "Gas");
        EXPECT_EQ(m_loop.RunTimers(), std::vector<uint32_t>{750});
        ASSERT_EQ(pane_->filters.size(), 2u);
        EXPECT_EQ(pane_->filters[1].text, L"Gas");
        // Filtering alone changes nothing to keep.
        EXPECT_FALSE(OkEnabled(*dialog));
        // Choosing another display state alone can be kept.
        States(*dialog)->setCurrentIndex(1);
        EXPECT_TRUE(OkEnabled(*dialog));
        dialogscript::Click(*dialog, gui::IDOK);
    });
    EXPECT_EQ(dialog->GetDisplayState(), CGroupInterestSettingsDlg::OnlyWithPrices);
    m_sessions.RemoveSession(second);
}

TEST_F(GroupSettingsDlgTest, AStoppedConnectionEndsTheDialogAsCancel)
{
    auto dialog = MakeDialog({Atomic(10)});
    const int result = dialogscript::RunModal(*dialog, [&] {
        pane_->Check(grouptest::GroupObjectFixture::kConnector, Atomic(11), true);
        m_sessions.PublishConnectionProgress(CComsProgressPackage(grouptest::GroupObjectFixture::kConnector, 11));
        EXPECT_TRUE(dialog->isVisible());
        m_sessions.PublishConnectionProgress(CComsProgressPackage(grouptest::GroupObjectFixture::kConnector, 10));
    });
    EXPECT_EQ(result, gui::IDCANCEL);
    EXPECT_EQ(dialog->GetChosenList(), std::vector<CInstLocator>{Atomic(10)});
}
}
