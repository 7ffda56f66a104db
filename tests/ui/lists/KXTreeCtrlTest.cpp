#include "ui/lists/KXTreeCtrl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "platform/gui/SysColors.h"
#include "tests/support/gui/GuiTest.h"

using gui::HTREEITEM;

namespace
{
// R
// +- A
// |  +- A1
// |  +- A2
// +- B
// |  +- B1
// +- C
struct CSampleTree
{
    CSampleTree()
    {
        tree = new CKXTreeCtrl(&parent);
        tree->ModifyStyle(0, gui::TVS_CHECKBOXES | gui::TVS_HASBUTTONS | gui::TVS_LINESATROOT);
        tree->setGeometry(0, 0, 300, 300);
        parent.resize(300, 300);
        R = Insert(L"Root", gui::TVI_ROOT);
        A = Insert(L"Alpha", R);
        A1 = Insert(L"Alpha one", A);
        A2 = Insert(L"Alpha two", A);
        B = Insert(L"Beta", R);
        B1 = Insert(L"Beta one", B);
        C = Insert(L"Gamma", R);
        QObject::connect(tree, &gui::CTreeCtrl::Notify, [this](const gui::NMHDR* header) {
            if (header->code == gui::TVN_SELCHANGEDW)
                selections.push_back(*reinterpret_cast<const gui::NMTREEVIEW*>(header));
            else if (header->code == CKXTreeCtrl::TVN_CHECKCHANGE)
                checks.push_back(*reinterpret_cast<const CKXTreeCtrl::NMTVCHECKCHANGE*>(header));
        });
        parent.show();
        testsupport::ProcessEvents();
    }

    HTREEITEM Insert(const wchar_t* text, HTREEITEM under)
    {
        HTREEITEM item = tree->InsertItem(text, under);
        tree->SetItemData(item, ++nextData);
        return item;
    }
    void ExpandAll() { tree->ExpandBranch(R, true); }
    void Paint() { tree->grab(); }
    void ResetNotes()
    {
        selections.clear();
        checks.clear();
    }
    // A point on the item's label, and one on its check box.
    gui::POINT OnLabel(HTREEITEM item)
    {
        gui::RECT r;
        EXPECT_TRUE(tree->GetItemRect(item, r, true));
        return gui::POINT{r.left + 3, (r.top + r.bottom) / 2};
    }
    gui::POINT OnCheckBox(HTREEITEM item)
    {
        gui::RECT r;
        EXPECT_TRUE(tree->GetItemRect(item, r, false));
        for (int x = 0; x < tree->viewport()->width(); ++x)
        {
            uint32_t hit = 0;
            if (tree->HitTest(gui::POINT{x, (r.top + r.bottom) / 2}, &hit) == item && (hit & gui::TVHT_ONITEMSTATEICON))
                return gui::POINT{x + 2, (r.top + r.bottom) / 2};
        }
        ADD_FAILURE() << "no check box";
        return gui::POINT{};
    }
    void Click(gui::POINT p, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, keys, QPoint(p.x, p.y));
    }
    std::vector<HTREEITEM> Selected()
    {
        std::vector<HTREEITEM> out;
        for (CKXTreeCtrlIterator it(*tree), end; it != end; ++it)
            if (tree->IsItemSelected(*it))
                out.push_back(*it);
        return out;
    }

    testsupport::CGuiApplication gui;
    QWidget parent;
    CKXTreeCtrl* tree;
    HTREEITEM R, A, A1, A2, B, B1, C;
    intptr_t nextData = 0;
    std::vector<gui::NMTREEVIEW> selections;
    std::vector<CKXTreeCtrl::NMTVCHECKCHANGE> checks;
};

class KXTreeCtrlTest : public ::testing::Test, public CSampleTree
{
};

