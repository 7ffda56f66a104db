#include "trading/priceentry/GUIPriceSanityChecker.h"

#include "foundation/LocaleNumberBase.h"
#include "platform/windowing/Prompter.h"
#include "prices/registry/ZQRecordReg.h"
#include "session/OrdoSession.h"
#include "settings/GeneralSettings.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/priceentry/HiddenOrderChecks.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <sstream>

using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr long double kSanityTolerance = 1e-7L;
constexpr wchar_t kSureToEnter[] = L"Are you sure you want to enter this order?";
constexpr wchar_t kWarningCaption[] = L"Order Warning";

enum : int32_t
{
    kSanityAliasFirstSide = 0,
    kSanityAliasSecondSide = 1,
    kSanityAliasPrice = 13,
    kSanityAliasQuantity = 14,
};

const CSortAwareRecordReg& SessionRegistry(COrdoSession& session)
{
    return dynamic_cast<const CZQRecordReg&>(std::as_const(session).GetRecordReg());
}

long double Exact(const CZQRecord::CPrice& price)
{
    return static_cast<long double>(price.numerator()) / static_cast<long double>(price.denominator());
}

bool AskYesNo(const std::wstring& text, void* parent)
{
    return platform::MessageBox(text, kWarningCaption, platform::MB_YESNO | platform::MB_ICONWARNING, parent) ==
           platform::IDYES;
}
}

CGUIPriceSanityChecker::CGUIPriceSanityChecker(const CZQRecord& record, COrdoSession& session, bool matchingEngine,
                                               const CGeneralSettings& settings, void* parent)
    : CGUIPriceSanityChecker(record, session, SessionRegistry(session), matchingEngine, settings, parent)
{
}

CGUIPriceSanityChecker::CGUIPriceSanityChecker(const CZQRecord& record, COrdoSession& session,
                                               const CSortAwareRecordReg& registry, bool matchingEngine,
                                               const CGeneralSettings& settings, void* parent)
    : m_record(record), m_database(session.GetTradingDB()),
      m_instruments(m_database.GetInstCollection()), m_settings(settings), m_parent(parent),
      m_matchingEngine(matchingEngine),
      m_properties(m_database.GetInstrumentProperties()
                       .GetTree(record.GetBrokerCompanyId())
                       .GetRecord(record.GetInstLocator())),
      m_checker(record, registry, m_properties, matchingEngine)
{
}

CGUIPriceSanityChecker::~CGUIPriceSanityChecker() = default;

bool CGUIPriceSanityChecker::Check(int32_t& code)
{
    EOrderValidationResult result = OVR_Valid;
    const bool passed = m_checker.Check(result);
    code = passed ? 0 : static_cast<int32_t>(result);
    return passed;
}

std::wstring CGUIPriceSanityChecker::Alias(int32_t field) const
{
    return m_database.GetAliasForInstrument(m_record.GetInstLocator().GetInstrumentId(), field);
}

std::wstring CGUIPriceSanityChecker::Price(const CZQRecord::CPrice& price) const
{
    std::wstring text;
    m_database.FormatPrice(m_record.GetInstLocator(), price, text, 0);
    return text;
}

std::wstring CGUIPriceSanityChecker::Quantity(const CZQRecord::CQuantity& quantity) const
{
    std::wstring text;
    GetUserNumberLocale().Format(quantity.ToDouble(), m_properties.QuantityDisplayFormat.minDecimals,
                                 m_properties.QuantityDisplayFormat.maxDecimals, text, false);
    return text;
}

std::wstring CGUIPriceSanityChecker::PriceLimitText(const std::wstring& label, const CZQRecord::CPrice& value) const
{
    const CZQRecord::CPrice& minimum = m_properties.FirstPriceBounds[0];
    const CZQRecord::CPrice& maximum = m_properties.FirstPriceBounds[1];
    if (value < minimum)
        return L"You cannot enter a " + label + L" less than " + Price(minimum);
    if (maximum < value)
        return L"You cannot enter a " + label + L" greater than " + Price(maximum);
    return {};
}

