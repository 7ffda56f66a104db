// The instrument tree: building from a collection with its options,
// filters and permissions, walking it with visitors, editing group items and
// turning a tree back into a group list.

#include "features/instruments/InstrumentTree.h"

#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/instruments/InstrumentTreeServices.h"
#include "packages/MarketEventTargets.h"
#include "platform/gui/ImageList.h"
#include "tests/features/instruments/InstrumentTreeFixture.h"
#include "tests/support/WorkCost.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/dialogs/SelectInstGroupDlg.h"

using namespace instrumenttreetest;
using gui::HTREEITEM;

namespace
{
// The branch as text: "caption{child,child}".
std::wstring Shape(CKXTreeCtrl& tree, HTREEITEM item)
{
    std::wstring text = tree.GetItemText(item);
    HTREEITEM child = tree.GetChildItem(item);
    if (!child)
        return text;
    text += L"{";
    for (; child; child = tree.GetNextSiblingItem(child))
        text += Shape(tree, child) + (tree.GetNextSiblingItem(child) ? L"," : L"");
    return text + L"}";
}

// The first item with the text, depth-first from the first item given and
// its later siblings.
HTREEITEM FindFrom(CKXTreeCtrl& tree, const std::wstring& text, HTREEITEM first)
{
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item))
    {
        if (tree.GetItemText(item) == text)
            return item;
        if (HTREEITEM found = FindFrom(tree, text, tree.GetChildItem(item)))
            return found;
    }
    return nullptr;
}
HTREEITEM Find(CKXTreeCtrl& tree, const std::wstring& text, HTREEITEM below = nullptr)
{
    return FindFrom(tree, text, below ? tree.GetChildItem(below) : tree.GetRootItem());
}

constexpr const wchar_t* kMonthsTypes = L"Months{Single Period,Period Range,Period Spread}";

class InstrumentTreeTest : public ::testing::Test
{
protected:
    InstrumentTreeTest() { BuildCollection(collection); }
    ~InstrumentTreeTest() override { DataDisplayTree::DeleteAllNodes(tree); }

    testsupport::CGuiApplication app;
    CInstCollection collection{L"ORDO"};
    CKXTreeCtrl tree;
};

struct CFillCase
{
    const char* name;
    uint32_t options;
    int32_t startGroup;
    const wchar_t* nameFilter; // null: no filter
    bool prune;
    std::vector<CInstLocator> refused;
    std::wstring shape; // empty: nothing built
};

