#include "trading/dealentry/LotCombinationSearch.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace
{
using LotWide = __int128;

// Quantity and price denominators whose common multiple passes this leave
// the search to the general one.
constexpr int64_t kLotMaxDenominator = int64_t{1} << 40;
// Every exact quantity and value the general search would make has parts
// below 2^63; these bounds keep every one of them, and every sum of values,
// well inside.
constexpr LotWide kLotQuantityLimit = LotWide{1} << 62;
constexpr LotWide kLotValueLimit = LotWide{1} << 60;
// The achievable quantities held at most, and the path parts kept at most.
constexpr int64_t kLotMaxQuantities = int64_t{1} << 22;
constexpr size_t kLotMaxNodes = size_t{1} << 22;
// A quantity no path has reached.
constexpr int64_t kLotAbsent = INT64_MAX;
// The time limit is read once in this many window steps.
constexpr uint32_t kLotStepsPerCheck = 4096;
// Smallest quantities this close to the tolerance are left to the general
// search, which compares each quantity's own quotient with it.
constexpr double kLotNearTolerance = 1e-6;

// lcm(held, value) into held; false when it passes the denominator bound.
bool TakeLotMultiple(int64_t& held, int64_t value)
{
    const int64_t divisor = std::gcd(held, value);
    const LotWide multiple = LotWide{held / divisor} * value;
    if (multiple > kLotMaxDenominator)
        return false;
    held = static_cast<int64_t>(multiple);
    return true;
}

LotWide LotMagnitude(LotWide value) { return value < 0 ? -value : value; }
}

std::unique_ptr<CLotCombinationSearch> CLotCombinationSearch::Make(const std::vector<CCandidate>& candidates,
                                                                   bool reversedOrdering)
{
    // The prices that take part: a price without any quantity adds nothing,
    // and one whose smallest quantity makes no part is dropped whole.
    std::vector<const CCandidate*> kept;
    int64_t quantityDenominator = 1;
    int64_t priceDenominator = 1;
    for (const CCandidate& candidate : candidates)
    {
        if (candidate.maximum < candidate.minimum)
            continue;
        const double least = candidate.minimum.ToDouble();
        if (least <= kTolerance)
            continue;
        if (least <= kLotNearTolerance)
            return nullptr;
        if (!TakeLotMultiple(quantityDenominator, candidate.minimum.denominator()) ||
            !TakeLotMultiple(quantityDenominator, candidate.step.denominator()) ||
            !TakeLotMultiple(priceDenominator, candidate.price->GetPrice().denominator()))
            return nullptr;
        kept.push_back(&candidate);
    }
    if (LotWide{quantityDenominator} * priceDenominator >= kLotQuantityLimit)
        return nullptr;

    // Quantities in units of 1 / quantityDenominator, then in lots of their
    // greatest common divisor.
    struct CUnits
    {
        LotWide minimum;
        LotWide step;
        LotWide span;
    };
    std::vector<CUnits> units;
    int64_t lot = 0;
    for (const CCandidate* candidate : kept)
    {
        const LotWide minimum =
            LotWide{candidate->minimum.numerator()} * (quantityDenominator / candidate->minimum.denominator());
        const LotWide step =
            LotWide{candidate->step.numerator()} * (quantityDenominator / candidate->step.denominator());
        // The largest whole number of units not above the maximum.
        const LotWide most = LotWide{candidate->maximum.numerator()} * quantityDenominator /
                             candidate->maximum.denominator();
        if (minimum >= kLotQuantityLimit || step >= kLotQuantityLimit)
            return nullptr;
        units.push_back({minimum, step, (most - minimum) / step * step});
        lot = std::gcd(lot, std::gcd(static_cast<int64_t>(minimum), static_cast<int64_t>(step)));
    }

    std::unique_ptr<CLotCombinationSearch> search(new CLotCombinationSearch());
    if (lot == 0)
        lot = 1;
    search->m_lotNumerator = lot;
    search->m_lotDenominator = quantityDenominator;
    LotWide total = 0;
    LotWide reach = 0;
    LotWide widest = 0;
    for (size_t index = 0; index < kept.size(); ++index)
    {
        const CUnits& part = units[index];
        const LotWide minimum = part.minimum / lot;
        const LotWide step = part.step / lot;
        const LotWide span = part.span / lot;
        total += minimum + span;
        // The general search steps once past the largest quantity.
        if (total > kLotMaxQuantities || (minimum + span + step) * lot >= kLotQuantityLimit)
            return nullptr;
        const CPrice& price = kept[index]->price->GetPrice();
        const LotWide scaled = LotWide{price.numerator()} * (priceDenominator / price.denominator());
        if (LotMagnitude(scaled) >= kLotValueLimit)
            return nullptr;
        const LotWide perLot = scaled * lot;
        if (LotMagnitude(perLot) >= kLotValueLimit)
            return nullptr;
        reach += LotMagnitude(perLot) * (minimum + span);
        widest = std::max(widest, LotMagnitude(perLot));
        search->m_parts.push_back({kept[index]->price, static_cast<int64_t>(minimum), static_cast<int64_t>(step),
                                   static_cast<int64_t>(span),
                                   static_cast<int64_t>(reversedOrdering ? -perLot : perLot)});
    }
    if (total * lot >= kLotQuantityLimit || reach >= kLotValueLimit || widest * total >= kLotValueLimit)
        return nullptr;
    search->m_totalLots = static_cast<int64_t>(total);
    return search;
}

