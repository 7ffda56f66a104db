#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include "tests/support/FakeInstrumentProperties.h"
#include "tests/support/ScopedUserSymbols.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/lists/ComboListUtilities.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/edits/PriceEdit.h"
#include "ui/edits/PriceFieldCheck.h"
#include "ui/edits/TreasuryEditWnd.h"

namespace price_edit_and_combos_test
{

class PriceEditAndCombosTest : public testing::Test
{
protected:
    void SetUp() override { testsupport::EnsureGuiApplication(); }
};

TEST_F(PriceEditAndCombosTest, PriceEditsByDisplayKind)
{
    // Numbers with ',' and currencies with '.': the price edit shows currency.
    testsupport::ScopedUserSymbols symbols{{L',', L' ', "\3"}, {L'.', L',', "\3"}, false};
    testsupport::FakeInstrumentProperties properties;
    properties.record->PriceDisplayFormat = {1, 3};
    properties.record->FirstPriceBounds[0] = InstrumentProperties::CPrice(90);
    properties.record->FirstPriceBounds[1] = InstrumentProperties::CPrice(110);

    properties.record->PriceDisplayKind = 0;
    auto decimal = CreatePriceEditForLocator(properties, CInstLocator(42, 0, 0, 0, 0));
    EXPECT_EQ(properties.asked, CInstLocator(42, 0, 0, 0, 0));
    auto* decimalEdit = dynamic_cast<CDoubleEditWnd*>(decimal.get());
    ASSERT_NE(decimalEdit, nullptr);
    EXPECT_EQ(decimalEdit->GetNumEdit().GetDecimalSeparator(), L'.');
    EXPECT_DOUBLE_EQ(decimalEdit->GetNumEdit().GetMinimum(), -9.22e14);
    ASSERT_TRUE(decimalEdit->GetNumEdit().SetValue(2.5));
    EXPECT_EQ(decimalEdit->GetText(), L"2.5");
    ASSERT_TRUE(decimalEdit->GetNumEdit().SetValue(1.23456));
    EXPECT_EQ(decimalEdit->GetText(), L"1.235");

    properties.record->PriceDisplayKind = 1;
    auto treasury = CreatePriceEdit(*properties.record);
    auto* treasuryEdit = dynamic_cast<CTreasuryEditWnd*>(treasury.get());
    ASSERT_NE(treasuryEdit, nullptr);
    EXPECT_DOUBLE_EQ(treasuryEdit->GetNumEdit().GetMinimum(), 90);
    EXPECT_DOUBLE_EQ(treasuryEdit->GetNumEdit().GetMaximum(), 110);
    EXPECT_FALSE(treasuryEdit->GetNumEdit().SetValue(111));
    ASSERT_TRUE(treasuryEdit->GetNumEdit().SetValue(99.5));
    EXPECT_EQ(treasuryEdit->GetText(), L"99-16");

    // The check of the field reads the window's text and the edit's value.
    properties.record->PriceStepping = CPriceStepping(0.5);
    const PriceFieldCheck check(properties.Held(), CInstLocator(42, 0, 0, 0, 0), PriceFieldCheck::OrderPrice);
    EXPECT_TRUE(check.IsValid(*treasuryEdit, treasuryEdit->GetNumEdit()));
    // An emptied treasury field is refused (0 is out of its range); an
    // emptied decimal field stays empty and fails the check.
    treasuryEdit->SetText(L"");
    EXPECT_EQ(treasuryEdit->GetText(), L"99-16");
    ASSERT_TRUE(decimalEdit->GetNumEdit().SetValue(100));
    EXPECT_TRUE(check.IsValid(*decimalEdit, decimalEdit->GetNumEdit()));
    decimalEdit->SetText(L"");
    EXPECT_FALSE(check.IsValid(*decimalEdit, decimalEdit->GetNumEdit()));

    properties.record->PriceDisplayKind = 2;
    EXPECT_EQ(CreatePriceEdit(*properties.record), nullptr);
}

std::vector<std::wstring> Items(const QComboBox& combo)
{
    std::vector<std::wstring> items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.itemText(i).toStdWString());
    return items;
}

TEST_F(PriceEditAndCombosTest, AccountCombosLeadWithNone)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("left over"));
    EXPECT_FALSE(FillAccountCombo(combo, CAccountId(7), nullptr));
    EXPECT_EQ(Items(combo), std::vector<std::wstring>{L"<None>"});
    EXPECT_EQ(combo.currentIndex(), 0);

    const TrAcc::CAccountSet accounts{{CAccountId(20), L"Hedge"}, {CAccountId(10), L"Main"}};
    EXPECT_TRUE(FillAccountCombo(combo, CAccountId(99), &accounts));
    EXPECT_EQ(Items(combo), (std::vector<std::wstring>{L"<None>", L"Main", L"Hedge"}));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.itemData(0).toInt(), 0);

    EXPECT_TRUE(FillAccountCombo(combo, CAccountId(20), &accounts));
    EXPECT_EQ(combo.currentText().toStdWString(), L"Hedge");
    EXPECT_EQ(combo.currentData().toInt(), 20);

    // Without reset the entries go after what the combo held.
    EXPECT_TRUE(FillComboWithIds(combo, 5, {{L"Five", 5}}, false));
    EXPECT_EQ(Items(combo), (std::vector<std::wstring>{L"<None>", L"<None>", L"Main", L"Hedge", L"Five"}));
    EXPECT_EQ(combo.currentText().toStdWString(), L"Five");
}

TEST_F(PriceEditAndCombosTest, ListBoxSelectionsByStyle)
{
    QListWidget list;
    for (int i = 0; i < 7; ++i)
        list.addItem(QString::number(i));

    list.setSelectionMode(QAbstractItemView::SingleSelection);
    std::vector<int> indexes;
    EXPECT_EQ(GetListBoxSelectedCount(list), 0);
    EXPECT_FALSE(GetListBoxSelection(list, indexes));
    indexes = {4};
    EXPECT_TRUE(GetListBoxSelection(list, indexes)); // what the list held counts
    EXPECT_EQ(indexes, std::vector<int>{4});
    EXPECT_FALSE(SelectListBoxItem(list, 7));
    EXPECT_TRUE(SelectListBoxItem(list, 3));
    EXPECT_EQ(GetListBoxSelectedCount(list), 1);
    indexes.clear();
    EXPECT_TRUE(GetListBoxSelection(list, indexes));
    EXPECT_EQ(indexes, std::vector<int>{3});

    for (const auto mode : {QAbstractItemView::MultiSelection, QAbstractItemView::ExtendedSelection})
    {
        list.setSelectionMode(mode);
        list.clearSelection();
        EXPECT_TRUE(SelectListBoxItem(list, 5));
        EXPECT_TRUE(SelectListBoxItem(list, 2));
        EXPECT_EQ(GetListBoxSelectedCount(list), 2);
        indexes = {0};
        EXPECT_TRUE(GetListBoxSelection(list, indexes));
        EXPECT_EQ(indexes, (std::vector<int>{0, 2, 5}));
        EXPECT_TRUE(SelectListBoxItem(list, -1));
        EXPECT_EQ(GetListBoxSelectedCount(list), 7);
    }

    list.setSelectionMode(QAbstractItemView::NoSelection);
    EXPECT_FALSE(SelectListBoxItem(list, 1));
    EXPECT_EQ(GetListBoxSelectedCount(list), 0);
    indexes.clear();
    EXPECT_FALSE(GetListBoxSelection(list, indexes));
}
}
