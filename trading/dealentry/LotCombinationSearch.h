#pragma once
// The combination chooser's search in whole lots. When every part quantity
// the candidates allow is a whole number of one common lot and every value a
// whole number of one common value unit, with every sum inside 64 bits, the
// search keeps one 64-bit value per achievable number of lots in a plain
// array instead of a map of exact rationals. A part's value is its price
// times its quantity, so for one price the best extension reaching T lots is
// the best of (value held at K) - price x K over the window of K it can come
// from, plus price x T: one sliding-window minimum per price over the array
// instead of one extension per quantity and path. It keeps the general
// search's answers exactly: the same achievable quantities, and for each the
// same parts (on equal values the part of the smaller quantity of the later
// price, which that search generates first, and never a path that only
// equals the one held before).

#include "trading/dealentry/BestDealChooser.h"

#include <cstdint>
#include <memory>
#include <vector>

class CLotCombinationSearch
{
public:
    using CQuantity = CZQRecord::CQuantity;
    using CPrice = CZQRecord::CPrice;

    // One candidate price and its quantity rules, as its adaptor gives them.
    struct CCandidate
    {
        const CZQRecord* price;
        CQuantity minimum;
        CQuantity maximum;
        CQuantity step;
    };

    // A part quantity whose quotient is not above this is no part at all.
    static constexpr double kTolerance = 1e-7;

    // The search over the candidates (best first), or null when they do not
    // fit whole lots within the bounds above (the general search then runs).
    static std::unique_ptr<CLotCombinationSearch> Make(const std::vector<CCandidate>& candidates,
                                                       bool reversedOrdering);

    // Adds the candidates in order; throws XTimeout from the limit, which is
    // checked for every price and every few thousand quantities. False when
    // the paths would keep more parts than the search holds (the general
    // search then runs).
    bool Run(const CChooserTimeLimit& limit);

    // As the chooser's operations of the same names, on the achievable
    // quantities.
    bool NextQuantityAbove(CQuantity& quantity) const;
    bool NextQuantityBelow(CQuantity& quantity) const;
    bool StepUp(CQuantity& quantity) const;
    bool StepDown(CQuantity& quantity) const;
    // The parts of the wanted quantity, first price first, and their value;
    // false (the list empty) when it is not achievable.
    bool CollectDeals(const CQuantity& wanted, CBestDealChooser::CDeals& deals, CPrice& value) const;

private:
    struct CPart
    {
        const CZQRecord* price;
        int64_t minimum; // lots
        int64_t step;    // lots
        int64_t span;    // lots from the minimum to the largest quantity
        int64_t value;   // value units per lot, negated for reversed ordering
    };
    // A part of a kept path: its price, its lots and the path it extends.
    struct CNode
    {
        int64_t lots;
        int32_t part;
        int32_t previous; // -1: the path's first part
    };

    CLotCombinationSearch() = default;

    CQuantity FromLots(int64_t lots) const;
    // The quantity in lots: whether it is whole, and its floor and ceiling.
    struct CLots
    {
        bool whole;
        int64_t floor;
        int64_t ceiling;
    };
    CLots ToLots(const CQuantity& quantity) const;

    std::vector<CPart> m_parts;
    // A lot is m_lotNumerator / m_lotDenominator.
    int64_t m_lotNumerator = 1;
    int64_t m_lotDenominator = 1;
    int64_t m_totalLots = 0;
    std::vector<CNode> m_nodes;
    // The achievable quantities in lots, ascending, and their paths' last
    // nodes.
    std::vector<int64_t> m_keys;
    std::vector<int32_t> m_keyNodes;
};
