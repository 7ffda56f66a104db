// The period range dialog and the instrument tree view nodes whose ranges
// it makes: remembered defaults, rolling offsets from the current period,
// ranges as nodes with their locators, and the view's state file.

#include "features/instruments/CreatePeriodRangeDlg.h"

#include <filesystem>

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "features/instruments/InstTreeView.h"
#include "features/instruments/InstTreeViewNodeBase.h"
#include "foundation/FileUtility.h"
#include "records/RegistryEx.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "tests/app/DialogScript.h"
#include "tests/features/instruments/InstrumentTreeFixture.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeRegistry.h"
#include "tests/support/FakeSystemClock.h"
#include "tests/support/SystemTimes.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/lists/KXTreeCtrl.h"

using namespace instrumenttreetest;
using gui::HTREEITEM;

namespace
{
constexpr uint32_t kAnyItem = CInstLocator::kWildcard;

// Months of 2026: item i (1 to 5, "Jan" to "May") runs and trades through month i.
void AddMonths(CInstCollection& collection)
{
    auto sequence = std::make_unique<CSequenceUserDefined>(5, L"Months");
    const wchar_t* names[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May"};
    for (uint16_t month = 1; month <= 5; ++month)
    {
        auto item = std::make_unique<CSequenceItem>(month, names[month - 1]);
        item->SetPosition(month);
        const CSystemTime start(2026, month, 0, 1, 0, 0, 0, 0);
        const CSystemTime end(2026, month + 1, 0, 1, 0, 0, 0, 0);
        item->SetPeriod(start, end);
        item->SetTradingWindow(start, end);
        ASSERT_TRUE(sequence->GetItems().Add(item));
    }
    std::unique_ptr<CSequence> base = std::move(sequence);
    ASSERT_TRUE(collection.AddSequence(base));
}

// Offers "to" periods from the "from" period on; may fail as a
// misconfigured sequence does.
class CFromOnwards : public CCreatePeriodRangeDlg::IRangeFilter
{
public:
    void SetRollingMode(bool rollingMode) override { rolling = rollingMode; }
    bool AcceptFrom(const CSequenceItem&) override
    {
        if (fail)
            throw XRangeFiltersConfigurationError(L"Months has no period lengths");
        return true;
    }
    bool AcceptTo(const CSequenceItem& item, const CSequenceItem& from) override
    {
        return item.GetPosition() >= from.GetPosition();
    }
    bool rolling = false;
    bool fail = false;
};

QListWidget* List(gui::CDialog& dialog, int id) { return qobject_cast<QListWidget*>(dialog.GetDlgItem(id)); }

class PeriodRangeTest : public ::testing::Test
{
protected:
    PeriodRangeTest()
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        collection.ResetIdCounters();
        AddMonths(collection);
        testsupport::AddTo(collection, MakeSequentialOn(30, L"Power", {{5, 0x500}}));
        testsupport::AddTo(collection, Make<CInstTypeAtomic>(10, L"Brent"));
        testsupport::AddTo(collection, Make<CInstTypeAtomic>(50, L"Coal", false));
        registry.Load();
    }
    int Run(CCreatePeriodRangeDlg& dialog, std::function<void()> script)
    {
        dialog.SetClock(&clock);
        return dialogscript::RunModal(dialog, [&dialog, script] {
            script();
            // A script that leaves the dialog open has failed; end it.
            if (dialog.isVisible())
            {
                ADD_FAILURE() << "the dialog stayed open";
                dialog.EndDialog(3);
            }
        });
    }

    testsupport::CGuiApplication app;
    testsupport::AnsweringPrompter prompter;
    testsupport::FakeRegistry fakeRegistry;
    CRegistryEx registry{L"", L"Software\\Zentry8\\Ranges", platform::kKeyAllAccess, platform::kHkeyCurrentUser};
    testsupport::FakeSystemClock clock{testsupport::MakeSystemTime(2026, 3, 15, 12, 0, 0, 0)};
    CInstCollection collection{L"ORDO"};
    CFromOnwards filter;
};

TEST_F(PeriodRangeTest, WithoutRegistryTheFirstEntriesAreChosenAndNothingIsKept)
{
    CCreatePeriodRangeDlg::CRange range;
    range.sequenceId = 5;
    CCreatePeriodRangeDlg dialog(L"New Sequence Range", range, &collection, true, nullptr, &filter);
    EXPECT_EQ(gui::IDOK, Run(dialog, [&] {
                  EXPECT_EQ(5, List(dialog, 7000)->count());
                  EXPECT_EQ(0, List(dialog, 7000)->currentRow());
                  EXPECT_EQ(5, List(dialog, 7001)->count());
                  EXPECT_EQ(L"New Sequence Range", dialog.GetWindowText());
                  // Choosing Mar offers Mar to May and keeps no "to" before it.
                  dialogscript::ChooseRow(dialog, 7000, 2);
                  EXPECT_EQ(3, List(dialog, 7001)->count());
                  dialogscript::ChooseRow(dialog, 7001, 2);
                  testsupport::GrabToPng(dialog, "period_range_dialog");
                  dialogscript::Click(dialog, 1);
              }));
    EXPECT_EQ(3u, range.fromItemId);
    EXPECT_EQ(5u, range.toItemId);
    EXPECT_FALSE(range.rolling);
    EXPECT_EQ(-1, range.fromOffset);
    EXPECT_EQ(-1, range.toOffset);
    EXPECT_EQ(nullptr, registry.FindValue(L"From", L"Sequence Range Defaults\\5"));
}

TEST_F(PeriodRangeTest, RememberedPositionsRollingOffsetsAndTheStoredDefaults)
{
    CRegistryEx::CRegistryNode* defaults = registry.FindOrCreateNode(L"Sequence Range Defaults\\5");
    defaults->SetIntValue(L"From", 40); // beyond the list: the last entry
    defaults->SetIntValue(L"To", 1);
    defaults->SetIntValue(L"Rolling", 1);
    CCreatePeriodRangeDlg::CRange range;
    range.sequenceId = 5;
    CCreatePeriodRangeDlg dialog(L"New Sequence Range", range, &collection, true, &registry, &filter);
    EXPECT_EQ(gui::IDOK, Run(dialog, [&] {
                  EXPECT_EQ(4, List(dialog, 7000)->currentRow());
                  EXPECT_EQ(0, List(dialog, 7001)->currentRow()) << "May alone, the remembered place is beyond it";
                  EXPECT_TRUE(dialogscript::Checked(dialog, 7048));
                  EXPECT_TRUE(filter.rolling);
                  // From the current period (Mar) to May.
                  dialogscript::ChooseRow(dialog, 7000, 2);
                  dialogscript::ChooseRow(dialog, 7001, 2);
                  dialogscript::Click(dialog, 1);
              }));
    EXPECT_TRUE(range.rolling);
    EXPECT_EQ(3u, range.fromItemId);
    EXPECT_EQ(0, range.fromOffset);
    EXPECT_EQ(2, range.toOffset);
    int32_t value = -1;
    ASSERT_TRUE(registry.FindValue(L"From", L"Sequence Range Defaults\\5")->GetInt32(value));
    EXPECT_EQ(2, value);
    ASSERT_TRUE(registry.FindValue(L"To", L"Sequence Range Defaults\\5")->GetInt32(value));
    EXPECT_EQ(2, value);
    ASSERT_TRUE(registry.FindValue(L"Rolling", L"Sequence Range Defaults\\5")->GetInt32(value));
    EXPECT_EQ(1, value);

    // A range that has its periods keeps its own rolling flag and items.
    CCreatePeriodRangeDlg::CRange fixed{5, 2, 4, false, -1, -1};
    CCreatePeriodRangeDlg again(L"Edit", fixed, &collection, false, &registry, &filter);
    EXPECT_EQ(gui::IDCANCEL, Run(again, [&] {
                  EXPECT_EQ(1, List(again, 7000)->currentRow());
                  EXPECT_EQ(2, List(again, 7001)->currentRow());
                  EXPECT_FALSE(dialogscript::Checked(again, 7048));
                  EXPECT_TRUE(again.GetDlgItem(7048)->isHidden());
                  EXPECT_FALSE(again.GetDlgItem(7048)->isEnabled());
                  dialogscript::Click(again, 2);
              }));
}

TEST_F(PeriodRangeTest, RollingWithoutACurrentOrLaterPeriodStaysOpen)
{
    clock.Set(testsupport::MakeSystemTime(2027, 1, 1, 0, 0, 0, 0));
    CCreatePeriodRangeDlg::CRange range;
    range.sequenceId = 5;
    CCreatePeriodRangeDlg dialog(L"New Sequence Range", range, &collection, true, &registry, &filter);
    EXPECT_EQ(gui::IDOK, Run(dialog, [&] {
                  dialogscript::Click(dialog, 7048);
                  ASSERT_TRUE(dialogscript::Checked(dialog, 7048));
                  dialogscript::Click(dialog, 1);
                  EXPECT_TRUE(dialog.isVisible());
                  ASSERT_EQ(1u, prompter.asked.size());
                  EXPECT_EQ(CCreatePeriodRangeDlg::kNoCurrentPeriodText, prompter.asked[0].text);
                  dialogscript::Click(dialog, 7048);
                  dialogscript::Click(dialog, 1);
              }));
    EXPECT_FALSE(range.rolling);
    EXPECT_EQ(-1, range.fromOffset);
}

TEST_F(PeriodRangeTest, AMisconfiguredSequenceCancelsWithItsReason)
{
    filter.fail = true;
    CCreatePeriodRangeDlg::CRange range;
    range.sequenceId = 5;
    CCreatePeriodRangeDlg dialog(L"New Sequence Range", range, &collection, true, &registry, &filter);
    dialog.SetClock(&clock);
    EXPECT_EQ(gui::IDCANCEL, dialog.DoModal());
    ASSERT_EQ(1u, prompter.asked.size());
    EXPECT_EQ(L"Months has no period lengths.\nVerify sequence configuration in Paxbuild tool.",
              prompter.asked[0].text);
    EXPECT_EQ(L"Ordo Configuration Error", prompter.asked[0].caption);
    EXPECT_EQ(platform::MB_ICONERROR, prompter.asked[0].flags & platform::MB_ICONMASK);
}

// The view's tree: "All Instruments" / the collection / its instruments.
class InstTreeViewTest : public PeriodRangeTest
{
protected:
    InstTreeViewTest()
    {
        InstTreeView::SetCheckBoxStyle(tree);
        tree.resize(360, 300);
    }
    ~InstTreeViewTest() override { tree.DeleteAllItems(); }

