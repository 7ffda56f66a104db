// Validation of instrument locators and patterns against the collection,
// and the user texts of the failure codes.

#include "staticdata/instruments/InstCollection.h"

#include "staticdata/instruments/InstValidationContext.h"

#include <iterator>

namespace
{
using XValidationFailure = CInstCollection::XValidationFailure;

constexpr const wchar_t* kCannotLocate = L"This instrument cannot be located on the server.";
constexpr const wchar_t* kUnknownFailure = L"Unknown instrument validation failure.";

constexpr const wchar_t* kValidationTexts[] = {
    kCannotLocate,                                              // 0 malformed locator
    kCannotLocate,                                              // 1 no such instrument
    L"This instrument cannot be traded.",                       // 2 not live
    kCannotLocate,                                              // 3 no adaptor for the sequence
    kCannotLocate,                                              // 4 no such sequence
    L"This instrument cannot be traded at this time.",          // 5 outside the trading window
    kCannotLocate,                                              // 6 bad sequence item
    kCannotLocate,                                              // 7 invalid instrument type
    L"This instrument does not support this sequence type.",    // 8 period form not allowed
    kUnknownFailure,                                            // 9 no period
    kUnknownFailure,                                            // 10 period on a plain instrument
    kUnknownFailure,                                            // 11 a second kind of sequence
    L"Invalid Unit",                                            // 12
    L"The instrument's name is not unique",                     // 13
    L"An instrument must have a name",                          // 14
    L"The instrument's code is not unique",                     // 15
    L"An instrument must have a code",                          // 16
    L"Invalid Series of Sessions",                              // 17
    kUnknownFailure,                                            // 18 unknown reason
    L"Invalid Price Formatter",                                 // 19
    L"Invalid Price Sorter",                                    // 20
    L"Invalid Aliases",                                         // 21
    L"No Deviator specified",                                   // 22
    L"Invalid Deviator",                                        // 23
    L"You cannot enter manual deals for this instrument.",      // 24
    L"Use of the 'Disallow Order Withdrawal' state is not allowed.\nPlease contact Quintrel for further "
    L"information.",                                            // 25
    L"Trading must be allowed for Order Entry to be allowed.", // 26
};

// The instrument of the id, live when the options ask for it.
const CInstTypeBase& FindCheckedInstrument(const CInstCollection& collection, uint32_t instrumentId,
                                           uint32_t options)
{
    const CInstTypeBase* instrument = collection.FindInstrument(instrumentId);
    if (!instrument)
        throw XValidationFailure(XValidationFailure::NoSuchInstrument);
    if ((options & CInstValidationContext::RequireLive) && !instrument->HasFlag(CInstTypeBase::FlagLiveInstrument))
        throw XValidationFailure(XValidationFailure::NotLive);
    return *instrument;
}
}

void CInstCollection::ValidateLocator(const CInstLocator& locator, const CSystemTime& time, uint32_t options) const
{
    try
    {
        if (!locator.IsValid())
            throw XValidationFailure(XValidationFailure::MalformedLocator);
        const CInstTypeBase& instrument = FindCheckedInstrument(*this, locator.GetInstrumentId(), options);
        instrument.ValidateLocator(CInstValidationContext{*this, time, options}, locator);
    }
    catch (XValidationFailure& failure)
    {
        failure.SetLocator(locator);
        throw;
    }
}

void CInstCollection::ValidateLocator(const CInstLocator& locator) const
{
    ValidateLocator(locator, CSystemTime(), 0);
}

void CInstCollection::ValidatePattern(const CInstLocator& pattern, const CSystemTime& time, uint32_t options) const
{
    if (pattern.GetInstrumentId() == CInstLocator::kWildcard)
        return;
    const CInstTypeBase& instrument = FindCheckedInstrument(*this, pattern.GetInstrumentId(), options);
    instrument.ValidatePattern(CInstValidationContext{*this, time, options}, pattern);
}

const wchar_t* CInstCollection::GetInstrumentValidationText(int32_t code) noexcept
{
    if (code < 0 || static_cast<size_t>(code) >= std::size(kValidationTexts))
        return kUnknownFailure;
    return kValidationTexts[code];
}
