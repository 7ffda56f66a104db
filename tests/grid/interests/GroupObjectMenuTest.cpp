// The instrument group object's cell menu, its commands, the settings
// dialog loop and the properties edit, over the group object fixture's
// session with test stand-ins for the price-cell handler, the manual-deal
// answers, the instrument picker, the settings tree and the selection pane.

#include "grid/interests/InstrumentGroupInterest.h"

#include "grid/objects/EditInstGroupInterest.h"
#include "grid/objects/GroupFilter.h"
#include "grid/objects/GroupInterestSettingsDlg.h"
#include "grid/objects/GroupSettingsTreePane.h"
#include "grid/objects/InstSelectionPane.h"
#include "grid/objects/ManualDealAnswers.h"
#include "grid/objects/PriceMenuHandler.h"
#include "grid/views/BasicTradingGrid.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtWindow.h"
#include "platform/windowing/Menu.h"
#include "platform/gui/TreeCtrl.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "platform/threads/WindowThreadLoop.h"
#include "tests/support/HeldTimersLoop.h"
#include "tests/app/DialogScript.h"
#include "tests/grid/interests/GroupObjectTesting.h"
#include "tests/support/TestSubscriptions.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/controls/MenuMgr.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
using grouptest::GroupObjectFixture;

class CGroupMenuDealAnswers : public IManualDealAnswers
{
public:
    int32_t GetDealAction(const Zentry::ServerConnection::COrdoSession&,
                          const std::vector<CInstLocator>& instruments) const override
    {
        asked = instruments;
        return plain;
    }
    int32_t GetSpreadDealAction(const Zentry::ServerConnection::COrdoSession&,
                                const std::vector<CInstLocator>&) const override
    {
        return spread;
    }
    void KeepDealable(const Zentry::ServerConnection::COrdoSession&,
                      std::vector<CInstLocator>& instruments) const override
    {
        instruments.resize(std::min<size_t>(instruments.size(), 1));
    }
    void KeepSpreadDealable(const Zentry::ServerConnection::COrdoSession&,
                            std::vector<CInstLocator>& instruments) const override
    {
        instruments.clear();
    }
    int32_t plain = 0;
    int32_t spread = 0;
    mutable std::vector<CInstLocator> asked;
};

// Records what the object asks of the price-cell handler.
class CGroupMenuHandlers : public IPriceMenuHandlerMaker
{
public:
    struct CCall
    {
        std::string what;
        uint32_t command = 0;
        CInstLocator locator;
        int32_t side = 0;
        bool selector = false;
    };
    class Handler : public IPriceMenuHandler
    {
    public:
        explicit Handler(CGroupMenuHandlers& owner) : m_owner(owner) {}
        bool OnPriceActivated(CMenuMgr&, bool suppress, const CInstLocator& locator, int32_t side,
                              const CZQRecord*) override
        {
            m_owner.calls.push_back({"price", 0, locator, side});
            return !suppress;
        }
        bool AppendMenuItems(CMenuMgr&, bool) override
        {
            m_owner.calls.push_back({"general"});
            return false;
        }
        bool ExecuteCommand(const CCellMessage& message, gridmodel::ROWCOL, gridmodel::ROWCOL,
                            const CInstLocator& locator, int32_t side, const CZQRecord*, CBaseInterest&,
                            gridmodel::CGXGridCore*, bool) override
        {
            m_owner.calls.push_back({"execute", message.commandId, locator, side});
            return true;
        }
        bool OnCommand(const CPriceCellCommand& command) override
        {
            CInstLocator picked;
            const bool chosen = command.selector && command.selector->SelectLocator(picked);
            m_owner.calls.push_back({"pick", command.commandId, picked, command.side, chosen});
            return true;
        }

    private:
        CGroupMenuHandlers& m_owner;
    };
    std::unique_ptr<IPriceMenuHandler> Make(CInterestContext*, int32_t, bool, bool) override
    {
        return std::make_unique<Handler>(*this);
    }
    std::vector<CCall> calls;
};