TEST_F(InstrumentTreeTest, FillTreeFollowsOptionsFiltersAndPermissions)
{
    const std::wstring power = std::wstring(L"Power{Power{") + kMonthsTypes + L"}}";
    const CFillCase cases[] = {
        {"groups only", 1, -1, nullptr, false, {}, L"Instruments{Oil,Power,Gas}"},
        {"groups and instruments", 5, -1, nullptr, false, {},
         L"Instruments{Oil{Brent,Brent Spread}," + power + L",Gas{Gas,Coal}}"},
        {"empty groups kept", 7, -1, nullptr, false, {},
         L"Instruments{Oil{Crude,Brent,Brent Spread}," + power + L",Gas{Gas,Coal},Empty}"},
        {"sequences as leaves", 13, -1, nullptr, false, {},
         L"Instruments{Oil{Brent,Brent Spread},Power{Power{Months}},Gas{Gas,Coal}}"},
        {"sequential as a plain leaf", 4, -1, nullptr, false, {},
         L"Instruments{Oil{Brent,Brent Spread},Power{Power,Ghost},Gas{Gas,Coal}}"},
        {"start group", 5, 3, nullptr, false, {}, L"Instruments{" + power + L"}"},
        {"unknown start group: bare root", 5, 77, nullptr, false, {}, L"Instruments"},
        {"empty name filter: live only", 5, -1, L"", false, {},
         L"Instruments{Oil{Brent,Brent Spread}," + power + L",Gas{Gas}}"},
        {"name filter with pruning", 5, -1, L"pOw", true, {}, L"Instruments{" + power + L"}"},
        {"filter refusing all, pruned", 5, -1, L"nothing like it", true, {}, L""},
        {"refused instrument and period kind", 5, -1, nullptr, false,
         {CInstLocator(10, 0, 0, 0, 0), CInstLocator(30, 0x105, 5, CInstLocator::kWildcard, 0)},
         L"Instruments{Oil{Brent Spread},Power{Power{Months{Period Range,Period Spread}}},Gas{Gas,Coal}}"},
        {"every period kind refused: sequential absent, group stays", 5, -1, nullptr, false,
         {CInstLocator(30, 0x105, 5, CInstLocator::kWildcard, 0),
          CInstLocator(30, 0x40D, 5, CInstLocator::kWildcard, CInstLocator::kWildcard),
          CInstLocator(30, 0x20D, 5, CInstLocator::kWildcard, CInstLocator::kWildcard)},
         L"Instruments{Oil{Brent,Brent Spread},Power,Gas{Gas,Coal}}"},
    };
    for (const CFillCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPermissions permissions;
        permissions.refusals = c.refused;
        std::unique_ptr<InstrumentTree::InstFilter> filter;
        if (c.nameFilter)
            filter = std::make_unique<InstrumentTree::LiveInstNameFilter>(c.nameFilter);
        HTREEITEM root =
            InstrumentTree::FillTree(&collection, tree, c.options, c.startGroup, &permissions, filter.get(), c.prune);
        if (c.shape.empty())
            EXPECT_EQ(nullptr, root);
        else
            EXPECT_EQ(c.shape, root ? Shape(tree, root) : L"(nothing)");
        EXPECT_EQ(root ? 1 : 0, tree.GetRootItem() ? 1 : 0) << "nothing is left behind";
        DataDisplayTree::DeleteAllNodes(tree);
    }

    CInstCollection noGroups(L"ORDO");
    EXPECT_EQ(nullptr, InstrumentTree::FillTree(&noGroups, tree, 5, -1, nullptr, nullptr, false));
    EXPECT_EQ(0u, tree.GetCount());
}

