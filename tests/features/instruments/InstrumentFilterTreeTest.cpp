// The instrument filter pane over two sessions: check marks against the
// store, check changes under either root, name filtering with remembered
// expansion, and the mementos of its marks.

#include "features/instruments/InstrumentFilterTree.h"

#include <algorithm>

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "features/instruments/InstrumentTree.h"
#include "features/instruments/TreeCheckStateMemento.h"
#include "foundation/BitBucket.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtText.h"
#include "settings/PersistableDetails.h"
#include "tests/features/instruments/InstrumentTreeFixture.h"
#include "tests/support/gui/GuiTest.h"

using namespace instrumenttreetest;
using gui::HTREEITEM;

namespace
{
const CInstLocator kBrent(10, 0, 0, 0, 0);
const CInstLocator kSpread(20, 0, 0, 0, 0);
const CInstLocator kGas(40, 0, 0, 0, 0);
const CInstLocator kSingle(30, 0x105, 5, CInstLocator::kWildcard, 0);
const CInstLocator kRange(30, 0x40D, 5, CInstLocator::kWildcard, CInstLocator::kWildcard);
const CInstLocator kSpreadKind(30, 0x20D, 5, CInstLocator::kWildcard, CInstLocator::kWildcard);

std::vector<CInstLocator> Sorted(std::vector<CInstLocator> list)
{
    std::sort(list.begin(), list.end());
    return list;
}
// Coal is not live: filter panes never show it.
const std::vector<CInstLocator> kEveryLeaf = Sorted({kBrent, kSpread, kSingle, kRange, kSpreadKind, kGas});

// A host dialog's share of the pane: the tree and the status text in a
// window, as the filter dialogs place them.
class InstrumentFilterTreeTest : public ::testing::Test
{
protected:
    InstrumentFilterTreeTest()
    {
        BuildCollection(alphaInstruments);
        BuildCollection(betaInstruments);
        sessions.sessions = {{1, &alpha}, {2, &beta}};
        host.resize(320, 420);
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(&pane.GetTree());
        layout->addWidget(status);
        pane.SetStatusText(status);
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        EXPECT_TRUE(InstrumentTree::CreateImageList(images));
        pane.Init(&images, CKXTreeCtrl::kPropagateChecks | CKXTreeCtrl::kNotifyChecks | CKXTreeCtrl::kMultiSelect, 0);
    }
    ~InstrumentFilterTreeTest() override { pane.Clear(); }

    HTREEITEM Root(const std::wstring& account)
    {
        for (HTREEITEM root = tree().GetRootItem(); root; root = tree().GetNextSiblingItem(root))
            if (tree().GetItemText(root) == account)
                return root;
        return nullptr;
    }
    HTREEITEM Item(HTREEITEM under, std::initializer_list<const wchar_t*> path)
    {
        HTREEITEM item = under;
        for (const wchar_t* text : path)
        {
            HTREEITEM child = tree().GetChildItem(item);
            while (child && tree().GetItemText(child) != text)
                child = tree().GetNextSiblingItem(child);
            if (!child)
                return nullptr;
            item = child;
        }
        return item;
    }
    CKXTreeCtrl& tree() { return pane.GetTree(); }
    std::vector<CInstLocator> List(int32_t session) { return Sorted(store[session]); }

