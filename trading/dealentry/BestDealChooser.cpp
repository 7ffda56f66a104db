#include "trading/dealentry/BestDealChooser.h"

#include "platform/time/MonotonicClock.h"
#include "prices/implied/PriceAdapt.h"

CBestDealChooser::XInvalidStep::XInvalidStep()
    : kx::_std_exception<std::runtime_error>(L"The instrument's quantity step is not valid; the trade cannot be made.")
{
}

CBestDealChooser::XTooLarge::XTooLarge()
    : XRefused(L"The prices on this side offer too many quantities to choose from; the trade cannot be made.")
{
}

void CBestDealChooser::RequireValidSteps(const CDealChooserPriceAdaptor& adaptor, CCandidate first, CCandidate last)
{
    for (CCandidate candidate = first; candidate != last; ++candidate)
        if (!Quintrel_Numeric::IsPositive(adaptor.GetQuantityStep(**candidate)))
            throw XInvalidStep();
}

CBestDealChooser::CPrice CBestDealChooser::ValueOf(const CZQRecord& price, const CQuantity& quantity)
{
    return price.GetPrice() * CPrice(quantity.numerator(), quantity.denominator());
}

CBestDealChooser::CPrice CBestDealChooser::Average(const CPrice& value, const CQuantity& quantity)
{
    if (!quantity)
        return CPrice(0);
    return value / CPrice(quantity.numerator(), quantity.denominator());
}

const wchar_t* const CChooserTimeLimit::kMessage =
    L"The volume dealing algorithm took too long and was stopped. Please contact your administrator.";

CChooserTimeLimit::CChooserTimeLimit(platform::IMonotonicClock& clock, uint32_t limitMs, std::wstring message)
    : m_clock(clock), m_limitMs(limitMs), m_message(std::move(message))
{
}

void CChooserTimeLimit::Start()
{
    m_startMs = m_clock.NowMs();
    m_started = true;
}

void CChooserTimeLimit::Check() const
{
    if (m_started && m_clock.NowMs() - m_startMs > m_limitMs)
        throw CBestDealChooser::XTimeout(m_message);
}
