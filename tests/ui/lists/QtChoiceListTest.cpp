#include "ui/lists/QtChoiceList.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>

#include <gtest/gtest.h>

#include "tests/support/gui/GuiTest.h"

TEST(QtChoiceList, ComboAndListBoxKeepTextsValuesAndSelection)
{
    testsupport::EnsureGuiApplication();
    const int first = 1;
    const int second = 2;

    QComboBox comboBox;
    CComboChoiceList combo(comboBox);
    EXPECT_EQ(combo.AddString(L"B", &second), 0);
    EXPECT_EQ(combo.InsertString(0, L"A", &first), 0);
    EXPECT_EQ(combo.InsertString(combo.GetCount(), L"C", nullptr), 2);
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.GetText(0), L"A");
    EXPECT_EQ(combo.GetItemData(1), &second);
    EXPECT_EQ(combo.GetItemData(2), nullptr);
    EXPECT_EQ(combo.GetItemData(3), nullptr);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);

    QListWidget listWidget;
    CListBoxChoiceList list(listWidget);
    list.AddString(L"one", &first);
    list.AddString(L"two", &second);
    EXPECT_FALSE(list.HasExtendedSelection());
    list.SetCurSel(1);
    EXPECT_EQ(list.GetCurSel(), 1);
    listWidget.setSelectionMode(QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(list.HasExtendedSelection());
    list.SetSel(0, true);
    EXPECT_TRUE(list.GetSel(0));
    EXPECT_EQ(list.GetItemData(0), &first);
    EXPECT_EQ(list.GetTextWidth(L"two"), QFontMetrics(listWidget.font()).horizontalAdvance(QStringLiteral("two")));
    list.SetHorizontalExtent(90);
    EXPECT_EQ(list.GetHorizontalExtent(), 90);
}