    std::unique_ptr<CInstTreeViewNodeAll> Build(bool periodKinds, const CInstCollection& from)
    {
        auto root = std::make_unique<CInstTreeViewNodeAll>(periodKinds, 7);
        EXPECT_TRUE(root->Build(from, [](const CInstTypeBase& instrument) {
            return instrument.HasFlag(CInstTypeBase::FlagLiveInstrument);
        }));
        InstTreeView::ResetAllInstruments(tree);
        EXPECT_TRUE(root->Insert(tree));
        return root;
    }
    std::wstring Shape(HTREEITEM item)
    {
        std::wstring text = tree.GetItemText(item);
        if (HTREEITEM child = tree.GetChildItem(item))
        {
            text += L"{";
            for (; child; child = tree.GetNextSiblingItem(child))
                text += Shape(child) + (tree.GetNextSiblingItem(child) ? L"," : L"");
            text += L"}";
        }
        return text;
    }
    static CInstLocator Locator(const CInstTreeViewNodeBase* node, CInstTreeViewNodeBase::Offsets* offsets = nullptr)
    {
        CInstLocator locator;
        if (node)
            node->GetLocator(locator, offsets);
        return locator;
    }

    CKXTreeCtrl tree;
};

TEST_F(InstTreeViewTest, RollingAndFixedRangesOfTheSameItemsAreTwoNodes)
{
    collection.SetName(L"ORDO");
    auto root = Build(false, collection);
    EXPECT_EQ(L"All Instruments{ORDO{Brent,Power{Months}}}", Shape(tree.GetRootItem()));
    EXPECT_EQ(CInstLocator(kAnyItem, 0, kAnyItem, kAnyItem, kAnyItem), Locator(root.get()));
    CInstTreeViewNodeSequenceType* months = root->FindSequenceNode(CInstLocator(30, 1, 5, 0, 0));
    ASSERT_NE(nullptr, months);
    EXPECT_EQ(CInstLocator(30, 0x701, 5, kAnyItem, kAnyItem), Locator(months)) << "every period bit";

    const CInstLocator marToMay(30, 0x70D, 5, 3, 5);
    CInstTreeViewNodeBase* rolling = root->AddRange(tree, marToMay, collection, {0, 2});
    CInstTreeViewNodeBase* fixed = root->AddRange(tree, marToMay, collection, {-1, -1});
    ASSERT_NE(nullptr, rolling);
    ASSERT_NE(nullptr, fixed);
    EXPECT_NE(rolling, fixed);
    EXPECT_EQ(rolling, root->AddRange(tree, marToMay, collection, {0, 2})) << "found again";
    EXPECT_EQ(L"All Instruments{ORDO{Brent,Power{Months{Rolling 0 - 2 (Mar - May),Mar - May}}}}",
              Shape(tree.GetRootItem()));
    CInstTreeViewNodeBase::Offsets offsets;
    EXPECT_EQ(marToMay, Locator(rolling, &offsets));
    EXPECT_EQ((CInstTreeViewNodeBase::Offsets{0, 2}), offsets);
    EXPECT_EQ(marToMay, Locator(fixed, &offsets));
    EXPECT_EQ((CInstTreeViewNodeBase::Offsets{-1, -1}), offsets);
    EXPECT_EQ(rolling, root->FindNode(marToMay, true));
    EXPECT_EQ(fixed, root->FindNode(marToMay, false));
    EXPECT_EQ(months, root->FindNode(CInstLocator(30, 0x701, 5, kAnyItem, kAnyItem), false));
    EXPECT_EQ(root.get(), root->FindNode(CInstLocator(kAnyItem, 0, 0, 0, 0), false));
    EXPECT_EQ(nullptr, root->FindNode(CInstLocator(50, 0, 0, 0, 0), false)) << "not live, not built";
    EXPECT_EQ(nullptr, root->AddRange(tree, CInstLocator(99, 0x70D, 5, 1, 2), collection, {-1, -1}));

    EXPECT_EQ(rolling->GetItem(), InstTreeView::FindItemByLocator(tree, marToMay)) << "the first of the two";
    tree.SetCheck(fixed->GetItem(), true);
    std::vector<CInstLocator> checked;
    InstTreeView::CollectCheckedLocators(tree, checked);
    EXPECT_EQ(std::vector<CInstLocator>{marToMay}, checked);

    auto* owner = dynamic_cast<CInstTreeViewRangeOwner*>(months);
    ASSERT_NE(nullptr, owner);
    struct CMenuCase
    {
        bool disable, untick;
        std::vector<std::pair<int, bool>> entries;
    };
    const CMenuCase menus[] = {{false, false, {{47000, true}, {47001, true}}},
                               {true, true, {{47000, false}, {47001, false}, {47006, true}}}};
    for (const CMenuCase& menu : menus)
    {
        std::vector<std::pair<int, bool>> entries;
        for (const auto& entry : owner->GetContextMenu(menu.disable, menu.untick))
            entries.emplace_back(entry.command, entry.enabled);
        EXPECT_EQ(menu.entries, entries);
    }
    owner->RemoveAllRanges(tree);
    EXPECT_FALSE(owner->GetContextMenu(false, false)[1].enabled) << "no ranges to remove";
    EXPECT_EQ(L"All Instruments{ORDO{Brent,Power{Months}}}", Shape(tree.GetRootItem()));
}

TEST_F(InstTreeViewTest, PeriodKindsCarryTheirRangesAndTheDialogAddsOne)
{
    auto root = Build(true, collection);
    EXPECT_EQ(L"All Instruments{ORDO{Brent,Power{Months{Single Period,Period Range}}}}", Shape(tree.GetRootItem()));
    CInstTreeViewNodeSequenceType* months = root->FindSequenceNode(CInstLocator(30, 1, 5, 0, 0));
    ASSERT_NE(nullptr, months);
    EXPECT_EQ(CInstLocator(30, 0x1, 5, kAnyItem, kAnyItem), Locator(months));
    CInstTreeViewNodeSequenceAdaptorFlag* single = months->FindPeriodKind(0x100);
    CInstTreeViewNodeSequenceAdaptorFlag* ranges = months->FindPeriodKind(0x400);
    ASSERT_NE(nullptr, single);
    ASSERT_NE(nullptr, ranges);
    EXPECT_EQ(CInstLocator(30, 0x105, 5, kAnyItem, kAnyItem), Locator(single));
    EXPECT_EQ(CInstLocator(30, 0x40D, 5, kAnyItem, kAnyItem), Locator(ranges));
    EXPECT_EQ(months, root->FindNode(CInstLocator(30, 0x1, 5, kAnyItem, kAnyItem), false));
    EXPECT_EQ(ranges, root->FindNode(CInstLocator(30, 0x40D, 5, kAnyItem, kAnyItem), false));
    EXPECT_EQ(nullptr, root->AddRange(tree, CInstLocator(30, 0x20D, 5, 1, 2), collection, {-1, -1}))
        << "the sequence offers no spreads";

    // Through the dialog: a rolling range from the current period.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<gui::CDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(L"Create Period Range for Range", dialog->GetWindowText());
        dialogscript::Click(*dialog, 7048);
        dialogscript::ChooseRow(*dialog, 7000, 2);
        dialogscript::ChooseRow(*dialog, 7001, 1);
        dialogscript::Click(*dialog, 1);
    });
    ranges->SetClock(&clock);
    CInstTreeViewNodeSequenceRange* made = ranges->CreateRangeWithDialog(nullptr, tree, collection, true, &filter);
    ASSERT_NE(nullptr, made);
    CInstTreeViewNodeBase::Offsets offsets;
    EXPECT_EQ(CInstLocator(30, 0x40D, 5, 3, 4), Locator(made, &offsets));
    EXPECT_EQ((CInstTreeViewNodeBase::Offsets{0, 1}), offsets);
    std::wstring caption;
    made->GetText(caption);
    EXPECT_EQ(L"Rolling 0 - 1 (Mar - Apr)", caption);
    EXPECT_EQ(made->GetItem(), tree.GetSelectedItem());
    EXPECT_TRUE(tree.GetItemState(ranges->GetItem(), gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED);
    root->AddRange(tree, CInstLocator(30, 0x10D, 5, 1, 1), collection, {-1, -1});
    tree.Expand(single->GetItem(), gui::TVE_EXPAND);
    tree.SetCheck(made->GetItem(), true);
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(tree, "instrument_ranges_tree").empty());
}