TEST_F(KXTreeCtrlTest, ChecksCopyToTheSubtreeAndRippleUpAtTheNextPaint)
{
    tree->SetStyleFlags(CKXTreeCtrl::kPropagateChecks | CKXTreeCtrl::kNotifyChecks);
    ASSERT_TRUE(tree->SetCheck(R, true));
    for (HTREEITEM item : {R, A, A1, A2, B, B1, C})
        EXPECT_TRUE(tree->IsChecked(item));
    // Only the direct change is told without the 0x04 flag.
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].hItem, R);
    EXPECT_EQ(checks[0].checked, 1);

    tree->SetCheck(A1, false);
    EXPECT_TRUE(tree->IsChecked(A));
    Paint();
    EXPECT_FALSE(tree->IsChecked(A));
    EXPECT_FALSE(tree->IsChecked(R));
    EXPECT_TRUE(tree->GetPendingParents().empty());
    // Checking the last unchecked child checks its parent, and so on up.
    tree->SetCheck(A1, true);
    Paint();
    EXPECT_TRUE(tree->IsChecked(A));
    EXPECT_TRUE(tree->IsChecked(R));

    // With 0x80 a parent is only ever unchecked by its children.
    tree->SetStyleFlags(CKXTreeCtrl::kPropagateChecks | CKXTreeCtrl::kNoAutoParentCheck);
    tree->SetCheck(A1, false);
    Paint();
    EXPECT_FALSE(tree->IsChecked(A));
    tree->SetCheck(A1, true);
    Paint();
    EXPECT_FALSE(tree->IsChecked(A));
    EXPECT_FALSE(tree->IsChecked(R));

    // With 0x06 propagated changes are told as well.
    ResetNotes();
    tree->SetStyleFlags(CKXTreeCtrl::kPropagateChecks | CKXTreeCtrl::kNotifyChecks | CKXTreeCtrl::kNotifyPropagated);
    tree->SetCheck(B, false);
    Paint();
    std::vector<HTREEITEM> told;
    for (const auto& note : checks)
        told.push_back(note.hItem);
    EXPECT_EQ(told, (std::vector<HTREEITEM>{B1, B}));
}

TEST_F(KXTreeCtrlTest, MultiSelectionClicksAndCheckBoxes)
{
    tree->SetStyleFlags(0x0B);
    ExpandAll();
    Click(OnLabel(A1));
    Click(OnLabel(B1), Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{A1, B1}));
    EXPECT_EQ(tree->GetSelectionList(), (std::list<HTREEITEM>{B1, A1}));

    // A check box of a selected item checks every selected item.
    ResetNotes();
    Click(OnCheckBox(A1));
    EXPECT_TRUE(tree->IsChecked(A1));
    EXPECT_TRUE(tree->IsChecked(B1));
    EXPECT_EQ(checks.size(), 2u);
    // One of an unselected item changes that item alone.
    Click(OnCheckBox(C));
    EXPECT_TRUE(tree->IsChecked(C));
    EXPECT_FALSE(tree->IsChecked(A2));
    EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{A1, B1}));

    // Ctrl-click on a selected item deselects it with one notice.
    ResetNotes();
    Click(OnLabel(A1), Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{B1}));
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].itemOld.hItem, A1);
    EXPECT_EQ(selections[0].itemOld.lParam, tree->GetItemData(A1));
    EXPECT_EQ(selections[0].itemOld.mask, 0x1Cu);
    EXPECT_EQ(selections[0].itemNew.hItem, nullptr);
    EXPECT_EQ(selections[0].itemNew.lParam, 0);

    // Space toggles the checks of the whole selection from its front item.
    Click(OnLabel(A2), Qt::ControlModifier);
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_TRUE(tree->IsChecked(A2));
    EXPECT_TRUE(tree->IsChecked(B1));
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_FALSE(tree->IsChecked(A2));
    EXPECT_FALSE(tree->IsChecked(B1));
    EXPECT_TRUE(tree->IsChecked(A1));
    EXPECT_FALSE(testsupport::GrabToPng(parent, "ui_kx_tree").empty());

    // Single selection leaves only the caret selected.
    tree->SetStyleFlags(0x03);
    EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{A2}));
}