bool CLotCombinationSearch::Run(const CChooserTimeLimit& limit)
{
    m_nodes.clear();
    m_keys.clear();
    m_keyNodes.clear();
    // The best value reaching each number of lots and the last part of its
    // path; 0 lots is the empty path, which every price may start from.
    std::vector<int64_t> values(static_cast<size_t>(m_totalLots) + 1, kLotAbsent);
    std::vector<int32_t> nodes(values.size(), -1);
    values[0] = 0;
    struct CUpdate
    {
        int64_t lots;
        int64_t value;
        int64_t from;
        int32_t previous;
    };
    std::vector<CUpdate> updates;
    std::vector<int64_t> windowLots;
    std::vector<int64_t> windowValues;
    int64_t top = 0;
    uint32_t steps = 0;
    for (size_t index = 0; index < m_parts.size(); ++index)
    {
        limit.Check();
        const CPart& part = m_parts[index];
        // Every extension starts from the paths held before this price, so
        // the updates wait until the price is done.
        updates.clear();
        const int64_t last = top + part.span;
        windowLots.resize(static_cast<size_t>(top / part.step) + 2);
        windowValues.resize(windowLots.size());
        // A quantity T of lots is reached from T - minimum - j x step for the
        // quantities j of the price: each residue of the step is one sliding
        // window over the held values less the price times their lots, the
        // smallest of them first, of equal ones the larger lots (the smaller
        // part quantity, generated first).
        for (int64_t residue = 0; residue < part.step && residue <= top; ++residue)
        {
            size_t head = 0;
            size_t tail = 0;
            for (int64_t at = residue; at <= last; at += part.step)
            {
                if (++steps == kLotStepsPerCheck)
                {
                    steps = 0;
                    limit.Check();
                }
                if (at <= top && values[static_cast<size_t>(at)] != kLotAbsent)
                {
                    const int64_t weight = values[static_cast<size_t>(at)] - part.value * at;
                    while (tail > head && windowValues[tail - 1] >= weight)
                        --tail;
                    windowLots[tail] = at;
                    windowValues[tail] = weight;
                    ++tail;
                }
                while (head < tail && windowLots[head] < at - part.span)
                    ++head;
                if (head == tail)
                {
                    if (at >= top)
                        break;
                    continue;
                }
                const int64_t lots = at + part.minimum;
                const int64_t value = windowValues[head] + part.value * lots;
                // Only a strictly better path replaces the one held.
                if (value < values[static_cast<size_t>(lots)])
                    updates.push_back({lots, value, windowLots[head], nodes[static_cast<size_t>(windowLots[head])]});
            }
        }
        if (m_nodes.size() + updates.size() > kLotMaxNodes)
            return false;
        for (const CUpdate& update : updates)
        {
            values[static_cast<size_t>(update.lots)] = update.value;
            nodes[static_cast<size_t>(update.lots)] = static_cast<int32_t>(m_nodes.size());
            m_nodes.push_back({update.lots - update.from, static_cast<int32_t>(index), update.previous});
        }
        top += part.minimum + part.span;
    }
    for (int64_t lots = 1; lots <= top; ++lots)
        if (values[static_cast<size_t>(lots)] != kLotAbsent)
        {
            m_keys.push_back(lots);
            m_keyNodes.push_back(nodes[static_cast<size_t>(lots)]);
        }
    return true;
}