// The picker answers the locator it was started from and keeps its list.
class CGroupMenuPicker : public IInstLocatorSelector
{
public:
    explicit CGroupMenuPicker(const CInstLocator& start) : m_start(start) {}
    bool SelectLocator(CInstLocator& locator) override
    {
        locator = m_start;
        return true;
    }

private:
    CInstLocator m_start;
};

// A settings tree the test checks instruments in.
class CGroupMenuTreePane : public IGroupSettingsTreePane
{
public:
    explicit CGroupMenuTreePane(CheckStateMap& store) : m_store(store) {}
    bool Attach(gui::CDialog& host, int treeId, int, CheckChange onChange) override
    {
        m_onChange = std::move(onChange);
        return host.SubclassDlgItem(treeId, m_tree);
    }
    bool CreateImageList(gui::CImageList&) override { return false; }
    bool Init(gui::CImageList*, uint32_t, uint32_t) override { return true; }
    void ApplyNameFilter(int32_t, int32_t, const std::wstring&) override {}
    void UncheckInstruments(const std::vector<CInstLocator>&) override {}
    void GetCheckedInstruments() override {}
    void Check(int32_t account, const CInstLocator& locator)
    {
        m_store[account].push_back(locator);
        m_onChange({locator}, {});
    }

private:
    CheckStateMap& m_store;
    gui::CTreeCtrl m_tree;
    CheckChange m_onChange;
};

// The selection pane of the properties dialog: the test's choice.
class CGroupMenuSelection : public IInstSelectionPane
{
public:
    explicit CGroupMenuSelection(IListener& listener) : m_listener(listener) {}
    bool CreateNested(QWidget*, QWidget*) override { return true; }
    void SelectInstrument(int32_t, int32_t) override {}
    int32_t GetSelectedAccount() const override { return account; }
    std::optional<CGroupChoice> GetSelectedInstrument() const override { return group; }
    void Choose(int32_t accountId, std::optional<CGroupChoice> chosen)
    {
        account = accountId;
        group = chosen;
        m_listener.OnSelectionChanged(true);
    }
    int32_t account = 0;
    std::optional<CGroupChoice> group;

private:
    IListener& m_listener;
};

template <typename Dialog> Dialog* ShownDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<Dialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

CInstLocator GroupMenuAtomic(uint32_t id) { return CInstLocator(id, 0, 0, 0, 0); }

class GroupObjectMenuTest : public GroupObjectFixture
{
protected:
    GroupObjectMenuTest()
    {
        SetPriceMenuHandlerMaker(&m_handlers);
        SetManualDealAnswers(&m_answers);
        SetGroupInstLocatorMaker([this](Zentry::ServerConnection::COrdoCollection*, int32_t groupId, void*,
                                        int32_t accountId, const CInstLocator& locator,
                                        const std::vector<CInstLocator>& instruments) {
            EXPECT_EQ(groupId, grouptest::kGroupId);
            EXPECT_EQ(accountId, kConnector);
            pickerLists.push_back(instruments);
            return std::make_unique<CGroupMenuPicker>(locator);
        });
        // The user may trade everything; the instruments trade on engine 1.
        for (const uint32_t id : {10u, 11u})
        {
            Database().GetInstCollection().FindInstrument(id)->SetEngineId(CEngineId(1));
            Database().GetPermissions().AddPendingRecord(CInstPermissionRecord(GroupMenuAtomic(id), 0, 0, 0xF));
        }
        EXPECT_TRUE(Database().GetPermissions().BuildInstrumentTree());
    }
    ~GroupObjectMenuTest() override
    {
        SetPriceMenuHandlerMaker(nullptr);
        SetManualDealAnswers(nullptr);
        SetGroupInstLocatorMaker({});
    }

