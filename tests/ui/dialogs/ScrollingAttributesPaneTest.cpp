#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/gui/Dialog.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/edits/IntEditWnd.h"
#include "ui/dialogs/ScrollingAttributesPane.h"

namespace scrolling_attributes_pane_test
{
class ScrollingAttributesPaneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        hostWindow = std::make_unique<QWidget>();
        hostWindow->resize(400, 400);
    }
    // A pane of the given size in the host.
    CScrollingAttributesPane& Make(int width, int height)
    {
        pane = new CScrollingAttributesPane;
        EXPECT_TRUE(pane->Create(gui::RECT{10, 10, 10 + width, 10 + height}, hostWindow.get(), true));
        return *pane;
    }
    // n rows of multi-line edits h pixels high, keyed 100, 101, ...
    void AddRows(int n, int h)
    {
        for (int i = 0; i < n; ++i)
        {
            texts.push_back(std::make_unique<std::wstring>(L"row " + std::to_wstring(i)));
            ASSERT_NE(pane->AddMultiLineEdit(L"Row " + std::to_wstring(i), texts.back().get(), h), nullptr);
            pane->AppendKey(100 + i);
        }
        pane->Layout(true);
    }

    std::unique_ptr<QWidget> hostWindow;
    CScrollingAttributesPane* pane = nullptr;
    std::vector<std::unique_ptr<std::wstring>> texts;
};

TEST_F(ScrollingAttributesPaneTest, ShortContentShrinksThePaneAndLongContentScrolls)
{
    Make(300, 200);
    pane->Layout(true);
    EXPECT_EQ(pane->GetContentHeight(), 4); // no rows
    EXPECT_EQ(pane->height(), 4);

    AddRows(2, 56); // 2 + 2 * (56 + 2) + 2
    EXPECT_EQ(pane->GetContentHeight(), 120);
    EXPECT_EQ(pane->height(), 120);
    EXPECT_FALSE(pane->IsScrollBarShown());

    pane->RemoveAll();
    texts.clear();
    AddRows(4, 97); // 2 + 4 * (97 + 2) + 2
    EXPECT_EQ(pane->GetContentHeight(), 400);
    EXPECT_EQ(pane->height(), 200);
    EXPECT_TRUE(pane->IsScrollBarShown());
    int minimum = -1, maximum = -1, page = -1;
    pane->GetScrollInfo(minimum, maximum, page);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 400);
    EXPECT_EQ(page, 196);

    // Scrolling moves the rows; the end is the range less the page.
    QWidget* first = pane->GetRow(0)->GetControl();
    const int top = first->y();
    pane->ScrollTo(1000);
    EXPECT_EQ(pane->GetScrollPosition(), 204);
    EXPECT_EQ(first->y(), top - 204);
    EXPECT_FALSE(testsupport::GrabToPng(*hostWindow, "attributes_pane_scrolled").empty());
}

TEST_F(ScrollingAttributesPaneTest, LabelsTakeAQuarterToAHalfOfTheWidthAndSitAtTheRowBottom)
{
    Make(300, 390);
    std::wstring a = L"a", b = L"b";
    ASSERT_NE(pane->AddStringEdit(L"A", &a), nullptr);
    pane->Layout(true);
    EXPECT_EQ(pane->GetLabelWidth(), 75);
    EXPECT_EQ(pane->GetRow(0)->GetLabelRect().right, 74);
    EXPECT_EQ(pane->GetRow(0)->GetControl()->x(), 76);
    EXPECT_EQ(pane->GetRow(0)->GetControl()->width(), 300 - 75 - 3);

    const std::wstring longLabel = L"A label far too long to stand on one line of the label column";
    ASSERT_NE(pane->AddStringEdit(longLabel, &b), nullptr);
    pane->Layout(true);
    EXPECT_EQ(pane->GetLabelWidth(), 150);
    const gui::RECT label = pane->GetRow(1)->GetLabelRect();
    QWidget* control = pane->GetRow(1)->GetControl();
    const int line = QFontMetrics(pane->font()).height();
    EXPECT_GE(label.Height(), 2 * line); // wrapped
    EXPECT_EQ(control->y() + control->height(), label.bottom);
    EXPECT_FALSE(testsupport::GrabToPng(*pane, "attributes_pane_labels").empty());
}

