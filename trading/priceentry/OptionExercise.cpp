#include "trading/priceentry/OptionExercise.h"

#include "actions/MultiActionRecord.h"
#include "actions/OptionExerciseAction.h"
#include "foundation/DiscriminatedRational.h"
#include "foundation/LocaleNumberBase.h"
#include "foundation/PrecisionDouble.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <cmath>

namespace
{
constexpr int32_t kExerciseUserRight = 43;
constexpr uint32_t kExerciseStateAction = 256;
constexpr const wchar_t* kExerciseLabel = L"Zentry: Option Exercise";

bool IsExerciseBrokerType(uint8_t type)
{
    return type == 1 || type == 5;
}

std::wstring FormatExerciseQuantity(double value, const InstrumentProperties::CDisplayFormat& format)
{
    std::wstring text;
    if (!GetUserNumberLocale().Format(value, format.minDecimals, format.maxDecimals, text, false))
        text = std::to_wstring(value);
    return text;
}
}

EOptionExerciseCheck CheckOptionExercise(const CInstLocator& instrument, const CClientTradingDB& database,
                                         std::wstring& text)
{
    using namespace InstrumentProperties::Flags;
    const uint8_t userType = database.GetOwnUserRecord().GetUserType();
    if (!database.GetPermissions().HasUserRight(kExerciseUserRight, 1))
    {
        text = L"You do not have permission to exercise options";
        return OptionExerciseNotOffered;
    }
    const CInstrumentPropertiesTree& properties = database.GetInstrumentProperties().GetOwnTree();
    if (!properties.HasPropertyFlags(instrument, EXERCISABLE_INSTRUMENT))
    {
        text = L"This instrument is not exercisable";
        return OptionExerciseNotOffered;
    }
    if (!properties.HasPropertyFlags(instrument, CASH_LIMITS_INSTRUMENT))
    {
        text = L"This instrument is not a cash limits instrument";
        return OptionExerciseNotOffered;
    }
    if (!properties.HasPropertyFlags(instrument, TRADEABLE))
    {
        text = L"This instrument is not tradable";
        return OptionExerciseNotAllowedNow;
    }
    if (!database.InstrumentStateAllows(instrument, kExerciseStateAction) && !IsExerciseBrokerType(userType))
    {
        text = L"The session does not allow option exercise";
        return OptionExerciseNotAllowedNow;
    }
    text.clear();
    return OptionExerciseAllowed;
}

int32_t GetOptionExerciseAccess(const Zentry::ServerConnection::COrdoSession& session, const CInstLocator& instrument)
{
    std::wstring reason;
    return CheckOptionExercise(instrument, session.GetTradingDB(), reason);
}

COptionExerciseQuantityRules GetOptionExerciseQuantityRules(const CClientTradingDB& database,
                                                            const CInstLocator& instrument)
{
    const CInstrumentPropertiesTree& properties = database.GetInstrumentProperties().GetOwnTree();
    // With normal false the tree answers from the manual-deal block where the
    // instrument has one.
    const auto limits = properties.GetQuantityLimits(instrument, false);
    COptionExerciseQuantityRules rules;
    rules.minimum = limits.first.ToDouble();
    rules.maximum = limits.second.ToDouble();
    rules.increment = properties.GetQuantityIncrement(instrument, false).ToDouble();
    rules.defaultQuantity = properties.GetDefaultQuantity(instrument, false).ToDouble();
    rules.format = properties.GetQuantityDisplayFormat(instrument);
    return rules;
}

bool ValidateExerciseQuantity(const COptionExerciseQuantityRules& rules, double value, std::wstring& text)
{
    using Quintrel_Numeric::CDiscriminatedRational;
    using Quintrel_Numeric::CQuantityTag;
    const auto quantity = Quintrel_Numeric::QuantityFromDouble(value, rules.format.maxDecimals);
    const auto minimum = Quintrel_Numeric::QuantityFromDouble(rules.minimum, rules.format.maxDecimals);
    const auto maximum = Quintrel_Numeric::QuantityFromDouble(rules.maximum, rules.format.maxDecimals);
    if (quantity < minimum || maximum < quantity)
    {
        text = L"The quantity you entered is not valid for this instrument.\nThe valid quantity range is " +
               FormatExerciseQuantity(rules.minimum, rules.format) + L" - " + FormatExerciseQuantity(rules.maximum, rules.format) +
               L".";
        return false;
    }
    // A step that is not above zero is no valid property: only zero is a
    // multiple of it.
    const bool multiple = rules.increment > Quintrel_Numeric::kDoubleTolerance
                              ? Quintrel_Numeric::IsMultipleWithin(value, rules.increment)
                              : std::fabs(value) < Quintrel_Numeric::kDoubleTolerance;
    if (!multiple)
    {
        text = L"The quantity stepping you entered is not valid for this instrument.\nThe quantity must be a "
               L"multiple of " +
               FormatExerciseQuantity(rules.increment, rules.format) + L".";
        return false;
    }
    return true;
}

bool SendOptionExercise(Zentry::ServerConnection::COrdoSession& session, std::wstring& failure,
                        const CInstLocator& instrument, const CTolerantDouble& quantity,
                        const COptionExerciseParties& parties)
{
    const auto places = static_cast<std::uint8_t>(std::clamp(quantity.GetTag(), 0, 18));
    auto action = std::make_unique<COptionExerciseAction>(
        instrument, Quintrel_Numeric::QuantityFromDouble(quantity.GetValue(), places), parties.brokerId,
        parties.companyId, parties.userId, parties.traderId, parties.accountId);
    action->SetIgnoreSessionOptionExercise(parties.ignoreSession);
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord(kExerciseLabel));
    package->AddAction(std::move(action));
    return session.TryExecuteActions(std::move(package), failure);
}

std::wstring GetProductInformation(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& instrument)
{
    return session.GetSessionTradingDB().GetProductInformationLink(instrument);
}

bool HasProductInformation(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& instrument)
{
    return !GetProductInformation(session, instrument).empty();
}