TEST_F(KXTreeCtrlTest, ShiftClickAboveTheAnchorSelectsUpToIt)
{
    tree->SetStyleFlags(0x0B);
    ExpandAll();
    Click(OnLabel(B1));
    ResetNotes();
    Click(OnLabel(A1), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{A1, A2, B, B1}));
    EXPECT_EQ(tree->GetSelectedItem(), A1);
    EXPECT_EQ(tree->GetSelectionList().front(), A1);
    // The anchor stays for a Shift range without Ctrl.
    EXPECT_EQ(tree->GetAnchorItem(), B1);
    // B1's own selection was cleared first (told as deselected); then each
    // item of the range is told as selected.
    std::vector<HTREEITEM> told;
    for (const auto& note : selections)
        if (note.itemNew.hItem)
            told.push_back(note.itemNew.hItem);
    EXPECT_EQ(told, (std::vector<HTREEITEM>{A2, B, B1, A1}));

    // Shift with the arrow key extends from the same anchor.
    QTest::keyClick(tree, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(tree->GetSelectedItem(), A2);
    EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{A2, B, B1}));
    // A plain arrow moves the selection and the anchor.
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{B}));
    EXPECT_EQ(tree->GetAnchorItem(), B);
}

TEST_F(KXTreeCtrlTest, CollapsingMovesTheSelectionToTheBranchAndRightClickClearsIt)
{
    tree->SetStyleFlags(0x0B);
    ExpandAll();
    Click(OnLabel(A1));
    Click(OnLabel(A2), Qt::ControlModifier);
    ASSERT_TRUE(tree->Expand(A, gui::TVE_COLLAPSE));
    EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{A}));
    EXPECT_EQ(tree->GetSelectionList(), (std::list<HTREEITEM>{A}));
    EXPECT_EQ(tree->GetSelectedItem(), A);

    Click(OnLabel(B), Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{A, B}));
    // On a selected item the selection stays.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(OnLabel(B).x, OnLabel(B).y));
    EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{A, B}));
    // On another item it is cleared before any menu opens.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(OnLabel(C).x, OnLabel(C).y));
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(tree->GetSelectionList().empty());
    EXPECT_EQ(tree->GetAnchorItem(), C);
}

TEST_F(KXTreeCtrlTest, ReadOnlyChecksIgnoreSpaceAndSelectOnTheCheckBox)
{
    tree->SetStyleFlags(0x4B);
    ExpandAll();
    Click(OnCheckBox(A1));
    EXPECT_FALSE(tree->IsChecked(A1));
    EXPECT_EQ(Selected(), (std::vector<HTREEITEM>{A1}));
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_FALSE(tree->IsChecked(A1));
    // The program may still check them.
    EXPECT_TRUE(tree->SetCheck(A1, true));
    EXPECT_TRUE(tree->IsChecked(A1));

    // Without any of the 0x4B flags the control's own handling runs.
    tree->SetStyleFlags(0);
    Click(OnCheckBox(A2));
    EXPECT_TRUE(tree->IsChecked(A2));
}