TEST_F(ScrollingAttributesPaneTest, RowsBindValuesThroughTheirValidators)
{
    Make(320, 390);
    std::wstring text = L"Text";
    double number = 12.5;
    int32_t count = 7;
    CSystemTime date(2024, 3, 0, 5, 0, 0, 0, 0);
    std::wstring choice = L"second";
    bool flag = true;
    ASSERT_NE(pane->AddStringEdit(L"Name", &text), nullptr);
    ASSERT_NE(pane->AddDoubleEdit(L"Price", &number), nullptr);
    ASSERT_NE(pane->AddIntEdit(L"Count", &count, 1, 10), nullptr);
    ASSERT_NE(pane->AddDateTime(L"Date", &date), nullptr);
    ASSERT_NE(pane->AddStringCombo(L"Choice", L" first ; second;third ", &choice, L";", 24), nullptr);
    ASSERT_NE(pane->AddCheckBox(L"Flag", &flag), nullptr);
    for (int key = 1; key <= 6; ++key)
        pane->AppendKey(key);
    pane->Layout(true);

    // Refused values add no row.
    double tooLarge = 1e15;
    int32_t tooSmall = 0;
    std::wstring absent = L"fourth";
    EXPECT_EQ(pane->AddDoubleEdit(L"Huge", &tooLarge), nullptr);
    EXPECT_EQ(pane->AddIntEdit(L"Small", &tooSmall, 1, 10), nullptr);
    EXPECT_EQ(pane->AddStringCombo(L"Other", L"first;second", &absent, L";", 24), nullptr);
    EXPECT_EQ(pane->GetRowCount(), 6);

    auto* combo = qobject_cast<QComboBox*>(pane->GetRow(4)->GetControl());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("first"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("second"));
    EXPECT_EQ(pane->GetRow(5)->GetControl()->width(), 32);
    EXPECT_FALSE(testsupport::GrabToPng(*hostWindow, "attributes_pane").empty());

    gui::SetWindowTextOf(pane->GetRow(0)->GetControl(), L"Changed");
    auto& price = static_cast<CDoubleEditWnd&>(*pane->GetRow(1)->GetControl());
    ASSERT_TRUE(price.GetEdit().SetValue(99.25));
    auto& picker = dynamic_cast<gui::CDateTimeCtrl&>(*pane->GetRow(3)->GetControl());
    ASSERT_TRUE(picker.SetTime(CSystemTime(2024, 3, 0, 7, 13, 45, 10, 0)));
    combo->setCurrentIndex(2);
    static_cast<QCheckBox*>(pane->GetRow(5)->GetControl())->setChecked(false);

    EXPECT_TRUE(pane->ReadAttribute(1));
    EXPECT_EQ(text, L"Changed");
    EXPECT_FALSE(pane->ReadAttribute(9));
    pane->ReadAll();
    EXPECT_DOUBLE_EQ(number, 99.25);
    EXPECT_TRUE(date == CSystemTime(2024, 3, 0, 7, 0, 0, 0, 0)); // the time of day is dropped
    EXPECT_EQ(choice, L"third");
    EXPECT_FALSE(flag);

    // Edits become read-only; other controls are disabled.
    pane->EnableAll(false);
    EXPECT_TRUE(static_cast<QLineEdit*>(pane->GetRow(0)->GetControl())->isReadOnly());
    EXPECT_TRUE(pane->GetRow(0)->GetControl()->isEnabled());
    EXPECT_FALSE(pane->GetRow(5)->GetControl()->isEnabled());
    pane->EnableAttribute(6, true);
    EXPECT_TRUE(pane->GetRow(5)->GetControl()->isEnabled());

    // A date picked by the user reaches the owner with the row's key.
    std::vector<int32_t> changed;
    pane->SetAttributeChangeHandler([&](int32_t key) { changed.push_back(key); });
    picker.setFocus();
    picker.setDateTime(picker.dateTime().addDays(1));
    EXPECT_TRUE(changed.empty()); // posted, not sent
    testsupport::ProcessEvents();
    EXPECT_EQ(changed, std::vector<int32_t>{4});
}

TEST_F(ScrollingAttributesPaneTest, TakingTheFocusScrollsARowIntoView)
{
    Make(300, 100);
    AddRows(8, 40);
    hostWindow->show();
    QApplication::setActiveWindow(hostWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(hostWindow.get()));
    QWidget* last = pane->GetRow(7)->GetControl();
    pane->GetRow(6)->GetControl()->setFocus();
    testsupport::ProcessEvents();
    // Row 6 ends at 2 + 7 * 42 - 2; brought to the area's bottom (98).
    EXPECT_EQ(pane->GetScrollPosition(), 2 + 7 * 42 - 2 - 98);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    testsupport::ProcessEvents();
    ASSERT_EQ(QApplication::focusWidget(), last);
    EXPECT_EQ(last->y() + last->height(), 98);

    // Back to the top: the first row's top meets the area's top.
    pane->GetRow(0)->GetControl()->setFocus();
    testsupport::ProcessEvents();
    EXPECT_EQ(pane->GetScrollPosition(), 0);

    // A date row scrolls through its own focus notice.
    CSystemTime date(2024, 3, 0, 5, 0, 0, 0, 0);
    ASSERT_NE(pane->AddDateTime(L"Date", &date), nullptr);
    pane->Layout(true);
    QWidget* picker = pane->GetRow(8)->GetControl();
    EXPECT_EQ(pane->GetFocusNotifyCode(picker), CDateTimeCtrlWithNotify::kSetFocusCode);
    picker->setFocus();
    testsupport::ProcessEvents();
    EXPECT_EQ(picker->y() + picker->height(), 98);
}
}