TEST_F(InstrumentTreeTest, NodesShowImagesBoldGroupsAndExpansion)
{
    HTREEITEM root = InstrumentTree::FillTree(&collection, tree, 5, -1, nullptr, nullptr, false);
    ASSERT_NE(nullptr, root);
    const std::pair<const wchar_t*, int> images[] = {{L"Oil", 0},  {L"Brent", 2},         {L"Brent Spread", 3},
                                                     {L"Months", 5}, {L"Single Period", 6}, {L"Period Range", 7},
                                                     {L"Period Spread", 8}};
    for (const auto& [text, expected] : images)
    {
        int image = -1, selected = -1;
        ASSERT_TRUE(tree.GetItemImage(Find(tree, text), image, selected)) << text;
        EXPECT_EQ(expected, image) << text;
        EXPECT_EQ(expected, selected) << text;
    }
    EXPECT_TRUE(tree.IsItemBold(Find(tree, L"Oil")));
    EXPECT_FALSE(tree.IsItemBold(Find(tree, L"Brent")));
    EXPECT_TRUE(tree.GetItemState(Find(tree, L"Oil"), gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED);
    EXPECT_FALSE(tree.GetItemState(Find(tree, L"Gas"), gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED);

    CInstLocator locator;
    auto* range = dynamic_cast<InstrumentTree::CInstrumentNode*>(DataDisplayTree::GetNode(tree, Find(tree, L"Period Range")));
    ASSERT_NE(nullptr, range);
    range->GetLocator(locator);
    EXPECT_EQ(CInstLocator(30, 0x40D, 5, CInstLocator::kWildcard, CInstLocator::kWildcard), locator);

    // An instrument node names what the collection holds now.
    auto* brent = dynamic_cast<InstrumentTree::CBasicInstNode*>(DataDisplayTree::GetNode(tree, Find(tree, L"Brent")));
    ASSERT_NE(nullptr, brent);
    collection.FindInstrument(10)->SetName(L"Brent Crude");
    EXPECT_EQ(L"Brent Crude", brent->GetText());
    collection.Clear();
    EXPECT_EQ(L"Unknown or Deleted Instrument", brent->GetText());
}

// Records what it visits, through the most specific interface it has.
class CRecordingVisitor : public InstrumentTree::CGroupNode::CVisitor, public InstrumentTree::CBasicInstNode::CVisitor
{
public:
    using InstrumentTree::CBasicInstNode::CVisitor::Visit;
    bool Visit(CKXTreeCtrl&, HTREEITEM, DataDisplayTree::CNode& node) override { return Note(L"node:" + node.GetText()); }
    bool Visit(CKXTreeCtrl&, HTREEITEM, InstrumentTree::CGroupNode& node) override
    {
        return Note(L"group:" + node.GetText());
    }
    bool Visit(CKXTreeCtrl&, HTREEITEM, InstrumentTree::CInstrumentNode& node) override
    {
        return Note(L"instrument:" + node.GetText());
    }
    bool Visit(CKXTreeCtrl&, HTREEITEM, InstrumentTree::CBasicInstNode& node) override
    {
        return Note(L"basic:" + node.GetText());
    }
    bool Note(const std::wstring& text)
    {
        visited.push_back(text);
        return static_cast<int>(visited.size()) != stopAfter;
    }
    std::vector<std::wstring> visited;
    int stopAfter = -1;
};

TEST_F(InstrumentTreeTest, VisitNodesByMode)
{
    tree.ModifyStyle(0, gui::TVS_CHECKBOXES);
    // Only Oil's branch and Gas: Instruments{Oil{Brent,Brent Spread},Gas{Gas,Coal}}.
    SetGroups(collection, {{0, -1, L"Instruments", 0, {}}, {1, 0, L"Oil", 0, {10, 20}}, {4, 0, L"Gas", 0, {40, 50}}});
    HTREEITEM root = InstrumentTree::FillTree(&collection, tree, 5, -1, nullptr, nullptr, false);
    ASSERT_NE(nullptr, root);
    for (HTREEITEM item : {root, Find(tree, L"Oil"), Find(tree, L"Brent"), Find(tree, L"Brent Spread"),
                           Find(tree, L"Gas"), Find(tree, L"Gas", Find(tree, L"Gas")), Find(tree, L"Coal")})
        tree.SetCheck(item, false);
    // A checked instrument below unchecked groups.
    tree.SetCheck(Find(tree, L"Brent Spread"), true);
    tree.SelectItem(Find(tree, L"Gas"), true, true);

    struct CVisitCase
    {
        const char* name;
        HTREEITEM start;
        int mode;
        int stopAfter;
        bool result;
        std::vector<std::wstring> visited;
    };
    const CVisitCase cases[] = {
        {"all", root, 0, -1, true,
         {L"group:Instruments", L"group:Oil", L"basic:Brent", L"basic:Brent Spread", L"group:Gas", L"basic:Gas",
          L"basic:Coal"}},
        {"the item only", root, 1, -1, true, {L"group:Instruments"}},
        {"children only", root, 2, -1, true, {L"group:Oil", L"group:Gas"}},
        {"checked below unchecked", root, 3, -1, true, {L"basic:Brent Spread"}},
        {"unchecked", Find(tree, L"Oil"), 4, -1, true, {L"group:Oil", L"basic:Brent"}},
        {"selected, from every top item", nullptr, 5, -1, true, {L"group:Gas"}},
        {"the item only without an item", nullptr, 1, -1, false, {}},
        {"false stops the walk", root, 0, 1, false, {L"group:Instruments"}},
        {"false stops inside children", root, 2, 1, false, {L"group:Oil"}},
    };
    for (const CVisitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRecordingVisitor visitor;
        visitor.stopAfter = c.stopAfter;
        EXPECT_EQ(c.result, DataDisplayTree::VisitNodes(tree, c.start, visitor, c.mode));
        EXPECT_EQ(c.visited, visitor.visited);
    }
}

TEST_F(InstrumentTreeTest, SequenceNodesFallBackToTheNearestInterface)
{
    HTREEITEM root = InstrumentTree::FillTree(&collection, tree, 5, 3, nullptr, nullptr, false);
    ASSERT_NE(nullptr, root);
    CRecordingVisitor visitor;
    DataDisplayTree::VisitNodes(tree, Find(tree, L"Power", root), visitor, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"group:Power", L"basic:Power", L"node:Months", L"instrument:Single Period",
                                         L"instrument:Period Range", L"instrument:Period Spread"}),
              visitor.visited);
}