TEST_F(KXTreeCtrlTest, DeletedItemsLeaveTheSelectionAnchorAndHotItem)
{
    tree->SetStyleFlags(0x0B);
    tree->ModifyStyle(0, gui::TVS_TRACKSELECT);
    ExpandAll();
    Click(OnLabel(A1));
    Click(OnLabel(A2), Qt::ControlModifier);
    Click(OnLabel(C), Qt::ControlModifier);
    const gui::POINT over = OnLabel(A2);
    QTest::mouseMove(tree->viewport(), QPoint(over.x, over.y));
    ASSERT_EQ(tree->GetHotItem(), A2);
    tree->SetItemTextColour(A1, gui::RGB(255, 0, 0));
    tree->SetCheck(A1, false);
    ASSERT_EQ(tree->GetAnchorItem(), C);
    Click(OnLabel(A2), Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(tree->GetAnchorItem(), A2);

    ASSERT_TRUE(tree->DeleteItem(A));
    for (HTREEITEM item : tree->GetSelectionList())
        EXPECT_TRUE(item != A && item != A1 && item != A2);
    EXPECT_EQ(tree->GetAnchorItem(), nullptr);
    EXPECT_EQ(tree->GetHotItem(), nullptr);
    EXPECT_FALSE(tree->HasItemProperties(A1));
    EXPECT_TRUE(tree->GetPendingParents().empty());
    Paint();
}

TEST_F(KXTreeCtrlTest, ArchiveRoundTripAndMalformedArchives)
{
    tree->Expand(R, gui::TVE_EXPAND);
    tree->Expand(B, gui::TVE_EXPAND);
    tree->SelectItem(B1, true, true);
    platform::MemoryStream stream;
    {
        platform::Archive out(stream, platform::Archive::Mode::store);
        ASSERT_TRUE(tree->SerializeState(out));
    }
    // 1, root expanded; 3 children: A 0, B expanded with 1 child selected, C 0.
    const std::vector<int32_t> expected{1, 0x20, 3, 0, 0x20, 1, 0x2, 0};
    ASSERT_EQ(stream.Bytes().size(), expected.size() * 4);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        int32_t value;
        std::memcpy(&value, stream.Bytes().data() + i * 4, 4);
        EXPECT_EQ(value, expected[i]) << i;
    }

    auto load = [&](const std::vector<int32_t>& values, CSampleTree& into) {
        platform::MemoryStream in(values.data(), values.size() * 4);
        platform::Archive archive(in, platform::Archive::Mode::load);
        return into.tree->SerializeState(archive);
    };
    {
        CSampleTree other;
        ASSERT_TRUE(load(expected, other));
        EXPECT_TRUE(other.tree->GetItemState(other.R, gui::TVIS_EXPANDED));
        EXPECT_TRUE(other.tree->GetItemState(other.B, gui::TVIS_EXPANDED));
        EXPECT_FALSE(other.tree->GetItemState(other.A, gui::TVIS_EXPANDED));
        EXPECT_EQ(other.tree->GetSelectedItem(), other.B1);
    }
    struct Case
    {
        const char* what;
        std::vector<int32_t> values;
    };
    for (const Case& c : {Case{"more children than the tree", {1, 0x20, 4, 0, 0, 0, 0}},
                          Case{"a count past the bytes", {1, 0x20, 3, 0}},
                          Case{"cut short in a branch", {1, 0x20, 3, 0, 0x20, 1}},
                          Case{"negative count", {1, 0x20, -1}},
                          Case{"cut after the head", {1}}})
    {
        SCOPED_TRACE(c.what);
        CSampleTree other;
        EXPECT_FALSE(load(c.values, other));
    }
    CSampleTree empty;
    EXPECT_TRUE(load({0}, empty));
}

TEST_F(KXTreeCtrlTest, TheIteratorWalksInPreOrderAndCopiesShareTheirPlace)
{
    const std::vector<HTREEITEM> all(CKXTreeCtrlIterator(*tree), CKXTreeCtrlIterator{});
    EXPECT_EQ(all, (std::vector<HTREEITEM>{R, A, A1, A2, B, B1, C}));
    EXPECT_EQ(*std::find(CKXTreeCtrlIterator(*tree), CKXTreeCtrlIterator{}, B1), B1);
    CKXTreeCtrlIterator first(*tree);
    CKXTreeCtrlIterator copy = first;
    ++copy;
    EXPECT_EQ(first.GetItem(), A);
    gui::CTreeCtrl none;
    EXPECT_EQ(CKXTreeCtrlIterator(none), CKXTreeCtrlIterator{});
    // The depth-first relation enters collapsed branches.
    EXPECT_EQ(tree->GetNextItem(A2, CKXTreeCtrl::kNextDepthFirst), B);
    EXPECT_EQ(tree->GetNextItem(A, CKXTreeCtrl::kNextDepthFirst), A1);
    EXPECT_EQ(tree->GetNextItem(C, CKXTreeCtrl::kNextDepthFirst), nullptr);
}