    struct CItem
    {
        uint32_t id;
        std::wstring text;
        bool grayed;
        bool operator==(const CItem&) const = default;
        friend void PrintTo(const CItem& item, std::ostream* out)
        {
            *out << item.id << (item.grayed ? " grey " : " ") << QString::fromStdWString(item.text).toStdString();
        }
    };
    // The grid views' cell menu as the object leaves it: the items shown, in
    // their order (separators as 0, submenus left out).
    std::vector<CItem> MenuOf(CInstrumentGroupInterest& object, gridmodel::ROWCOL row, gridmodel::ROWCOL col)
    {
        CStandardWindowsMenuManager manager;
        object.AddContextMenuItems(manager, false, row, col);
        const std::unique_ptr<platform::Menu> menu = grouptest::LoadProgramCellMenu(manager);
        std::vector<CItem> items;
        for (int i = 0; menu && i < menu->GetItemCount(); ++i)
        {
            const platform::MenuItem& item = menu->GetItem(i);
            if (!item.submenu)
                items.push_back({item.id, item.text, item.grayed});
        }
        return items;
    }
    bool Command(CInstrumentGroupInterest& object, uint32_t command, gridmodel::ROWCOL row, gridmodel::ROWCOL col)
    {
        CCellMessage message;
        message.commandId = command;
        return object.HandleCellMessage(message, row, col, &m_grid);
    }

    CGroupMenuHandlers m_handlers;
    CGroupMenuDealAnswers m_answers;
    std::vector<std::vector<CInstLocator>> pickerLists;
};

TEST_F(GroupObjectMenuTest, DealItemsFollowTheAnswersAndSettingsNeedsTheTree)
{
    struct Case
    {
        int32_t plain;
        int32_t spread;
        std::vector<CItem> deals; // where the cell menu keeps its deal commands
    };
    const CItem separator{0, L"", false};
    const CItem settingsOff{CInstrumentGroupInterest::kSettingsCommand, L"Group Settings...", true};
    const Case cases[] = {
        {0, 0, {}},
        {1, 0, {{32947, L"Add Deal", false}}},
        {2, 0, {{32947, L"Add Deal", true}}},
        {0, 2, {{33065, L"Add Spread Deal", true}}},
        {2, 1, {{32947, L"Add Deal", true}, {33065, L"Add Spread Deal", false}}},
    };
    AddPrice(GroupMenuAtomic(10), 1, 250, 1);
    AddPrice(GroupMenuAtomic(11), 1, 99, 2);
    CInstrumentGroupInterest& object = Place(NamePriceFields());
    object.Update();
    for (const Case& entry : cases)
    {
        m_answers.plain = entry.plain;
        m_answers.spread = entry.spread;
        // The object's own item at the top, then the price commands, each
        // once.
        std::vector<CItem> expected{settingsOff, separator, {33095, L"Add Order for Other Instrument...", false}};
        if (!entry.deals.empty())
            expected.push_back(separator);
        expected.insert(expected.end(), entry.deals.begin(), entry.deals.end());
        // Line 0 shows A10: its bid price cell.
        EXPECT_EQ(MenuOf(object, 0, 1), expected) << entry.plain << "/" << entry.spread;
    }
    ASSERT_FALSE(m_handlers.calls.empty());
    EXPECT_EQ(m_handlers.calls.back().what, "price");
    EXPECT_EQ(m_handlers.calls.back().locator, GroupMenuAtomic(10));
    EXPECT_EQ(m_answers.asked, (std::vector<CInstLocator>{GroupMenuAtomic(10), GroupMenuAtomic(11)}));

    // A line without an instrument offers the general items only (nothing
    // added, so no other-instrument item and no deal item without a line).
    m_answers.plain = 1;
    m_answers.spread = 0;
    auto settingsOn = SetGroupSettingsTreePaneMaker(
        [](Zentry::ServerConnection::COrdoCollection&, IGroupSettingsTreePane::CheckStateMap& store) {
            return std::make_unique<CGroupMenuTreePane>(store);
        });
    EXPECT_EQ(MenuOf(object, 2, 1),
              (std::vector<CItem>{{CInstrumentGroupInterest::kSettingsCommand, L"Group Settings...", false}}));
    EXPECT_EQ(m_handlers.calls.back().what, "general");
    SetGroupSettingsTreePaneMaker(std::move(settingsOn));
}

