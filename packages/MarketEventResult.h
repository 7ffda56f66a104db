#pragma once
// The result codes the server answers to market-event requests, their texts,
// and the exception every market-event validation raises. Code 0 is the only
// success. The client itself produces only code 214, for a status action
// without a status text.

#include "foundation/Exception.h"

#include <cstdint>
#include <exception>
#include <string>

using MarketEventResult = int32_t;

namespace nsMarketEvents
{
enum EMarketEventResult : MarketEventResult
{
    ResultSuccess = 0,
    ResultNoTargets = 101,
    ResultInternalEventSelected = 201,
    ResultInvalidSetStatusAction = 202,
    ResultNoActions = 203,
    ResultTargetDoesNotExist = 204,
    ResultInvalidTarget = 205,
    ResultInvalidStatus = 206,
    ResultInvalidEventId = 207,
    ResultInvalidAction = 208,
    ResultPopupNameTaken = 209,
    ResultDatabaseError = 211,
    ResultDisplayTimeTooFar = 213,
    ResultStatusTextMissing = 214,
    ResultTimePassed = 215,
    ResultEventFiring = 216,
};
}

// The text of a result code; "Unknown Fatal Error" for any code without a
// text of its own (210, 212 and negative codes among them).
const wchar_t* GetMarketEventResultText(MarketEventResult code) noexcept;

namespace nsMarketEvents::Exceptions
{
// Carries a text, or a result code whose text is the message; the code is
// -1 when the exception carries a text.
class XValidationError : public kx::_std_exception<std::exception>
{
public:
    explicit XValidationError(const std::wstring& text);
    explicit XValidationError(MarketEventResult code);

    MarketEventResult GetResultCode() const noexcept { return m_code; }

private:
    MarketEventResult m_code;
};
}
