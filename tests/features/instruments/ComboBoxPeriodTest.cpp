// Period list filling: which entries a sequence gives from an item on, with
// and without tenors first, and which entry ends up selected.

#include "features/instruments/ComboBoxPeriod.h"

#include "platform/gui/ComboBox.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace comboperiodtest
{
// Items 11 "Jan" to 15 "May" at positions 1 to 5. Jan names tenor 1 "Front"
// = Feb and tenor 2 "Second" = Mar; tenor 3 "Gone" names an item the
// sequence does not hold.
std::unique_ptr<CSequence> MakeMonths()
{
    auto sequence = std::make_unique<CSequenceUserDefined>(7, L"Months");
    const wchar_t* names[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May"};
    for (uint32_t index = 0; index < 5; ++index)
    {
        auto item = std::make_unique<CSequenceItem>(11 + index, names[index]);
        item->SetPosition(index + 1);
        if (index == 0)
        {
            item->GetTenors().Insert(2, 13);
            item->GetTenors().Insert(1, 12);
            item->GetTenors().Insert(3, 99);
        }
        EXPECT_TRUE(sequence->GetItems().Add(item));
    }
    sequence->GetTenors().Add(1, L"Front");
    sequence->GetTenors().Add(2, L"Second");
    sequence->GetTenors().Add(3, L"Gone");
    return sequence;
}

std::vector<std::wstring> Texts(const gui::CComboBox& combo)
{
    std::vector<std::wstring> texts;
    for (int index = 0; index < combo.GetCount(); ++index)
        texts.push_back(combo.GetLBText(index));
    return texts;
}

// Records what the filling asks of an adapter.
struct RecordingAdapter : ComboBoxPeriod::CFillAdapter
{
    int AddTenorItem(const CSequenceItem& item, const std::wstring& name, uint32_t tenorId, bool selected) override
    {
        calls.push_back(L"tenor " + name + L" " + std::to_wstring(tenorId) + L"=" + item.GetName());
        return Add(selected);
    }
    int AddItem(const CSequenceItem&, const std::wstring& name, bool selected) override
    {
        calls.push_back(L"item " + name);
        return Add(selected);
    }
    void InitStorage(int count, uint32_t bytes) override
    {
        calls.push_back(L"reserve " + std::to_wstring(count) + L"x" + std::to_wstring(bytes));
    }
    int GetCurSel() const override { return current; }
    int GetCount() const override { return count; }
    void SetCurSel(int index) override { current = index; }
    int Add(bool selected)
    {
        if (selected)
            current = count;
        return count++;
    }
    std::vector<std::wstring> calls;
    int count = 0;
    int current = -1;
};
}

using namespace comboperiodtest;

TEST(ComboBoxPeriod, TenorsComeFirstInListOrderAndTakeTheSelection)
{
    const auto months = MakeMonths();
    const CSequenceItemContainer& items = months->GetItems();
    RecordingAdapter adapter;
    // Feb is the selected item; the tenor naming it is selected in its place.
    EXPECT_EQ(ComboBoxPeriod::Fill(adapter, *months, *items.FindItem(11), items.FindItem(12),
                                   ComboBoxPeriod::kWithTenors),
              0);
    EXPECT_EQ(adapter.calls, (std::vector<std::wstring>{L"reserve 8x28", L"tenor Front 1=Feb", L"tenor Second 2=Mar",
                                                        L"item Jan", L"item Feb", L"item Mar", L"item Apr",
                                                        L"item May"}));
    EXPECT_EQ(adapter.current, 0);

    // Without the flag only the items, the selected one selected.
    RecordingAdapter plain;
    EXPECT_EQ(ComboBoxPeriod::Fill(plain, *months, *items.FindItem(12), items.FindItem(14), 0), 2);
    EXPECT_EQ(plain.calls, (std::vector<std::wstring>{L"reserve 5x28", L"item Feb", L"item Mar", L"item Apr",
                                                      L"item May"}));
}

TEST(ComboBoxPeriod, DefaultAdapterFillsACombo)
{
    testsupport::EnsureGuiApplication();
    const auto months = MakeMonths();
    const CSequenceItemContainer& items = months->GetItems();
    gui::CComboBox combo;

    // A current item earlier than the first item starts the list there.
    ComboBoxPeriod::CDefaultFillAdapter adapter(combo);
    EXPECT_EQ(ComboBoxPeriod::FillFrom(adapter, *months, *items.FindItem(13), items.FindItem(12), 0), 0);
    EXPECT_EQ(Texts(combo), (std::vector<std::wstring>{L"Feb", L"Mar", L"Apr", L"May"}));
    EXPECT_EQ(ComboBoxPeriod::GetSelectedItemId(combo), 12u);

    // A current item after the first keeps the first and selects the current.
    combo.ResetContent();
    EXPECT_EQ(ComboBoxPeriod::FillFrom(adapter, *months, *items.FindItem(13), items.FindItem(15), 0), 2);
    EXPECT_EQ(ComboBoxPeriod::GetSelectedItemId(combo), 15u);
    // Without a current item the first is selected.
    combo.ResetContent();
    EXPECT_EQ(ComboBoxPeriod::FillFrom(adapter, *months, *items.FindItem(13), nullptr, 0), 0);
    EXPECT_EQ(ComboBoxPeriod::GetSelectedItemId(combo), 13u);

    // The last item gives a one-entry list with that entry selected.
    combo.ResetContent();
    EXPECT_EQ(ComboBoxPeriod::FillFromItem(adapter, *months, *items.FindItem(15), ComboBoxPeriod::kWithTenors), 0);
    EXPECT_EQ(Texts(combo), (std::vector<std::wstring>{L"May"}));
    EXPECT_EQ(ComboBoxPeriod::GetItemIdAt(combo, 0), 15u);

    // Tenor entries carry the item they name; nothing selected reads 0.
    combo.ResetContent();
    ComboBoxPeriod::FillFromItem(adapter, *months, *items.FindItem(11), ComboBoxPeriod::kWithTenors);
    EXPECT_EQ(Texts(combo).front(), L"Front");
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(ComboBoxPeriod::GetItemIdAt(combo, 0), 12u);
    combo.SetCurSel(-1);
    EXPECT_EQ(ComboBoxPeriod::GetSelectedItemId(combo), 0u);
    EXPECT_EQ(ComboBoxPeriod::GetItemIdAt(combo, 99), 0u);
}