TEST_F(GroupObjectMenuTest, CommandsCheckTheirAnswersAndMapTheCell)
{
    CBidAskFieldsList fields = NamePriceFields();
    fields.AddField(CInstrumentGroupInterest::kDealField, CBidAskFieldsList::SideBid);
    fields.AddField(CInstrumentGroupInterest::kDealVolumeField, CBidAskFieldsList::SideAsk);
    AddPrice(GroupMenuAtomic(10), 1, 250, 1);
    AddPrice(GroupMenuAtomic(11), 1, 99, 2);
    CInstrumentGroupInterest& object = Place(fields);
    object.Update();
    struct Case
    {
        const char* name;
        int32_t plain;
        int32_t spread;
        uint32_t command;
        gridmodel::ROWCOL row;
        gridmodel::ROWCOL col;
        const char* what; // null: nothing reaches the handler
        uint32_t reaching;
    };
    const Case cases[] = {
        {"deal greyed", 2, 1, 32947, 0, 1, nullptr, 0},
        {"deal offered", 1, 0, 32947, 0, 1, "execute", 32947},
        {"spread not offered", 1, 0, 33065, 0, 1, nullptr, 0},
        {"spread greyed", 1, 2, 33065, 0, 1, nullptr, 0},
        {"deal cell", 0, 0, 33034, 0, 4, "execute", 33013},
        {"deal volume cell", 0, 0, 33034, 1, 5, "execute", 33033},
        {"deal off a deal cell", 0, 0, 33034, 0, 1, nullptr, 0},
        {"price command", 0, 0, 32887, 1, 1, "execute", 32887},
        {"pick an instrument", 0, 0, 32878, 1, 1, "pick", 32878},
        {"other instrument", 0, 0, 33095, 1, 1, "pick", 33095},
        {"empty line", 0, 0, 32887, 2, 1, "pick", 32887},
    };
    for (const Case& entry : cases)
    {
        m_answers.plain = entry.plain;
        m_answers.spread = entry.spread;
        m_handlers.calls.clear();
        Command(object, entry.command, entry.row, entry.col);
        if (!entry.what)
        {
            EXPECT_TRUE(m_handlers.calls.empty()) << entry.name;
            continue;
        }
        ASSERT_EQ(m_handlers.calls.size(), 1u) << entry.name;
        EXPECT_EQ(m_handlers.calls[0].what, entry.what) << entry.name;
        EXPECT_EQ(m_handlers.calls[0].command, entry.reaching) << entry.name;
    }
    // The pickers: from the line's instrument, from none for another one,
    // and from none on an empty line; each over the group's instruments.
    ASSERT_EQ(pickerLists.size(), 3u);
    EXPECT_EQ(pickerLists[0], (std::vector<CInstLocator>{GroupMenuAtomic(10), GroupMenuAtomic(11)}));

    // Design mode: nothing at all.
    CCellMessage design;
    design.commandId = 32887;
    design.design = true;
    m_handlers.calls.clear();
    EXPECT_FALSE(object.HandleCellMessage(design, 0, 1, &m_grid));
    EXPECT_TRUE(m_handlers.calls.empty());

    // On an empty line a deal picks among the dealable instruments only.
    m_answers.plain = 1;
    pickerLists.clear();
    Command(object, 32947, 2, 1);
    ASSERT_EQ(pickerLists.size(), 1u);
    EXPECT_EQ(pickerLists[0], (std::vector<CInstLocator>{GroupMenuAtomic(10)}));
}

class GroupObjectSettingsLoopTest : public GroupObjectMenuTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        CInstrumentGroupInterest::SetDialogLoop(&m_loop);
        m_previous = SetGroupSettingsTreePaneMaker(
            [this](Zentry::ServerConnection::COrdoCollection&, IGroupSettingsTreePane::CheckStateMap& store) {
                auto pane = std::make_unique<CGroupMenuTreePane>(store);
                pane_ = pane.get();
                return pane;
            });
    }
    void TearDown() override
    {
        SetGroupSettingsTreePaneMaker(std::move(m_previous));
        CInstrumentGroupInterest::SetDialogLoop(nullptr);
        SetClientInstLocSubscriptions(nullptr);
        platform::SetResourcePackage(nullptr);
    }
    // The group holds A10, B11 and C12; the object shows the first two.
    CInstrumentGroupInterest& PlaceTwoOfThree()
    {
        SetGroup({10, 11, 12});
        CInstrumentGroupInterest& object = Place(NamePriceFields());
        object.SetInstrumentsFromList({GroupMenuAtomic(10), GroupMenuAtomic(11)});
        return object;
    }
    std::vector<CInstLocator> Shown(CInstrumentGroupInterest& object)
    {
        std::vector<CInstLocator> shown;
        object.CollectGroupInstruments(*object.GetSession(), shown, object.GetIncludeFlag());
        return shown;
    }

    testsupport::HeldTimersLoop m_loop;
    CGroupMenuTreePane* pane_ = nullptr;
    GroupSettingsTreePaneMaker m_previous;
};

