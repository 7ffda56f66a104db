#pragma once
// The kind of price a colour is configured for: a price status and a trading
// state, with the rules saying which colours of its base entry and its
// highlight the user may edit (0 text only, 1 background only, 2 both, 3
// neither). Keys order and compare by status and state only. Also the text
// forms of keys and colours that the settings objects store, and the labels
// the price colour page shows.

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/windowing/SysColours.h"

struct PriceColourKey
{
    enum EStatus : uint32_t
    {
        Firm = 0,
        Withheld = 1,
        Indicative = 2,
        Calculated = 3,
        CalculatedIndicative = 4,
        Reference = 5,
        Summary = 6,
        DealTicker = 7,
        OwnActivity = 8,
        Countdown = 9,
        StopOrder = 10,
        TakeProfit = 11,
    };
    enum EState : uint32_t
    {
        Tradable = 0,
        NonTradable = 1,
        UnknownTradability = 2,
        Delete = 3,
        OrderDealt = 4,
        NotYetTradable = 5,
        OrderCancelled = 6,
    };

    constexpr PriceColourKey() noexcept = default;
    // A deleted price of any status other than Firm takes the one
    // delete-pending key (Firm, Delete, 0, 2); every other key keeps the
    // values given.
    constexpr PriceColourKey(uint32_t keyStatus, uint32_t keyState, uint32_t keyBaseRule = 0,
                             uint32_t keyHighlightRule = 2) noexcept
        : status(keyStatus), state(keyState), baseRule(keyBaseRule), highlightRule(keyHighlightRule)
    {
        if (state == Delete && status != Firm)
        {
            status = Firm;
            baseRule = 0;
            highlightRule = 2;
        }
    }

    uint32_t status = Firm;
    uint32_t state = Tradable;
    uint32_t baseRule = 0;
    uint32_t highlightRule = 2;

    constexpr bool IsDelete() const noexcept { return state == Delete; }
    constexpr bool IsOrderDealt() const noexcept { return state == OrderDealt; }
    // Whether the user may choose the text or the background colour of the
    // highlights (flash) or of the base entry: rules 0 and 2 allow the text
    // colour, rules 1 and 2 the background colour, any other rule neither.
    constexpr bool AllowsTextColour(bool flash) const noexcept
    {
        const uint32_t rule = flash ? highlightRule : baseRule;
        return rule == 0 || rule == 2;
    }
    constexpr bool AllowsBackgroundColour(bool flash) const noexcept
    {
        const uint32_t rule = flash ? highlightRule : baseRule;
        return rule == 1 || rule == 2;
    }

    friend bool operator==(const PriceColourKey& a, const PriceColourKey& b) noexcept
    {
        return a.status == b.status && a.state == b.state;
    }
    friend std::strong_ordering operator<=>(const PriceColourKey& a, const PriceColourKey& b) noexcept
    {
        if (const auto order = a.status <=> b.status; order != 0)
            return order;
        return a.state <=> b.state;
    }
};

// The value that means no colour was chosen.
inline constexpr COLORREF kInvalidColour = 0x7FFFFFFF;

// The status name, the separator and the state name; a status above 11 or a
// state above 6 gives an empty name.
std::wstring FormatPriceColourKeyText(const PriceColourKey& key, const std::wstring& separator);
// Reads a key written with the separator; unknown names give Firm and
// Tradable, and a deleted price of any status is Firm with Delete.
PriceColourKey ParsePriceColourKeyText(const std::wstring& text, const std::wstring& separator);
// The keys the price colour page lists, in its order (each with its colour
// rules).
const std::vector<PriceColourKey>& GetPriceColourPageKeys();
// The label the price colour page shows; keys without one of their own are
// labelled with their text joined by " - ".
std::wstring GetPriceColourKeyLabel(const PriceColourKey& key);

// "InvalidColour", or red, green and blue in decimal joined by ";".
std::wstring FormatColourText(COLORREF colour);
// Reads ";" or ":" as separators, keeping the low eight bits of each part;
// a text that is not three numbers gives the invalid colour.
COLORREF ParseColourText(const std::wstring& text);