bool CGUIPriceSanityChecker::FormatFailure(int32_t code, std::wstring& text) const
{
    std::wostringstream out;
    const bool firstSide = m_record.GetSide() == kBidSide;
    switch (code)
    {
    case 0: break;
    case 1: out << L"Unable to enter or update the order."; break;
    case 2: out << L"All Or None orders cannot be entered on this instrument"; break;
    case 3: out << GetPriceStateDisplayName(m_record) << L" orders cannot be entered on this instrument"; break;
    case 4: out << PriceLimitText(Alias(kSanityAliasPrice), m_record.GetPriceValue()); break;
    case 5:
    {
        std::wstring stepping;
        m_properties.PriceStepping.CheckPrice(m_record.GetPrice(), &stepping);
        out << stepping;
        break;
    }
    case 6:
        out << Alias(kSanityAliasQuantity) << L" must be between " << Quantity(m_properties.MinQuantity) << L" and "
            << Quantity(m_properties.MaxQuantity) << L" " << m_instruments.GetUnitCode(m_record.GetInstLocator());
        break;
    case 7:
        out << L"Invalid " << Alias(kSanityAliasQuantity) << L" stepping.\n"
            << Alias(kSanityAliasQuantity) << L" must be in increments of "
            << Quantity(m_properties.QuantityIncrement);
        break;
    case 8: out << L"This order is outside the sane price range for this instrument."; break;
    case 9:
    {
        const bool normal = m_checker.SortsLowerPricesFirst();
        const bool higher = firstSide == normal;
        out << L"Invalid Spread. Your " << Alias(firstSide ? kSanityAliasFirstSide : kSanityAliasSecondSide)
            << L" is " << (higher ? L"higher" : L"lower") << L" than "
            << (m_matchingEngine ? L"your company's" : L"the") << L" best "
            << Alias(firstSide ? kSanityAliasSecondSide : kSanityAliasFirstSide);
        break;
    }
    case 10: out << L"Orders that may trade with an order from the same company/account are not allowed."; break;
    case 11:
        out << L"A Hidden Quantity Delta that improves the price is not allowed when self trading is disallowed.";
        break;
    case 12:
    {
        // The percentage is the fraction the check applied: the one of the
        // record's broker.
        const std::wstring price = boost::algorithm::to_lower_copy(Alias(kSanityAliasPrice));
        out << L"Your " << price << L" is more than " << m_properties.PriceRangeFraction * 100.0
            << L"% off the market " << price << L".";
        break;
    }
    case 13: out << L"This order must be either a Bid or an Offer."; break;
    case 14: out << L"Invalid Price Format."; break;
    case 15: out << L"Only All Or None orders can be entered on this instrument."; break;
    case 17: out << L"You cannot enter FoK/FaK orders on this instrument."; break;
    case 18: out << L"If specified, the hidden quantity must be greater than zero."; break;
    case 19: out << L"Hidden quantity cannot be entered on this instrument."; break;
    case 25: out << L"The order expiration time must be less than 48 days in the future."; break;
    case 27: out << L"Stop Orders are not allowed for this engine."; break;
    case 28:
        out << L"The order status is invalid -- stop orders must have an order status of Stop Order or Witheld.";
        break;
    case 29: out << L"A Stop Order must have an activation price."; break;
    case 30: out << L"The activation price is better than the limit price."; break;
    case 31: out << L"The activation price is worse than the best " << (firstSide ? L"bid." : L"ask."); break;
    case 32: out << PriceLimitText(L"activation price", m_record.GetActivationPriceValue()); break;
    case 33: out << L"Market Orders are not allowed for this instrument."; break;
    case 34: out << L"Market Orders are not allowed for this engine."; break;
    case 36: out << L"The order is missing a " << Alias(kSanityAliasPrice) << L"."; break;
    case 37: out << L"The order is missing a " << Alias(kSanityAliasQuantity) << L"."; break;
    case 39: out << L"Hidden quantity is not allowed for this type of order."; break;
    case 43: out << L"Take Profit Orders are not allowed for this engine."; break;
    case 44:
        out << L"The order status is invalid -- take profit orders must have an order status of Take Profit Order "
               L"or Withheld.";
        break;
    case 45: out << L"A Take Profit Order must have an activation price."; break;
    case 46: out << L"The activation price is better than the best " << (firstSide ? L"bid." : L"ask."); break;
    default: return false;
    }
    text = out.str();
    return true;
}

bool CGUIPriceSanityChecker::ReportFailure(int32_t code) const
{
    std::wstring text;
    if (!FormatFailure(code, text))
        return false;
    if (code == OVR_PriceOutsideSanityRange || code == OVR_PriceRangeBeyondThreshold)
        return AskYesNo(text + L"\n" + kSureToEnter, m_parent);
    platform::MessageBox(text, L"Incorrect Order Entry", platform::MB_OK | platform::MB_ICONERROR, m_parent);
    return false;
}

bool CGUIPriceSanityChecker::CheckCrossesMarket() const
{
    if (!m_record.IsFirm() || !m_settings.GetWarnWhenCrossingMarket())
        return true;
    const int32_t side = m_record.GetSide();
    const int32_t opposite = side == kBidSide ? kAskSide : side == kAskSide ? kBidSide : side;
    const CZQRecord* best = m_checker.FindBestMarketPrice(opposite, true);
    if (!best)
        return true;
    const long double order = Exact(m_record.GetPriceValue());
    const long double market = Exact(best->GetPriceValue());
    // Normal orientation: a bid above the best offer, or an offer below the
    // best bid; mirrored when the instrument ranks higher prices first.
    const long double over = m_checker.SortsLowerPricesFirst() ? order - market : market - order;
    const bool crosses = m_record.IsBid() ? over >= kSanityTolerance : -over >= kSanityTolerance;
    if (!crosses)
        return true;
    return AskYesNo(std::wstring(L"This order currently crosses the market.\n") + kSureToEnter, m_parent);
}

bool CGUIPriceSanityChecker::ConfirmHiddenPriceWorsening() const
{
    if (!m_record.HasPresence(ZQP_HIDDEN_QUANTITY))
        return true;
    std::wstring message;
    if (CheckHiddenPriceWorsening(m_database, m_record.GetInstLocator(), m_record.GetBrokerCompanyId(),
                                  m_record.GetHiddenQuantity(), m_record.GetPriceValue(),
                                  m_record.GetHiddenPriceDelta(), m_record.GetSide() == kAskSide, message))
        return true;
    return AskYesNo(message + L"\n" + kSureToEnter, m_parent);
}

bool CGUIPriceSanityChecker::Run(const CZQRecord& record, COrdoSession& session, bool matchingEngine,
                                 const CGeneralSettings& settings, void* parent)
{
    CGUIPriceSanityChecker checker(record, session, matchingEngine, settings, parent);
    int32_t code = 0;
    if (!checker.Check(code) && !checker.ReportFailure(code))
        return false;
    return checker.CheckCrossesMarket() && checker.ConfirmHiddenPriceWorsening();
}
