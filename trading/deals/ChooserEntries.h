#pragma once
// The entries of the company and trader choosers before they go into their
// combo box: texts ordered without regard to case (a text that begins
// another comes first; equal texts keep the order they were met in), each
// with its item data.

#include <cstdint>
#include <cwctype>
#include <map>
#include <string>

#include "platform/gui/ComboBox.h"

namespace DealChoosers
{
struct CLessIgnoringCase
{
    bool operator()(const std::wstring& left, const std::wstring& right) const noexcept
    {
        const size_t common = std::min(left.size(), right.size());
        for (size_t index = 0; index < common; ++index)
        {
            const wint_t a = std::towlower(static_cast<wint_t>(left[index]));
            const wint_t b = std::towlower(static_cast<wint_t>(right[index]));
            if (a != b)
                return a < b;
        }
        return left.size() < right.size();
    }
};

using CEntries = std::multimap<std::wstring, int32_t, CLessIgnoringCase>;

// Appends the special entries, then the others, selecting each entry of the
// wanted id as it is added; the first entry when none was.
inline void AddEntries(gui::CComboBox& combo, const CEntries& special, const CEntries& others, int32_t wantedId)
{
    int selected = -1;
    for (const CEntries* entries : {&special, &others})
        for (const auto& [text, id] : *entries)
        {
            const int index = combo.AddString(text);
            combo.SetItemData(index, id);
            if (id == wantedId)
                selected = index;
        }
    combo.SetCurSel(selected >= 0 ? selected : (combo.GetCount() > 0 ? 0 : -1));
}

inline int32_t SelectedId(const gui::CComboBox& combo)
{
    const int selected = combo.GetCurSel();
    return selected < 0 ? 0 : static_cast<int32_t>(combo.GetItemData(selected));
}
}