TEST(InstrumentTreeFilterTest, NameAndListFilters)
{
    auto live = Make<CInstTypeAtomic>(1, L"Brent Crude");
    auto dead = Make<CInstTypeAtomic>(2, L"Brent Crude", false);
    const std::pair<const wchar_t*, bool> names[] = {
        {L"", true}, {L"crude", true}, {L"T C", true}, {L"BRENT", true}, {L"Crudes", false}, {L"x", false}};
    for (const auto& [text, expected] : names)
    {
        InstrumentTree::LiveInstNameFilter filter(text);
        EXPECT_EQ(expected, filter.AcceptInstrument(*live)) << "\"" << std::string(text, text + wcslen(text)) << "\"";
        EXPECT_FALSE(filter.AcceptInstrument(*dead));
        EXPECT_TRUE(filter.AcceptLocator(CInstLocator(1, 0x105, 5, 7, 0)));
    }

    const CInstLocator range(30, 0x40D, 5, CInstLocator::kWildcard, CInstLocator::kWildcard);
    InstrumentTree::InstListFilter list({CInstLocator(1, 0, 0, 0, 0), range});
    auto power = MakeSequentialOn(30, L"Power", {{5, 0x700}});
    EXPECT_TRUE(list.AcceptInstrument(*live));
    EXPECT_TRUE(list.AcceptInstrument(*power));
    EXPECT_FALSE(list.AcceptInstrument(*dead)) << "not live";
    EXPECT_FALSE(list.AcceptInstrument(*Make<CInstTypeAtomic>(3, L"Other"))) << "not listed";
    auto image = range.GetRawImage();
    image[12] = 6; // the copy of the sequence id
    CInstLocator otherCopy;
    ASSERT_TRUE(otherCopy.SetFromRawImage(image.data(), image.size()));
    EXPECT_TRUE(list.AcceptLocator(otherCopy)) << "the copy of the sequence id is not compared";
    EXPECT_FALSE(list.AcceptLocator(CInstLocator(30, 0x105, 5, CInstLocator::kWildcard, 0))) << "unlisted kind";
    EXPECT_FALSE(list.AcceptLocator(CInstLocator(1, 0, 0, 0, 0))) << "no period bits";
}

