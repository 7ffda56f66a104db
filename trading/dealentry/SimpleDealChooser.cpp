#include "trading/dealentry/SimpleDealChooser.h"

#include "prices/implied/PriceAdapt.h"

CSimpleDealChooser::CSimpleDealChooser(std::unique_ptr<CDealChooserPriceAdaptor> adaptor,
                                       std::unique_ptr<CPricePredicate> predicate)
    : m_adaptor(std::move(adaptor)), m_predicate(predicate ? std::move(predicate) : std::make_unique<CPricePredicate>())
{
}

CSimpleDealChooser::~CSimpleDealChooser() = default;

bool CSimpleDealChooser::Choose(CCandidate first, CCandidate last)
{
    m_prices.clear();
    RequireValidSteps(*m_adaptor, first, last);
    m_prices.assign(first, last);
    return true;
}

void CSimpleDealChooser::Allocate(const CCandidates& prices, bool hidden, CQuantity& remaining, CQuantity& allocated,
                                  CPrice& value, CDeals& deals)
{
    for (const CZQRecord* price : prices)
    {
        if (!remaining)
            return;
        if (!m_predicate->Accept(*price))
            continue;
        const CQuantity maximum =
            hidden ? m_adaptor->GetHiddenQuantity(*price) : m_adaptor->GetMaximumDealQuantity(*price);
        CQuantity quantity;
        if (!(remaining < maximum))
            quantity = maximum;
        else
        {
            const CQuantity minimum =
                hidden ? m_adaptor->GetMinimumQuantity(*price) : m_adaptor->GetMinimumDealQuantity(*price);
            if (minimum == remaining)
                quantity = minimum;
            else if (minimum < remaining)
                quantity = remaining - remaining.Remainder(m_adaptor->GetQuantityStep(*price));
        }
        if (!quantity)
            continue;
        m_predicate->Used(*price);
        remaining -= quantity;
        allocated += quantity;
        value += ValueOf(*price, quantity);
        deals.emplace_back(price, quantity);
    }
}

bool CSimpleDealChooser::CollectVisible(const CQuantity& wanted, CDeals& deals, CPrice& averagePrice,
                                        CQuantity& remaining, CQuantity& allocated, CPrice& value)
{
    deals.clear();
    averagePrice = CPrice(0);
    if (!wanted)
        return false;
    m_predicate->Reset();
    remaining = wanted;
    Allocate(m_prices, false, remaining, allocated, value, deals);
    return true;
}

bool CSimpleDealChooser::CollectDeals(const CQuantity& wanted, CDeals& deals, CPrice& averagePrice)
{
    CQuantity remaining;
    CQuantity filled;
    CPrice value;
    if (!CollectVisible(wanted, deals, averagePrice, remaining, filled, value))
        return false;
    averagePrice = Average(value, filled);
    return !remaining;
}

bool CSimpleDealChooser::StepUp(CQuantity& quantity) { return StepUpBy(quantity, true); }

bool CSimpleDealChooser::StepDown(CQuantity& quantity) { return StepDownBy(quantity, true); }

bool CSimpleDealChooser::StepUpBy(CQuantity& quantity, bool whole) const
{
    CQuantity working = quantity;
    CQuantity best;
    for (const CZQRecord* price : m_prices)
    {
        if (whole)
        {
            const CQuantity maximum = m_adaptor->GetMaximumDealQuantity(*price);
            if (!(working < maximum))
            {
                working -= maximum;
                continue;
            }
        }
        const CQuantity minimum = m_adaptor->GetMinimumDealQuantity(*price);
        CQuantity increment;
        if (working < minimum)
            increment = minimum - working;
        else
        {
            const CQuantity step = m_adaptor->GetQuantityStep(*price);
            working = working.Remainder(step);
            increment = step - working;
        }
        if (!best || increment < best)
            best = increment;
    }
    quantity += best;
    return static_cast<bool>(best);
}

bool CSimpleDealChooser::StepDownBy(CQuantity& quantity, bool whole) const
{
    CQuantity working = quantity;
    CQuantity best;
    auto marked = m_prices.end();
    for (auto price = m_prices.begin(); price != m_prices.end() && working; ++price)
    {
        const CQuantity minimum = m_adaptor->GetMinimumDealQuantity(**price);
        if (working < minimum)
            continue;
        const CQuantity step = m_adaptor->GetQuantityStep(**price);
        const CQuantity rounded = working - working.Remainder(step);
        CQuantity taken = rounded;
        if (whole)
        {
            const CQuantity maximum = m_adaptor->GetMaximumDealQuantity(**price);
            if (maximum < rounded)
                taken = maximum;
        }
        working -= taken;
        const CQuantity least = taken == minimum ? minimum : step;
        if (working < least && (!best || least < best))
        {
            best = least;
            marked = price;
        }
    }
    if (working)
    {
        quantity -= working;
        return static_cast<bool>(quantity);
    }
    if (!best)
        return static_cast<bool>(quantity);
    for (auto price = std::next(marked); price != m_prices.end(); ++price)
    {
        if (!(m_adaptor->GetMinimumDealQuantity(**price) < best))
            continue;
        const CQuantity step = m_adaptor->GetQuantityStep(**price);
        CQuantity rest = best.Remainder(step);
        if (!rest)
            rest = step;
        const CQuantity rounded = best - rest;
        if (!whole)
        {
            best = rest;
            continue;
        }
        const CQuantity maximum = m_adaptor->GetMaximumDealQuantity(**price);
        best -= maximum < rounded ? maximum : rounded;
    }
    quantity -= best;
    return static_cast<bool>(quantity);
}