TEST_F(KXTreeCtrlTest, StructureOperations)
{
    EXPECT_EQ(tree->CountChildren(R), 3);
    EXPECT_EQ(tree->CountChildren(C), 0);
    tree->MoveItemUp(A);
    EXPECT_EQ(tree->GetChildItem(R), A);
    tree->MoveItemDown(A);
    EXPECT_EQ(tree->GetChildItem(R), B);
    EXPECT_EQ(tree->GetNextSiblingItem(B), A);
    tree->MoveItemUp(C);
    EXPECT_EQ(tree->GetNextSiblingItem(A), nullptr);
    EXPECT_EQ(tree->GetNextSiblingItem(B), C);
    tree->MoveItemUp(gui::TVI_ROOT);
    tree->MoveItemDown(nullptr);

    EXPECT_TRUE(tree->ExpandBranch(R, true));
    for (HTREEITEM item : {R, A, B})
        EXPECT_TRUE(tree->GetItemState(item, gui::TVIS_EXPANDED));
    EXPECT_FALSE(tree->ExpandBranch(C, true));
    EXPECT_TRUE(tree->ExpandBranch(R, false));
    EXPECT_FALSE(tree->GetItemState(A, gui::TVIS_EXPANDED));
}

TEST_F(KXTreeCtrlTest, ItemAppearance)
{
    gui::COLORREF colour = 0;
    EXPECT_FALSE(tree->GetItemTextColour(A, colour));
    EXPECT_EQ(colour, gui::GetSysColor(gui::COLOR_BTNTEXT));
    EXPECT_FALSE(tree->GetItemBkColour(A, colour));
    tree->SetItemBkSysColour(A, gui::COLOR_INFOBK);
    EXPECT_TRUE(tree->GetItemBkColour(A, colour));
    EXPECT_EQ(colour, gui::GetSysColor(gui::COLOR_INFOBK));

    EXPECT_FALSE(tree->IsItemItalic(B));
    tree->SetItemItalic(B, true);
    EXPECT_TRUE(tree->IsItemItalic(B));
    platform::LOGFONTW font;
    EXPECT_TRUE(tree->GetItemFont(B, font));
    tree->SetItemBold(C, true);
    EXPECT_TRUE(tree->IsItemBold(C));
    EXPECT_FALSE(tree->HasItemProperties(C));
}

TEST_F(KXTreeCtrlTest, ItemsWithoutPropertiesPaintLikeAPlainTree)
{
    gui::CTreeCtrl plain(&parent);
    plain.setGeometry(0, 0, 300, 300);
    plain.ModifyStyle(0, gui::TVS_CHECKBOXES);
    HTREEITEM r = plain.InsertItem(L"Root");
    HTREEITEM a = plain.InsertItem(L"Alpha", r);
    plain.InsertItem(L"Alpha one", a);
    plain.InsertItem(L"Alpha two", a);
    plain.InsertItem(L"Beta one", plain.InsertItem(L"Beta", r));
    plain.InsertItem(L"Gamma", r);
    plain.Expand(r, gui::TVE_EXPAND);
    tree->Expand(R, gui::TVE_EXPAND);
    tree->hide();
    plain.show();
    const QImage expected = plain.grab().toImage();
    plain.hide();
    tree->show();
    EXPECT_EQ(tree->grab().toImage(), expected);

    // A back colour of its own: the label stands on it, and on the highlight
    // while the item is selected in the focused tree.
    tree->SetItemBkColour(B, gui::RGB(255, 255, 0));
    gui::RECT r2;
    ASSERT_TRUE(tree->GetItemRect(B, r2, true));
    const QImage coloured = tree->grab().toImage();
    EXPECT_EQ(coloured.pixelColor(r2.right - 1, r2.top + 1), QColor(255, 255, 0));
    tree->setFocus();
    tree->SelectItem(B, true, true);
    testsupport::ProcessEvents();
    const gui::COLORREF highlight = gui::GetSysColor(tree->hasFocus() ? gui::COLOR_HIGHLIGHT : gui::COLOR_BTNFACE);
    const QImage selected = tree->grab().toImage();
    EXPECT_EQ(selected.pixelColor(r2.right - 1, r2.top + 1),
              QColor(gui::GetRValue(highlight), gui::GetGValue(highlight), gui::GetBValue(highlight)));
}
}
