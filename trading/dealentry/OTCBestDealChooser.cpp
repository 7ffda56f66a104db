#include "trading/dealentry/OTCBestDealChooser.h"

#include "prices/implied/PriceAdapt.h"
#include "trading/dealentry/LotCombinationSearch.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

COTCBestDealChooser::COTCBestDealChooser(std::unique_ptr<CDealChooserPriceAdaptor> adaptor, bool reversedOrdering,
                                         std::unique_ptr<CPathPredicate> predicate, uint32_t limitMs,
                                         platform::IMonotonicClock& clock)
    : m_adaptor(std::move(adaptor)),
      m_predicate(predicate ? std::move(predicate) : std::make_unique<CPathPredicate>()),
      m_reversedOrdering(reversedOrdering), m_timeLimit(clock, limitMs, CChooserTimeLimit::kMessage)
{
}

COTCBestDealChooser::~COTCBestDealChooser() = default;

bool COTCBestDealChooser::Choose(CCandidate first, CCandidate last)
{
    m_paths.clear();
    m_lots.reset();
    m_extensions = 0;
    RequireValidSteps(*m_adaptor, first, last);
    m_predicate->Reset();
    m_timeLimit.Start();
    // A caller's own predicate sees every path as it is made: only the search
    // over shared paths makes them.
    const CPathPredicate& predicate = *m_predicate;
    if (typeid(predicate) == typeid(CPathPredicate))
    {
        std::vector<CLotCombinationSearch::CCandidate> candidates;
        for (CCandidate candidate = first; candidate != last; ++candidate)
            candidates.push_back({*candidate, m_adaptor->GetMinimumDealQuantity(**candidate),
                                  m_adaptor->GetMaximumDealQuantity(**candidate),
                                  m_adaptor->GetQuantityStep(**candidate)});
        m_lots = CLotCombinationSearch::Make(candidates, m_reversedOrdering);
        if (m_lots && m_lots->Run(m_timeLimit))
            return true;
        m_lots.reset();
    }
    for (CCandidate candidate = first; candidate != last; ++candidate)
        AddPrice(**candidate);
    return true;
}

bool COTCBestDealChooser::IsBetter(const CPrice& candidate, const CPrice& held) const
{
    return m_reversedOrdering ? held < candidate : candidate < held;
}

COTCBestDealChooser::CPathPtr COTCBestDealChooser::Extend(const CZQRecord& price, const CQuantity& quantity,
                                                          const CPathPtr& previous) const
{
    if (quantity.ToDouble() <= CLotCombinationSearch::kTolerance)
        return nullptr;
    CQuantity cumulativeQuantity = quantity;
    CPrice cumulativeValue = ValueOf(price, quantity);
    if (previous)
    {
        cumulativeQuantity += previous->GetCumulativeQuantity();
        cumulativeValue += previous->GetCumulativeValue();
    }
    const auto held = m_paths.find(cumulativeQuantity);
    if (held != m_paths.end() && !IsBetter(cumulativeValue, held->second->GetCumulativeValue()))
        return nullptr;
    if (!m_predicate->AcceptExtension(price, previous.get()))
        return nullptr;
    return std::make_shared<const CCombinationPath>(cumulativeQuantity, quantity, cumulativeValue, price, previous);
}

void COTCBestDealChooser::AddPrice(const CZQRecord& price)
{
    const CQuantity minimum = m_adaptor->GetMinimumDealQuantity(price);
    const CQuantity maximum = m_adaptor->GetMaximumDealQuantity(price);
    const CQuantity step = m_adaptor->GetQuantityStep(price);
    if (!(maximum < minimum))
    {
        // Counted before any of this price's work: a side past the bound is
        // refused without holding or stepping through its quantities.
        const double steps = std::floor((maximum.ToDouble() - minimum.ToDouble()) / step.ToDouble()) + 1;
        m_extensions += steps * (static_cast<double>(m_paths.size()) + 1);
        if (!(m_extensions <= kMaxExtensions))
            throw XTooLarge();
    }
    // Every candidate is made from the map as it stood before this price,
    // so the price is never combined with itself.
    std::vector<CPathPtr> candidates;
    for (CQuantity quantity = minimum; !(maximum < quantity); quantity += step)
    {
        m_timeLimit.Check();
        bool produced = false;
        if (CPathPtr path = Extend(price, quantity, nullptr))
        {
            candidates.push_back(std::move(path));
            produced = true;
        }
        for (const auto& [cumulative, previous] : m_paths)
        {
            m_timeLimit.Check();
            if (CPathPtr path = Extend(price, quantity, previous))
            {
                candidates.push_back(std::move(path));
                produced = true;
            }
        }
        // A quantity of the price that no combination can take drops the
        // whole price.
        if (!produced)
            return;
    }
    for (CPathPtr& candidate : candidates)
    {
        m_timeLimit.Check();
        const auto [held, inserted] = m_paths.try_emplace(candidate->GetCumulativeQuantity(), candidate);
        if (inserted)
        {
            m_predicate->PathAdded(*candidate);
            continue;
        }
        if (!IsBetter(candidate->GetCumulativeValue(), held->second->GetCumulativeValue()))
            continue;
        m_predicate->PathRemoved(*held->second);
        held->second = std::move(candidate);
        m_predicate->PathAdded(*held->second);
    }
}

bool COTCBestDealChooser::NextQuantityAbove(CQuantity& quantity)
{
    if (m_lots)
        return m_lots->NextQuantityAbove(quantity);
    const auto found = m_paths.find(quantity);
    if (found == m_paths.end() || std::next(found) == m_paths.end())
        return false;
    quantity = std::next(found)->first;
    return true;
}

bool COTCBestDealChooser::NextQuantityBelow(CQuantity& quantity)
{
    if (m_lots)
        return m_lots->NextQuantityBelow(quantity);
    const auto found = m_paths.find(quantity);
    if (found == m_paths.end() || found == m_paths.begin())
        return false;
    quantity = std::prev(found)->first;
    return true;
}

bool COTCBestDealChooser::StepUp(CQuantity& quantity)
{
    if (m_lots)
        return m_lots->StepUp(quantity);
    const auto above = m_paths.upper_bound(quantity);
    if (above == m_paths.end())
        return false;
    quantity = above->first;
    return true;
}

bool COTCBestDealChooser::StepDown(CQuantity& quantity)
{
    if (m_lots)
        return m_lots->StepDown(quantity);
    const auto below = m_paths.lower_bound(quantity);
    if (below == m_paths.begin())
        return false;
    quantity = std::prev(below)->first;
    return true;
}

bool COTCBestDealChooser::CollectDeals(const CQuantity& wanted, CDeals& deals, CPrice& averagePrice)
{
    if (m_lots)
    {
        CPrice value;
        if (!m_lots->CollectDeals(wanted, deals, value))
            return false;
        averagePrice = Average(value, wanted);
        return true;
    }
    deals.clear();
    const auto found = m_paths.find(wanted);
    if (found == m_paths.end())
        return false;
    for (const CCombinationPath* path = found->second.get(); path; path = path->GetPrevious().get())
        deals.emplace_back(&path->GetPrice(), path->GetStepQuantity());
    std::reverse(deals.begin(), deals.end());
    averagePrice = Average(found->second->GetCumulativeValue(), wanted);
    return true;
}