TEST_F(GroupObjectSettingsLoopTest, ARaisedOversubscriptionReopensTheDialogAndCancelKeepsTheObject)
{
    // Nine other instruments fill the set up to one below its limit of 10.
    CTestSubscriptions subscriptions(kConnector,
                                     {GroupMenuAtomic(100), GroupMenuAtomic(101), GroupMenuAtomic(102),
                                      GroupMenuAtomic(103), GroupMenuAtomic(104), GroupMenuAtomic(105),
                                      GroupMenuAtomic(106), GroupMenuAtomic(107), GroupMenuAtomic(108)});
    SetClientInstLocSubscriptions(&subscriptions);
    CInstrumentGroupInterest& object = PlaceTwoOfThree();
    ASSERT_EQ(subscriptions.GetOversubscription(), 1u);

    int shown = 0;
    // Timers still pending when the test ends go with it.
    QObject guard;
    std::function<void()> script = [&] {
        auto* dialog = ShownDialog<CGroupInterestSettingsDlg>();
        if (!dialog)
        {
            QTimer::singleShot(10, &guard, script);
            return;
        }
        ++shown;
        if (shown == 1)
        {
            QTimer::singleShot(10, &guard, script);
            // One instrument more, depth 4, only instruments with prices.
            pane_->Check(kConnector, GroupMenuAtomic(12));
            dialogscript::Type(*dialog, CGroupInterestSettingsDlg::kDepthEdit, "4");
            auto* states = qobject_cast<QComboBox*>(dialog->GetDlgItem(CGroupInterestSettingsDlg::kDisplayCombo));
            states->setCurrentIndex(states->findData(1));
            dialogscript::Click(*dialog, gui::IDOK);
            return;
        }
        // Back with the user's last depth and state, then cancelled.
        EXPECT_EQ(dialogscript::Text(*dialog, CGroupInterestSettingsDlg::kDepthEdit), L"4");
        EXPECT_EQ(dialog->GetDisplayState(), 1);
        EXPECT_EQ(dialog->GetList().GetItemCount(), 2);
        dialogscript::Click(*dialog, gui::IDCANCEL);
    };
    QTimer::singleShot(0, &guard, script);
    EXPECT_TRUE(Command(object, CInstrumentGroupInterest::kSettingsCommand, 0, 1) == false);
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].caption, L"Oversubscription Warning");
    // As before: filter, depth and display state.
    EXPECT_EQ(Shown(object), (std::vector<CInstLocator>{GroupMenuAtomic(10), GroupMenuAtomic(11)}));
    EXPECT_EQ(object.GetMarketDepth(), 1);
    EXPECT_EQ(object.GetDisplayState(), 0);
    EXPECT_EQ(subscriptions.GetOversubscription(), 1u);
    m_objects.clear();
    SetClientInstLocSubscriptions(nullptr);
}

TEST_F(GroupObjectSettingsLoopTest, AChangeWithinTheLimitIsKept)
{
    CInstrumentGroupInterest& object = PlaceTwoOfThree();
    QTimer::singleShot(0, [&] {
        auto* dialog = ShownDialog<CGroupInterestSettingsDlg>();
        ASSERT_NE(dialog, nullptr);
        pane_->Check(kConnector, GroupMenuAtomic(12));
        dialogscript::Type(*dialog, CGroupInterestSettingsDlg::kDepthEdit, "3");
        dialogscript::Click(*dialog, gui::IDOK);
    });
    Command(object, CInstrumentGroupInterest::kSettingsCommand, 0, 1);
    EXPECT_TRUE(m_prompter.asked.empty());
    EXPECT_EQ(object.GetMarketDepth(), 3);
    EXPECT_EQ(Shown(object), (std::vector<CInstLocator>{GroupMenuAtomic(10), GroupMenuAtomic(11), GroupMenuAtomic(12)}));
}

