#pragma once
// The order book selection pane's instrument search: every instrument of a
// session is one group of its two names (column 0 the first name, column 1
// the second), each tagged with the session, and the instrument's locator as
// its data. A search key is a session and a text; a name matches when it is
// of that session and equal to the text ignoring case.

#include "grid/IndexedDataSearchArray.h"
#include "platform/text/Text.h"
#include "records/InstLocator.h"
#include "session/SessionLocator.h"

#include <functional>
#include <string>
#include <utility>

namespace nsOrderBookInstSelect
{
// Equal texts when compared ignoring case.
struct CIStringCompare
{
    bool operator()(const std::wstring& left, const std::wstring& right) const noexcept
    {
        return platform::EqualIgnoringCase(left, right);
    }
};

// A pair matches when its first members match by FirstCompare and its second
// members by SecondCompare.
template <typename FirstCompare, typename SecondCompare> struct PairCompare
{
    template <typename First, typename Second>
    bool operator()(const std::pair<First, Second>& key, const std::pair<First, Second>& element) const
    {
        return FirstCompare()(key.first, element.first) && SecondCompare()(key.second, element.second);
    }
};

using CSessionName = std::pair<CSessionLocator, std::wstring>;
using CInstSearchPredicate = PairCompare<std::equal_to<CSessionLocator>, CIStringCompare>;
using CInstSearchArray = IndexedDataSearchArray<CSessionName, CInstLocator, CSessionName>;

// The two name columns.
inline constexpr int kFirstNameColumn = 0;
inline constexpr int kSecondNameColumn = 1;

// An empty array of groups of both names, matching by CInstSearchPredicate.
inline CInstSearchArray MakeInstSearchArray()
{
    return CInstSearchArray({kFirstNameColumn, kSecondNameColumn}, CInstSearchPredicate());
}
}