TEST_F(InstTreeViewTest, StateIsRestoredForTheItemsStillThere)
{
    auto root = Build(false, collection);
    root->AddRange(tree, CInstLocator(30, 0x70D, 5, 1, 2), collection, {-1, -1});
    HTREEITEM power = InstTreeView::FindItemByLocator(tree, CInstLocator(30, 0, kAnyItem, kAnyItem, kAnyItem));
    HTREEITEM brent = InstTreeView::FindItemByLocator(tree, CInstLocator(10, 0, kAnyItem, kAnyItem, kAnyItem));
    ASSERT_NE(nullptr, power);
    ASSERT_NE(nullptr, brent);
    tree.SetCheck(power, true);
    tree.Expand(power, gui::TVE_EXPAND);
    tree.SetCheck(brent, true);
    tree.SelectItem(brent);
    testsupport::TempDir folder;
    const std::wstring path = (folder.Path() / "view.state").wstring();
    ASSERT_TRUE(InstTreeView::SaveState(tree, path));

    // Brent is gone and Gas came; Power's ticks and Brent's selection stay
    // where they can.
    CInstCollection changed(L"ORDO");
    changed.ResetIdCounters();
    AddMonths(changed);
    testsupport::AddTo(changed, MakeSequentialOn(30, L"Power", {{5, 0x500}}));
    testsupport::AddTo(changed, Make<CInstTypeAtomic>(40, L"Gas"));
    auto fresh = std::make_unique<CInstTreeViewNodeAll>(false, 7);
    ASSERT_TRUE(fresh->Build(changed, nullptr));
    ASSERT_TRUE(InstTreeView::Rebuild(*fresh, tree, path));
    root.reset();
    EXPECT_EQ(L"ORDO{Gas,Power{Months}}", Shape(tree.GetRootItem()));
    EXPECT_TRUE(InstTreeView::IsLocatorChecked(tree, CInstLocator(30, 0, kAnyItem, kAnyItem, kAnyItem)));
    EXPECT_TRUE(InstTreeView::IsLocatorChecked(tree, CInstLocator(30, 0x701, 5, kAnyItem, kAnyItem)));
    EXPECT_FALSE(InstTreeView::IsLocatorChecked(tree, CInstLocator(40, 0, kAnyItem, kAnyItem, kAnyItem)));
    power = InstTreeView::FindItemByLocator(tree, CInstLocator(30, 0, kAnyItem, kAnyItem, kAnyItem));
    EXPECT_TRUE(tree.GetItemState(power, gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED);
    CInstLocator caret;
    EXPECT_FALSE(InstTreeView::GetItemLocator(tree, nullptr, caret)) << "the selected Brent is gone";

    // The stored records read back; a cut file ends at its last whole record.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(kx::file::ReadFileToVector(path, 0, bytes));
    const auto records = InstTreeView::ReadStateRecords(bytes);
    ASSERT_EQ(5u, records.size());
    EXPECT_EQ(L"ORDO", records[0].text);
    EXPECT_EQ(L"Jan - Feb", records[4].text);
    EXPECT_EQ(bytes, InstTreeView::WriteStateRecords(records));
    bytes.resize(bytes.size() - 1);
    EXPECT_EQ(4u, InstTreeView::ReadStateRecords(bytes).size());
    EXPECT_FALSE(InstTreeView::LoadState(tree, (folder.Path() / "missing").wstring()));
}
}