class GroupObjectEditPropertiesTest : public GroupObjectFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        m_previous = SetInstSelectionPaneMaker([this](Zentry::ServerConnection::COrdoCollection*,
                                                      const IInstSelectionPane::COptions&,
                                                      IInstSelectionPane::IListener& listener) {
            auto pane = std::make_unique<CGroupMenuSelection>(listener);
            pane_ = pane.get();
            return pane;
        });
    }
    void TearDown() override
    {
        SetInstSelectionPaneMaker(std::move(m_previous));
        platform::SetResourcePackage(nullptr);
    }
    // Edits the object: the pane's choice, then OK.
    std::unique_ptr<CGridDispObj> Edit(CInstrumentGroupInterest& object, std::optional<int32_t> groupId,
                                       const char* lines = nullptr)
    {
        QTimer::singleShot(0, [&, groupId, lines] {
            auto* dialog = ShownDialog<CEditInstGroupInterest>();
            ASSERT_NE(dialog, nullptr);
            pane_->Choose(kConnector, groupId ? std::optional(IInstSelectionPane::CGroupChoice{*groupId, GUID{}})
                                              : std::nullopt);
            if (lines)
                dialogscript::Type(*dialog, CEditInstGroupInterest::kLinesEdit, lines);
            dialogscript::Click(*dialog, gui::IDOK);
        });
        return std::unique_ptr<CGridDispObj>(object.EditProperties(nullptr));
    }

    CGroupMenuSelection* pane_ = nullptr;
    InstSelectionPaneMaker m_previous;
};

TEST_F(GroupObjectEditPropertiesTest, SameGroupKeepsTheFilterAnotherGroupStartsAfresh)
{
    CInstrumentGroupInterest& object = Place(NamePriceFields(), 3, true);
    object.SetInstrumentsFromList({GroupMenuAtomic(11)});
    ASSERT_FALSE(object.UsesDefaultFilter());

    std::unique_ptr<CGridDispObj> same = Edit(object, std::nullopt);
    auto* kept = dynamic_cast<CInstrumentGroupInterest*>(same.get());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetGroupId(), grouptest::kGroupId);
    EXPECT_TRUE(kept->GetGroupFilter().IsEqual(object.GetGroupFilter()));
    EXPECT_TRUE(kept->GetDefaultGroupFilter().IsEqual(object.GetDefaultGroupFilter()));
    // Three lines: the scroll bar's column at position 3.
    int32_t fieldId = 0;
    int32_t side = 0;
    ASSERT_TRUE(kept->GetFieldSpecifics().GetAt(3, fieldId, side));
    EXPECT_EQ(fieldId, CInstrumentGroupInterest::kScrollBarField);
    EXPECT_EQ(kept->GetFieldSpecifics().GetCount(), 5u);

    std::unique_ptr<CGridDispObj> other = Edit(object, 9, "0");
    auto* fresh = dynamic_cast<CInstrumentGroupInterest*>(other.get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetGroupId(), 9);
    EXPECT_TRUE(fresh->UsesDefaultFilter());
    EXPECT_TRUE(fresh->GetGroupFilter().IsEqual(CGroupFilter()));
    // No lines with the totals line: no scroll bar.
    EXPECT_FALSE(fresh->GetFieldSpecifics().Contains(CInstrumentGroupInterest::kScrollBarField));

    // Cancel: nothing.
    QTimer::singleShot(0, [&] { dialogscript::Click(*ShownDialog<CEditInstGroupInterest>(), gui::IDCANCEL); });
    EXPECT_EQ(object.EditProperties(nullptr), nullptr);
}

TEST_F(GroupObjectEditPropertiesTest, WithoutTheSelectionPaneTheObjectIsNotEditable)
{
    SetInstSelectionPaneMaker({});
    CInstrumentGroupInterest& object = Place(NamePriceFields());
    EXPECT_EQ(object.EditProperties(nullptr), nullptr);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, CGridDispObj::kNotEditableText);
}

}