CLotCombinationSearch::CQuantity CLotCombinationSearch::FromLots(int64_t lots) const
{
    return CQuantity(lots * m_lotNumerator, m_lotDenominator);
}

CLotCombinationSearch::CLots CLotCombinationSearch::ToLots(const CQuantity& quantity) const
{
    const LotWide numerator = LotWide{quantity.numerator()} * m_lotDenominator;
    const LotWide denominator = LotWide{quantity.denominator()} * m_lotNumerator;
    LotWide floor = numerator / denominator;
    const LotWide rest = numerator % denominator;
    if (rest < 0)
        --floor;
    LotWide ceiling = rest == 0 ? floor : floor + 1;
    // Far beyond every key either way: clamped, which keeps every comparison.
    const auto clamp = [](LotWide value) {
        return static_cast<int64_t>(std::clamp<LotWide>(value, -kLotQuantityLimit, kLotQuantityLimit));
    };
    return CLots{rest == 0, clamp(floor), clamp(ceiling)};
}

bool CLotCombinationSearch::NextQuantityAbove(CQuantity& quantity) const
{
    const CLots lots = ToLots(quantity);
    const auto found = std::lower_bound(m_keys.begin(), m_keys.end(), lots.floor);
    if (!lots.whole || found == m_keys.end() || *found != lots.floor || std::next(found) == m_keys.end())
        return false;
    quantity = FromLots(*std::next(found));
    return true;
}

bool CLotCombinationSearch::NextQuantityBelow(CQuantity& quantity) const
{
    const CLots lots = ToLots(quantity);
    const auto found = std::lower_bound(m_keys.begin(), m_keys.end(), lots.floor);
    if (!lots.whole || found == m_keys.end() || *found != lots.floor || found == m_keys.begin())
        return false;
    quantity = FromLots(*std::prev(found));
    return true;
}

bool CLotCombinationSearch::StepUp(CQuantity& quantity) const
{
    const auto above = std::upper_bound(m_keys.begin(), m_keys.end(), ToLots(quantity).floor);
    if (above == m_keys.end())
        return false;
    quantity = FromLots(*above);
    return true;
}

bool CLotCombinationSearch::StepDown(CQuantity& quantity) const
{
    const auto below = std::lower_bound(m_keys.begin(), m_keys.end(), ToLots(quantity).ceiling);
    if (below == m_keys.begin())
        return false;
    quantity = FromLots(*std::prev(below));
    return true;
}

bool CLotCombinationSearch::CollectDeals(const CQuantity& wanted, CBestDealChooser::CDeals& deals,
                                         CPrice& value) const
{
    deals.clear();
    const CLots lots = ToLots(wanted);
    const auto found = std::lower_bound(m_keys.begin(), m_keys.end(), lots.floor);
    if (!lots.whole || found == m_keys.end() || *found != lots.floor)
        return false;
    for (int32_t node = m_keyNodes[static_cast<size_t>(found - m_keys.begin())]; node >= 0;
         node = m_nodes[static_cast<size_t>(node)].previous)
    {
        const CNode& part = m_nodes[static_cast<size_t>(node)];
        deals.emplace_back(m_parts[static_cast<size_t>(part.part)].price, FromLots(part.lots));
    }
    std::reverse(deals.begin(), deals.end());
    value = CPrice(0);
    for (const auto& [price, quantity] : deals)
        value += CBestDealChooser::ValueOf(*price, quantity);
    return true;
}