TEST_F(InstrumentTreeTest, SortedInsertionAndGroupUpdates)
{
    HTREEITEM root = InstrumentTree::AddGroupNode(tree, nullptr, L"Root", 0, -1, GroupGuid(0));
    ASSERT_NE(nullptr, root);
    ASSERT_NE(nullptr, InstrumentTree::AddInstrumentNode(tree, root, &collection, 40));
    ASSERT_NE(nullptr, InstrumentTree::AddInstrumentNode(tree, root, &collection, 10));
    HTREEITEM metals = InstrumentTree::AddGroupNode(tree, root, L"metals", 7, 3, GroupGuid(9));
    ASSERT_NE(nullptr, InstrumentTree::AddGroupNode(tree, root, L"Energy", 0, -1, GroupGuid(8)));
    ASSERT_NE(nullptr, InstrumentTree::AddInstrumentNode(tree, metals, &collection, 20));
    EXPECT_EQ(L"Root{Energy,metals{Brent Spread},Brent,Gas}", Shape(tree, root));
    EXPECT_TRUE(tree.GetItemState(root, gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED);

    EXPECT_EQ(nullptr, InstrumentTree::AddGroupNode(tree, root, L"ENERGY", 0, -1, GroupGuid(10))) << "case-equal";
    EXPECT_EQ(nullptr, InstrumentTree::AddInstrumentNode(tree, root, &collection, 10)) << "same instrument";
    EXPECT_EQ(nullptr, InstrumentTree::AddInstrumentNode(tree, root, &collection, 999)) << "unknown kind";
    EXPECT_EQ(L"Root{Energy,metals{Brent Spread},Brent,Gas}", Shape(tree, root));

    // Same name: flags and second value only.
    DataDisplayTree::SetNodeData(tree, metals, 4242);
    EXPECT_EQ(metals, InstrumentTree::UpdateGroupNode(tree, metals, L"metals", 9, 4, GroupGuid(9)));
    std::wstring name;
    uint32_t flags = 0;
    int32_t second = 0;
    GUID guid;
    ASSERT_TRUE(InstrumentTree::GetGroupNodeInfo(tree, metals, name, flags, second, guid));
    EXPECT_EQ(9u, flags);
    EXPECT_EQ(4, second);

    // A new name moves the children and the user value to a new item in
    // sorted place; a taken name or an instrument item changes nothing.
    EXPECT_EQ(nullptr, InstrumentTree::UpdateGroupNode(tree, metals, L"energy", 9, 4, GroupGuid(9)));
    EXPECT_EQ(nullptr, InstrumentTree::UpdateGroupNode(tree, Find(tree, L"Gas"), L"Fuel", 0, 0, GroupGuid(1)));
    HTREEITEM renamed = InstrumentTree::UpdateGroupNode(tree, metals, L"Base Metals", 1, 2, GroupGuid(11));
    ASSERT_NE(nullptr, renamed);
    EXPECT_EQ(L"Root{Base Metals{Brent Spread},Energy,Brent,Gas}", Shape(tree, root));
    EXPECT_EQ(4242, DataDisplayTree::GetNodeData(tree, renamed));
    ASSERT_TRUE(InstrumentTree::GetGroupNodeInfo(tree, renamed, name, flags, second, guid));
    EXPECT_EQ(L"Base Metals", name);
    EXPECT_TRUE(guid == GroupGuid(11));
    EXPECT_TRUE(tree.GetItemState(renamed, gui::TVIS_EXPANDED) & gui::TVIS_EXPANDED) << "was expanded";
    EXPECT_FALSE(InstrumentTree::GetGroupNodeInfo(tree, Find(tree, L"Gas"), name, flags, second, guid));
}

TEST_F(InstrumentTreeTest, PersistRenumbersGroupsAndRefusesLooseInstruments)
{
    HTREEITEM root = InstrumentTree::FillTree(&collection, tree, 5, -1, nullptr, nullptr, false);
    ASSERT_NE(nullptr, root);
    InstrumentTree::CPersist::GroupList groups{InstrumentGroups::CInstrumentGroup(7, L"stale", -1, 0, 0, GUID{})};
    InstrumentTree::CPersist(tree, root, groups);
    struct CExpected
    {
        int32_t id, parent;
        std::wstring name;
        std::list<int32_t> members;
    };
    const std::vector<CExpected> expected = {
        {0, -1, L"Instruments", {}}, {1, 0, L"Oil", {10, 20}}, {2, 0, L"Power", {30}}, {3, 0, L"Gas", {40, 50}}};
    ASSERT_EQ(expected.size(), groups.size());
    auto group = groups.begin();
    for (const CExpected& e : expected)
    {
        EXPECT_EQ(e.id, group->GetGroupId());
        EXPECT_EQ(e.parent, group->GetParentGroupId());
        EXPECT_EQ(e.name, group->GetName());
        EXPECT_EQ(e.members, group->GetMembers());
        EXPECT_TRUE(group->GetGuid() == GroupGuid(e.id == 0 ? 0 : e.id == 1 ? 1 : e.id == 2 ? 3 : 4)) << e.id;
        ++group;
    }

    HTREEITEM loose = InstrumentTree::AddInstrumentNode(tree, nullptr, &collection, 40);
    ASSERT_NE(nullptr, loose);
    EXPECT_THROW(InstrumentTree::CPersist(tree, loose, groups), InstrumentTree::CPersist::XInstrumentNode);
}

TEST_F(InstrumentTreeTest, KitDialogsWalkTheSameTrees)
{
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    CInstrumentTreeServices services;
    gui::CImageList images;
    ASSERT_TRUE(services.CreateImageList(images));
    EXPECT_EQ(9, images.GetImageCount());
    EXPECT_EQ(24, images.GetImageSize().cx);

    tree.ModifyStyle(0, gui::TVS_CHECKBOXES);
    HTREEITEM root = services.FillTree(&collection, tree, nullptr);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(L"Instruments{Oil,Power,Gas}", Shape(tree, root));
    for (HTREEITEM item : {root, Find(tree, L"Oil"), Find(tree, L"Power"), Find(tree, L"Gas")})
        tree.SetCheck(item, false);
    tree.SetCheck(Find(tree, L"Power"), true);
    CCheckedGroupCollector collector(services, tree, nullptr);
    EXPECT_EQ((std::set<int32_t>{3}), collector.GetGroups());
    services.DeleteAllNodes(tree);
    EXPECT_EQ(0u, tree.GetCount());

    // The instrument type tree: a target finds its instrument or sequence
    // item, and an item gives back the locator the target reduces to.
    std::unique_ptr<IInstrumentTypeTree> types = services.FillInstrumentTypeTree(collection, tree);
    ASSERT_NE(nullptr, types);
    const CInstLocator targets[] = {CInstLocator(10, 0, 0, 0, 0), CInstLocator(30, CInstLocator::Sequence, 5, 0, 0)};
    for (const CInstLocator& target : targets)
    {
        const HTREEITEM item = types->FindTargetItem(target);
        ASSERT_NE(nullptr, item) << target.GetInstrumentId();
        CInstLocator shown;
        ASSERT_TRUE(types->GetItemLocator(item, shown));
        EXPECT_EQ(ReduceLocator(shown), target) << target.GetInstrumentId();
    }
    EXPECT_EQ(L"Brent", tree.GetItemText(types->FindTargetItem(targets[0])));
    EXPECT_EQ(nullptr, types->FindTargetItem(CInstLocator(77, 0, 0, 0, 0)));
    EXPECT_EQ(nullptr, types->FindTargetItem(CInstLocator(30, CInstLocator::Sequence, 8, 0, 0)));
    tree.DeleteAllItems();
}
}