    testsupport::CGuiApplication app;
    CInstCollection alphaInstruments{L"ORDO"};
    CInstCollection betaInstruments{L"ORDO"};
    CSession alpha{L"Alpha", &alphaInstruments};
    CSession beta{L"Beta", &betaInstruments};
    CSessionMap sessions;
    CheckedStore store;
    gui::CImageList images;
    QWidget host;
    QLabel* status = new QLabel(&host);
    CInstrumentFilterTree pane{store, CInstrumentFilterTree::kStoreChecked};
};

TEST_F(InstrumentFilterTreeTest, SessionsWithoutStoreEntryAreCheckedWhole)
{
    pane.AddAllSessions(sessions, -1, L"");
    ASSERT_NE(nullptr, Root(L"Alpha"));
    ASSERT_NE(nullptr, Root(L"Beta"));
    EXPECT_NE(nullptr, Item(Root(L"Alpha"), {L"Oil", L"Brent"}));
    store[2] = {kGas};
    pane.ApplyCheckState();
    tree().UpdatePendingParents();
    EXPECT_TRUE(tree().GetCheck(Root(L"Alpha")));
    EXPECT_EQ(kEveryLeaf, List(1)) << "the root's check recorded every leaf";
    EXPECT_EQ(std::vector<CInstLocator>{kGas}, List(2));
    EXPECT_FALSE(tree().GetCheck(Item(Root(L"Beta"), {L"Oil", L"Brent"})));
    EXPECT_TRUE(tree().GetCheck(Item(Root(L"Beta"), {L"Gas", L"Gas"})));
    EXPECT_EQ(5, pane.CountUnchecked());

    int32_t session = 0;
    EXPECT_TRUE(pane.GetRootSession(Root(L"Beta"), session));
    EXPECT_EQ(2, session);
    EXPECT_TRUE(tree().IsItemBold(Root(L"Alpha")));

    tree().Expand(Item(Root(L"Beta"), {L"Power"}), gui::TVE_EXPAND);
    tree().Expand(Item(Root(L"Beta"), {L"Power", L"Power"}), gui::TVE_EXPAND);
    testsupport::ProcessEvents();
    const std::string png = testsupport::GrabToPng(host, "instrument_filter_pane");
    EXPECT_FALSE(png.empty());
}

TEST_F(InstrumentFilterTreeTest, CheckChangesUnderEitherRootReachTheirOwnSession)
{
    pane.AddAllSessions(sessions, -1, L"");
    pane.ApplyCheckState();
    ASSERT_EQ(kEveryLeaf, List(1));
    ASSERT_EQ(kEveryLeaf, List(2));

    // Unchecking a group removes its leaves; checking it again appends them
    // once.
    tree().SetCheck(Item(Root(L"Alpha"), {L"Oil"}), false);
    EXPECT_EQ(Sorted({kSingle, kRange, kSpreadKind, kGas}), List(1));
    tree().SetCheck(Item(Root(L"Alpha"), {L"Oil"}), true);
    EXPECT_EQ(kEveryLeaf, List(1));
    EXPECT_EQ(6u, store[1].size());

    // A change under the second session's root is that session's.
    tree().SetCheck(Item(Root(L"Beta"), {L"Power"}), false);
    EXPECT_EQ(kEveryLeaf, List(1));
    EXPECT_EQ(Sorted({kBrent, kSpread, kGas}), List(2));
    EXPECT_FALSE(tree().GetCheck(Item(Root(L"Beta"), {L"Power", L"Power", L"Months", L"Period Range"})));
    EXPECT_TRUE(tree().GetCheck(Item(Root(L"Alpha"), {L"Power", L"Power", L"Months", L"Period Range"})));

    CheckedStore collected;
    EXPECT_TRUE(pane.CollectAll(collected, DataDisplayTree::VisitUnchecked));
    EXPECT_TRUE(collected[1].empty());
    EXPECT_EQ(Sorted({kSingle, kRange, kSpreadKind}), Sorted(collected[2]));
    pane.UncheckInstruments({kGas});
    EXPECT_FALSE(tree().GetCheck(Item(Root(L"Alpha"), {L"Gas", L"Gas"})));
    EXPECT_TRUE(tree().GetCheck(Item(Root(L"Alpha"), {L"Oil", L"Brent"})));
    EXPECT_EQ(Sorted({kBrent, kSpread, kGas}), List(2)) << "the store is left alone";
    EXPECT_TRUE(pane.GetCheckedInstruments());
    EXPECT_EQ(Sorted({kBrent, kSpread, kSingle, kRange, kSpreadKind}), List(1));
}

TEST_F(InstrumentFilterTreeTest, NameFilterKeepsMarksAndExpansion)
{
    pane.AddAllSessions(sessions, -1, L"");
    pane.ApplyCheckState();
    tree().SetCheck(Item(Root(L"Alpha"), {L"Oil", L"Brent"}), false);
    // The user opens Power and closes Oil.
    ASSERT_TRUE(tree().Expand(Item(Root(L"Alpha"), {L"Power"}), gui::TVE_EXPAND));
    ASSERT_TRUE(tree().Expand(Item(Root(L"Alpha"), {L"Oil"}), gui::TVE_COLLAPSE));
    EXPECT_FALSE(tree().Expand(Root(L"Alpha"), gui::TVE_COLLAPSE)) << "a root stays open";
    EXPECT_EQ(pane.GetNodePath(Item(Root(L"Alpha"), {L"Oil"})), pane.GetNodePath(Item(Root(L"Beta"), {L"Oil"})));
    EXPECT_EQ(L"Oil/*(GROUP)*/Brent/*(INST)*/", pane.GetNodePath(Item(Root(L"Alpha"), {L"Oil", L"Brent"})));
    EXPECT_EQ(L"", pane.GetNodePath(Root(L"Alpha")));

    pane.ApplyNameFilter(sessions, -1, L"BRE");
    EXPECT_EQ(nullptr, Item(Root(L"Alpha"), {L"Gas"}));
    ASSERT_NE(nullptr, Item(Root(L"Alpha"), {L"Oil", L"Brent"}));
    EXPECT_FALSE(tree().GetCheck(Item(Root(L"Alpha"), {L"Oil", L"Brent"})));
    EXPECT_TRUE(tree().GetCheck(Item(Root(L"Alpha"), {L"Oil", L"Brent Spread"})));
    EXPECT_FALSE(tree().GetItemState(Item(Root(L"Alpha"), {L"Oil"}), gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED)
        << "closed by the user, closed after filtering although filtering opens groups";
    EXPECT_FALSE(tree().isHidden());

    pane.ApplyNameFilter(sessions, -1, L"zzz");
    EXPECT_EQ(nullptr, tree().GetRootItem());
    EXPECT_TRUE(tree().isHidden());
    EXPECT_EQ(L"No Instruments Found", gui::FromQString(status->text()));
    EXPECT_FALSE(status->isHidden());

    pane.ApplyNameFilter(sessions, -1, L"");
    ASSERT_NE(nullptr, Item(Root(L"Alpha"), {L"Gas", L"Gas"}));
    EXPECT_TRUE(status->isHidden());
    EXPECT_FALSE(tree().GetCheck(Item(Root(L"Alpha"), {L"Oil", L"Brent"})));
    EXPECT_TRUE(tree().GetItemState(Item(Root(L"Alpha"), {L"Power"}), gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED);
    EXPECT_FALSE(tree().GetItemState(Item(Root(L"Alpha"), {L"Oil"}), gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED);

    // Expanding the checked: Oil holds the checked Brent Spread.
    pane.ExpandChecked();
    EXPECT_TRUE(tree().GetItemState(Item(Root(L"Alpha"), {L"Oil"}), gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED);
}

// The bytes of one session entry as they are stored.
void Entry(staticdatatest::Wire& wire, const std::wstring& account, uint32_t count,
           std::initializer_list<CInstLocator> locators)
{
    wire.Text(account).U32(count);
    for (const CInstLocator& locator : locators)
        wire.U32(locator.GetInstrumentId())
            .U32(locator.GetFlags())
            .U32(locator.GetFirstSequenceId())
            .U32(locator.GetSecondSequenceId())
            .U32(locator.GetFirstItemId())
            .U32(locator.GetSecondItemId());
}

void Store(CPersistableDetails& details, const wchar_t* key, const staticdatatest::Bytes& bytes)
{
    details.SetBytes(key, bytes);
}

TEST_F(InstrumentFilterTreeTest, MementoReadsHandBuiltBucketsWithinTheirBytes)
{
    staticdatatest::Wire instruments;
    Entry(instruments, L"Gone", 1, {kGas});                  // no such session: skipped whole
    Entry(instruments, L"Alpha", 2, {kGas, CInstLocator(999, 0, 0, 0, 0)}); // unknown instrument dropped
    Entry(instruments, L"Beta", 3, {kBrent});                // truncated after one locator
    instruments.U32(0xFFFF);                                 // a stray partial part
    staticdatatest::Wire groups;
    groups.U32(5).I32(4).I32(-1); // three ids missing

    CPersistableDetails details(L"Filter");
    Store(details, L"CheckedInstruments", instruments);
    Store(details, L"CheckedGroups", groups);
    auto memento = CreateTreeCheckStateMemento(details, sessions);
    auto* aware = dynamic_cast<CGroupAwareTreeCheckStateMemento*>(memento.get());
    ASSERT_NE(nullptr, aware);
    EXPECT_EQ((CheckedStore{{1, {kGas}}, {2, {kBrent}}}), aware->GetTicked());
    EXPECT_EQ((std::set<int32_t>{-1, 4}), aware->GetTickedGroups());

    // Counts that promise more than there is allocate nothing and stop.
    for (uint32_t count : {0xFFFFFFFFu, 0x0AAAAAABu})
    {
        staticdatatest::Wire huge;
        huge.Text(L"Alpha").U32(count).U32(10);
        const staticdatatest::Bytes& hugeBytes = huge;
        kx::CBitBucket bucket(hugeBytes.data(), hugeBytes.data() + hugeBytes.size());
        CheckedStore read;
        ReadSessionEntries(bucket, sessions, read);
        EXPECT_TRUE(read[1].empty());
        kx::CBitBucket groupBucket(hugeBytes.data() + 14, hugeBytes.data() + hugeBytes.size());
        std::set<int32_t> ids;
        ReadGroupIds(groupBucket, ids);
        EXPECT_EQ(std::set<int32_t>{10}, ids);
    }

    CPersistableDetails nothing(L"Filter");
    EXPECT_EQ(nullptr, CreateTreeCheckStateMemento(nothing, sessions));
    Store(nothing, L"Instruments", staticdatatest::Bytes{});
    EXPECT_NE(nullptr, dynamic_cast<CLegacyTreeCheckStateMemento*>(CreateTreeCheckStateMemento(nothing, sessions).get()));
}

TEST_F(InstrumentFilterTreeTest, MementoOfTwoSessionsRestoresTheConnectedOne)
{
    pane.AddAllSessions(sessions, -1, L"");
    pane.ApplyCheckState();
    tree().SetCheck(Root(L"Alpha"), false);
    tree().SetCheck(Item(Root(L"Alpha"), {L"Gas"}), true);
    tree().SetCheck(Root(L"Beta"), false);
    tree().SetCheck(Item(Root(L"Beta"), {L"Oil", L"Brent"}), true);
    auto memento = pane.CreateMemento(sessions);
    ASSERT_NE(nullptr, memento);
    EXPECT_EQ((std::set<int32_t>{4}), memento->GetTickedGroups()) << "Gas of the first root";
    CPersistableDetails details(L"Filter");
    memento->Save(details);

    // The stored form, byte for byte: Alpha's entry, then Beta's.
    staticdatatest::Wire expected;
    Entry(expected, L"Alpha", 1, {kGas});
    Entry(expected, L"Beta", 1, {kBrent});
    kx::CBitBucket saved;
    ASSERT_TRUE(details.GetBytes(L"CheckedInstruments", saved));
    EXPECT_EQ(static_cast<const staticdatatest::Bytes&>(expected), saved.GetBytes());
    int32_t size = 0;
    ASSERT_TRUE(details.GetInt32(L"CheckedInstrumentsSize", size));
    EXPECT_EQ(static_cast<int32_t>(expected.Size()), size);
    staticdatatest::Wire expectedGroups;
    expectedGroups.U32(1).I32(4);
    ASSERT_TRUE(details.GetBytes(L"CheckedGroups", saved));
    EXPECT_EQ(static_cast<const staticdatatest::Bytes&>(expectedGroups), saved.GetBytes());
    ASSERT_TRUE(details.GetInt32(L"CheckedGroupsSize", size));
    EXPECT_EQ(8, size);

    // Only Beta is connected now.
    CSessionMap onlyBeta;
    onlyBeta.sessions = {{2, &beta}};
    CheckedStore restoredStore;
    QWidget otherHost;
    CInstrumentFilterTree restored(restoredStore, CInstrumentFilterTree::kStoreChecked);
    restored.GetTree().setParent(&otherHost);
    restored.Init(nullptr, CKXTreeCtrl::kPropagateChecks | CKXTreeCtrl::kNotifyChecks, 0);
    auto loaded = CreateTreeCheckStateMemento(details, onlyBeta);
    ASSERT_NE(nullptr, loaded);
    loaded->Apply(restored);
    EXPECT_EQ((CheckedStore{{2, {kBrent}}}), restoredStore);
    CPersistableDetails again(L"Filter");
    restored.CreateMemento(onlyBeta)->Save(again);
    staticdatatest::Wire betaOnly;
    Entry(betaOnly, L"Beta", 1, {kBrent});
    ASSERT_TRUE(again.GetBytes(L"CheckedInstruments", saved));
    EXPECT_EQ(static_cast<const staticdatatest::Bytes&>(betaOnly), saved.GetBytes());
    restored.Clear();
}

TEST_F(InstrumentFilterTreeTest, TickedGroupGainsLaterInstrumentsAndLegacyListsUntick)
{
    // Saved when Oil held Brent only; Brent Spread joined it since.
    CGroupAwareTreeCheckStateMemento memento(sessions, CheckedStore{{1, {kBrent}}, {2, {}}}, {1}, 1);
    memento.Apply(pane);
    EXPECT_EQ(Sorted({kBrent, kSpread}), List(1));
    EXPECT_TRUE(store[2].empty());
    EXPECT_TRUE(tree().GetCheck(Item(Root(L"Alpha"), {L"Oil", L"Brent Spread"})));
    EXPECT_FALSE(tree().GetCheck(Item(Root(L"Alpha"), {L"Gas", L"Gas"})));

    // The older form: an empty list ticks everything, a listed instrument
    // stays unticked.
    staticdatatest::Wire legacy;
    Entry(legacy, L"Alpha", 0, {});
    Entry(legacy, L"Beta", 1, {kGas});
    CPersistableDetails details(L"Filter");
    Store(details, L"Instruments", legacy);
    auto old = CreateTreeCheckStateMemento(details, sessions);
    ASSERT_NE(nullptr, dynamic_cast<CLegacyTreeCheckStateMemento*>(old.get()));
    old->Apply(pane);
    EXPECT_EQ(kEveryLeaf, List(1));
    EXPECT_EQ(Sorted({kBrent, kSpread, kSingle, kRange, kSpreadKind}), List(2));
    EXPECT_FALSE(tree().GetCheck(Item(Root(L"Beta"), {L"Gas", L"Gas"})));
    EXPECT_TRUE(tree().GetCheck(Item(Root(L"Beta"), {L"Oil", L"Brent"})));
}
}

namespace
{
TEST_F(InstrumentFilterTreeTest, SequencesAsLeavesAreMarkedAndCollectedLikeInstruments)
{
    const CInstLocator months(30, CInstLocator::Sequence, 5, 0, 0);
    pane.Init(&images, CKXTreeCtrl::kPropagateChecks | CKXTreeCtrl::kNotifyChecks, CInstrumentFilterTree::kSequencesAsLeaves);
    pane.Populate(1, alpha, -1);
    ASSERT_EQ(nullptr, Root(L"Beta"));
    HTREEITEM sequence = Item(Root(L"Alpha"), {L"Power", L"Power", L"Months"});
    ASSERT_NE(nullptr, sequence);
    EXPECT_EQ(nullptr, tree().GetChildItem(sequence)) << "no period kinds below";
    pane.ApplyCheckState();
    EXPECT_EQ(Sorted({kBrent, kSpread, months, kGas}), List(1));

    tree().SetCheck(sequence, false);
    EXPECT_EQ(Sorted({kBrent, kSpread, kGas}), List(1));
    // Built again, the store's marks come back on the sequence too.
    pane.Populate(1, alpha, -1);
    pane.ApplyCheckState();
    sequence = Item(Root(L"Alpha"), {L"Power", L"Power", L"Months"});
    EXPECT_FALSE(tree().GetCheck(sequence));
    EXPECT_TRUE(tree().GetCheck(Item(Root(L"Alpha"), {L"Gas", L"Gas"})));
    CheckedStore unchecked;
    EXPECT_TRUE(pane.CollectAll(unchecked, DataDisplayTree::VisitUnchecked));
    EXPECT_EQ((CheckedStore{{1, {months}}}), unchecked);
    EXPECT_EQ(1, pane.GetCurrentSession());

    // Expansion kept by the host between rebuilds.
    tree().Expand(Item(Root(L"Alpha"), {L"Power"}), gui::TVE_EXPAND);
    tree().Expand(Item(Root(L"Alpha"), {L"Oil"}), gui::TVE_COLLAPSE);
    const CInstrumentFilterTree::ExpandedPaths kept = pane.GetExpandedPaths();
    pane.Populate(1, alpha, -1);
    pane.RestoreExpansion(kept);
    EXPECT_TRUE(tree().GetItemState(Item(Root(L"Alpha"), {L"Power"}), gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED);
    EXPECT_FALSE(tree().GetItemState(Item(Root(L"Alpha"), {L"Oil"}), gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED);
}
}
