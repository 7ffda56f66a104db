#include "packages/MarketEventResult.h"

const wchar_t* GetMarketEventResultText(MarketEventResult code) noexcept
{
    using namespace nsMarketEvents;
    switch (code)
    {
    case ResultSuccess: return L"Success";
    case ResultNoTargets: return L"No targets specified on new Market Event";
    case ResultInternalEventSelected: return L"Internal Market Event Selected";
    case ResultInvalidSetStatusAction: return L"Invalid Set Instrument Status Action attached to Market Event";
    case ResultNoActions: return L"No actions specified on the new Market Event";
    case ResultTargetDoesNotExist: return L"One of the specified targets does not exist";
    case ResultInvalidTarget: return L"Invalid target specified";
    case ResultInvalidStatus: return L"The new status is not valid for the Market Event";
    case ResultInvalidEventId: return L"Invalid Market Event Id Specified";
    case ResultInvalidAction: return L"Invalid Action For Market Event";
    case ResultPopupNameTaken: return L"A pop-up menu market event already exists with that name";
    case ResultDatabaseError: return L"Database error";
    case ResultDisplayTimeTooFar: return L"DisplayDateTime cannot exceed 28 days from today";
    case ResultStatusTextMissing: return L"Status String must be specified for override/set instrument status actions";
    case ResultTimePassed: return L"The market event time has already passed";
    case ResultEventFiring: return L"The specified market event is currently firing";
    default: return L"Unknown Fatal Error";
    }
}

namespace nsMarketEvents::Exceptions
{
XValidationError::XValidationError(const std::wstring& text)
    : kx::_std_exception<std::exception>(text), m_code(-1)
{
}

XValidationError::XValidationError(MarketEventResult code)
    : kx::_std_exception<std::exception>(code == -1 ? L"" : GetMarketEventResultText(code)), m_code(code)
{
}
}