namespace
{
TEST_F(InstrumentTreeTest, AllInstrumentsUnderAnItemAndNodesDeletedWithoutTheirItems)
{
    const InstrumentTree::LiveInstNameFilter live(L"");
    struct CAllCase
    {
        bool withSequences;
        std::wstring shape;
    };
    const CAllCase cases[] = {
        {true, std::wstring(L"All{Brent,Brent Spread,Power{") + kMonthsTypes + L"},Gas}"},
        {false, L"All{Brent,Brent Spread,Power,Gas,Ghost}"},
    };
    for (const CAllCase& c : cases)
    {
        HTREEITEM all = InstrumentTree::AddGroupNode(tree, nullptr, L"All", 0, -1, GroupGuid(0));
        InstrumentTree::AddAllInstruments(&collection, tree, all, c.withSequences, &live);
        EXPECT_EQ(c.shape, Shape(tree, all));
        DataDisplayTree::DeleteAllNodes(tree);
    }

    HTREEITEM root = InstrumentTree::FillTree(&collection, tree, 5, -1, nullptr, nullptr, false);
    HTREEITEM oil = Find(tree, L"Oil");
    DataDisplayTree::DeleteNode(tree, oil, false);
    EXPECT_EQ(L"Instruments{Oil{Brent,Brent Spread},Power{Power{" + std::wstring(kMonthsTypes) + L"}},Gas{Gas,Coal}}",
              Shape(tree, root))
        << "the items stay";
    for (HTREEITEM item : {oil, Find(tree, L"Brent"), Find(tree, L"Brent Spread")})
        EXPECT_EQ(nullptr, DataDisplayTree::GetNode(tree, item));
    CRecordingVisitor visitor;
    DataDisplayTree::VisitNodes(tree, root, visitor, DataDisplayTree::VisitChildren);
    EXPECT_EQ((std::vector<std::wstring>{L"group:Power", L"group:Gas"}), visitor.visited) << "items without nodes";
}

// A chain of groups, each inside the one before (the first is the top
// group); the groups at the levels given list the instruments given.
std::vector<CGroupSpec> GroupChain(size_t levels, const std::vector<std::pair<size_t, int32_t>>& members)
{
    std::vector<CGroupSpec> chain;
    for (size_t level = 1; level <= levels; ++level)
        chain.push_back({static_cast<int32_t>(level), static_cast<int32_t>(level) - 1, L"Level", 0, {}});
    chain.front().parent = -1;
    for (const auto& [level, instrument] : members)
        chain[level - 1].members.push_back(instrument);
    return chain;
}

// How many group items lie on the first path down from the item.
size_t GroupLevels(CKXTreeCtrl& tree, HTREEITEM item)
{
    size_t levels = 0;
    for (; item && InstrumentTree::GetGroupNode(tree, item); item = tree.GetChildItem(item))
        ++levels;
    return levels;
}

TEST_F(InstrumentTreeTest, GroupsNestedBeyondTheDeepestLevelShownAreLeftOutAtACostInProportion)
{
    // A server's list of 10,000 nested groups once overflowed the stack.
    const size_t most = InstrumentTree::kMostGroupLevels;
    SetGroups(collection, GroupChain(10000, {{most, 40}, {most + 1, 10}, {10000, 10}}));
    HTREEITEM root = InstrumentTree::FillTree(&collection, tree, InstrumentTree::kWithInstruments, -1, nullptr,
                                              nullptr, false);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(GroupLevels(tree, root), most);
    EXPECT_NE(nullptr, Find(tree, L"Gas")) << "the deepest level shown keeps its instruments";
    EXPECT_EQ(nullptr, Find(tree, L"Brent"));

    const auto costOf = [this](size_t levels) {
        SetGroups(collection, GroupChain(levels, {{levels, 10}}));
        return testsupport::ThreadSecondsOf(
            [this] {
                HTREEITEM built = InstrumentTree::FillTree(
                    &collection, tree, InstrumentTree::kWithInstruments | InstrumentTree::kKeepEmptyGroups, -1,
                    nullptr, nullptr, true);
                EXPECT_EQ(GroupLevels(tree, built), InstrumentTree::kMostGroupLevels);
            },
            3, [this] { DataDisplayTree::DeleteAllNodes(tree); });
    };
    const double shallower = costOf(2000);
    const double deeper = costOf(20000);
    EXPECT_LT(testsupport::CostRatio(shallower, deeper), 30.0) << shallower << " s, " << deeper << " s";
}

TEST_F(InstrumentTreeTest, ATreeAsDeepAsAUserMakesItIsWalkedConvertedAndCopiedWithoutRecursion)
{
    const int32_t levels = 20000;
    HTREEITEM root = nullptr;
    HTREEITEM deepest = nullptr;
    for (int32_t level = 0; level < levels; ++level)
    {
        auto* node = new InstrumentTree::CGroupNode(level, L"Level", 0, 0, GroupGuid(level));
        deepest = node->Insert(tree, deepest, gui::TVI_LAST);
        ASSERT_NE(nullptr, deepest);
        if (!root)
            root = deepest;
    }
    ASSERT_NE(nullptr, (new InstrumentTree::CBasicInstNode(&collection, 40))->Insert(tree, deepest, gui::TVI_LAST));

    DataDisplayTree::GetNode(tree, root)->ApplyItemState(tree, root);
    EXPECT_TRUE(tree.IsItemBold(deepest));
    CRecordingVisitor visitor;
    EXPECT_TRUE(DataDisplayTree::VisitNodes(tree, root, visitor, DataDisplayTree::VisitAll));
    ASSERT_EQ(visitor.visited.size(), static_cast<size_t>(levels) + 1);
    EXPECT_EQ(visitor.visited.back(), L"basic:Gas");

    InstrumentTree::CPersist::GroupList groups;
    InstrumentTree::CPersist(tree, root, groups);
    ASSERT_EQ(groups.size(), static_cast<size_t>(levels));
    EXPECT_EQ(groups.back().GetGroupId(), levels - 1);
    EXPECT_EQ(groups.back().GetParentGroupId(), levels - 2);
    EXPECT_EQ(groups.back().GetMembers(), std::list<int32_t>{40});

    HTREEITEM renamed = InstrumentTree::UpdateGroupNode(tree, root, L"Renamed", 0, 0, GroupGuid(0));
    ASSERT_NE(nullptr, renamed);
    EXPECT_EQ(tree.GetRootItem(), renamed);
    EXPECT_EQ(GroupLevels(tree, renamed), static_cast<size_t>(levels));
    EXPECT_NE(nullptr, Find(tree, L"Gas"));
}

TEST_F(InstrumentTreeTest, AGroupOfManyInstrumentsCostsInProportionAndListsEachOnce)
{
    // One instrument listed a hundred thousand times is shown once.
    SetGroups(collection, {{0, -1, L"Instruments", 0, {}}, {1, 0, L"Gas", 0, std::vector<int32_t>(100000, 40)}});
    HTREEITEM root =
        InstrumentTree::FillTree(&collection, tree, InstrumentTree::kWithInstruments, -1, nullptr, nullptr, false);
    EXPECT_EQ(L"Instruments{Gas{Gas}}", Shape(tree, root));
    DataDisplayTree::DeleteAllNodes(tree);

    // Many instruments: the items are walked one step a sibling.
    for (uint32_t id = 1000; id < 21000; ++id)
    {
        const std::wstring name = L"Listed " + std::to_wstring(id);
        testsupport::AddTo(collection, Make<CInstTypeAtomic>(id, name.c_str()));
    }
    const auto costOf = [this](uint32_t count) {
        std::vector<int32_t> members;
        for (uint32_t id = 1000; id < 1000 + count; ++id)
            members.push_back(static_cast<int32_t>(id));
        SetGroups(collection, {{0, -1, L"Instruments", 0x80000000u, {}}, {1, 0, L"Listed", 0x80000000u, members}});
        return testsupport::ThreadSecondsOf(
            [this, count] {
                HTREEITEM built = InstrumentTree::FillTree(&collection, tree, InstrumentTree::kWithInstruments, -1,
                                                           nullptr, nullptr, false);
                EXPECT_EQ(tree.GetCount(), count + 2);
                InstrumentTree::CPersist::GroupList groups;
                InstrumentTree::CPersist(tree, built, groups);
                EXPECT_EQ(groups.back().GetMembers().size(), count);
            },
            3, [this] { DataDisplayTree::DeleteAllNodes(tree); });
    };
    const double fewer = costOf(2000);
    const double more = costOf(20000);
    EXPECT_LT(testsupport::CostRatio(fewer, more), 30.0) << fewer << " s, " << more << " s";
}
}
