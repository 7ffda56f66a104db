// The drag list box: where a dragged line lands, what the owner may refuse,
// the insertion bar that must not stay behind, the selection of a list of
// several, and a drag made with the mouse.

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include "features/macros/DragListBoxEx.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
class RecordingNotify : public CDragListBoxEx::CNotify
{
public:
    bool CanBeginDrag(CDragListBoxEx&) override { return allowBegin; }
    bool OnDrop(CDragListBoxEx&, int line, const std::vector<int>& dragged) override
    {
        drops.push_back({line, dragged});
        return allowDrop;
    }
    void OnDragCancelled(CDragListBoxEx&) override { ++cancelled; }

    bool allowBegin = true;
    bool allowDrop = true;
    std::vector<std::pair<int, std::vector<int>>> drops;
    int cancelled = 0;
};

// The keys a press is made with, as the test says.
class KeyedDragList : public CDragListBoxEx
{
public:
    using CDragListBoxEx::CDragListBoxEx;
    Qt::KeyboardModifiers keys = Qt::NoModifier;

protected:
    Qt::KeyboardModifiers HeldKeys() const override { return keys; }
};

class DragList : public ::testing::Test
{
protected:
    DragList()
    {
        testsupport::EnsureGuiApplication();
        list = std::make_unique<KeyedDragList>(&notify);
        list->resize(160, 200);
        for (const wchar_t* text : {L"One", L"Two", L"Three"})
        {
            const int line = list->AddString(text);
            list->SetItemData(line, 100 + line);
        }
        list->show();
        testsupport::ProcessEvents();
    }
    gui::POINT LinePoint(int line) const
    {
        const QPoint at = list->viewport()->mapToGlobal(list->visualItemRect(list->item(line)).center());
        return {at.x(), at.y()};
    }
    gui::POINT BelowLastLine() const
    {
        const QPoint at = list->viewport()->mapToGlobal(QPoint(20, list->viewport()->height() - 10));
        return {at.x(), at.y()};
    }
    std::vector<std::wstring> Lines() const
    {
        std::vector<std::wstring> lines;
        for (int i = 0; i < list->GetCount(); ++i)
            lines.push_back(list->GetText(i));
        return lines;
    }
    QImage Picture() const { return list->grab().toImage(); }

    RecordingNotify notify;
    std::unique_ptr<KeyedDragList> list;
};

TEST_F(DragList, ADropBelowTheLastLineMovesTheLineToTheEnd)
{
    list->SetCurSel(0);
    ASSERT_TRUE(list->BeginDrag(LinePoint(0)));
    EXPECT_EQ(list->Dragging(BelowLastLine()), gui::DL_MOVECURSOR);
    EXPECT_EQ(list->GetInsertLine(), 3);
    testsupport::ProcessEvents();
    testsupport::GrabToPng(*list, "drag_list_insertion_bar");
    list->Dropped(0, BelowLastLine());
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"Two", L"Three", L"One"}));
    EXPECT_EQ(list->GetItemData(2), 100);
    EXPECT_EQ(list->GetCurSel(), 2);
    ASSERT_EQ(notify.drops.size(), 1u);
    EXPECT_EQ(notify.drops[0], (std::pair<int, std::vector<int>>{3, {0}}));

    // Up: the last line before the first.
    ASSERT_TRUE(list->BeginDrag(LinePoint(2)));
    list->Dragging(LinePoint(0));
    list->Dropped(2, LinePoint(0));
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"One", L"Two", L"Three"}));
    EXPECT_EQ(list->GetItemData(0), 100);
}

TEST_F(DragList, ARefusedDropOrDragLeavesTheListAndNoBar)
{
    const QImage before = Picture();
    notify.allowDrop = false;
    ASSERT_TRUE(list->BeginDrag(LinePoint(0)));
    list->Dragging(LinePoint(2));
    EXPECT_EQ(list->GetInsertLine(), 2);
    testsupport::ProcessEvents();
    EXPECT_NE(Picture(), before);
    list->Dropped(0, LinePoint(2));
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"One", L"Two", L"Three"}));
    EXPECT_EQ(list->GetInsertLine(), -1);
    EXPECT_FALSE(list->IsDragging());
    testsupport::ProcessEvents();
    EXPECT_EQ(Picture(), before);

    // Cancelled: the bar goes too, and the owner hears of it.
    ASSERT_TRUE(list->BeginDrag(LinePoint(1)));
    list->Dragging(LinePoint(0));
    list->CancelDrag(LinePoint(0));
    EXPECT_EQ(list->GetInsertLine(), -1);
    EXPECT_EQ(notify.cancelled, 1);
    testsupport::ProcessEvents();
    EXPECT_EQ(Picture(), before);

    // A drop without a drag before it does nothing.
    list->Dropped(0, LinePoint(2));
    EXPECT_EQ(notify.drops.size(), 1u);
    notify.allowBegin = false;
    EXPECT_FALSE(list->BeginDrag(LinePoint(0)));
}

TEST_F(DragList, AListOfSeveralDragsOnlyASingleSelectedLine)
{
    list->SetStyle(gui::LBS_EXTENDEDSEL);
    list->SetSel(0, true);
    list->SetSel(2, true);
    // A press on an unselected line without Ctrl selects only that line.
    EXPECT_TRUE(list->BeginDrag(LinePoint(1)));
    EXPECT_EQ(list->GetSelCount(), 1);
    EXPECT_TRUE(list->GetSel(1));
    list->Dragging(BelowLastLine());
    list->Dropped(1, BelowLastLine());
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"One", L"Three", L"Two"}));
    EXPECT_EQ(notify.drops.back().second, (std::vector<int>{1}));

    // Two lines selected by Shift: no drag.
    list->clearSelection();
    list->SetSel(0, true);
    list->SetCaretIndex(0);
    list->keys = Qt::ShiftModifier;
    EXPECT_FALSE(list->BeginDrag(LinePoint(1)));
    EXPECT_EQ(list->GetSelCount(), 2);
    // Ctrl on a selected line toggles it off: none selected, no drag.
    list->keys = Qt::ControlModifier;
    list->clearSelection();
    list->SetSel(2, true);
    EXPECT_FALSE(list->BeginDrag(LinePoint(2)));
    EXPECT_EQ(list->GetSelCount(), 0);
    // Pressing the one selected line drags it as it is.
    list->keys = Qt::NoModifier;
    list->SetSel(0, true);
    EXPECT_TRUE(list->BeginDrag(LinePoint(0)));
    EXPECT_EQ(list->GetSelCount(), 1);
}

TEST_F(DragList, TheMouseDragsALine)
{
    const QPoint from = list->visualItemRect(list->item(0)).center();
    const QPoint to = list->visualItemRect(list->item(2)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(list->viewport(), from + QPoint(0, 8));
    QTest::mouseMove(list->viewport(), to);
    EXPECT_TRUE(list->IsDragging());
    EXPECT_EQ(list->GetInsertLine(), 2);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"Two", L"One", L"Three"}));
    EXPECT_EQ(list->GetInsertLine(), -1);

    // A click without a move drags nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(Lines(), (std::vector<std::wstring>{L"Two", L"One", L"Three"}));
    EXPECT_EQ(notify.cancelled, 1);
}
}
