#include "actions/DealActionResult.h"

#include <array>

const wchar_t* GetDealActionResultText(DealActionResult code) noexcept
{
    static constexpr std::array<const wchar_t*, 18> texts = {
        L"Price is out of range.",
        L"Price is not a multiple of the stepping value.",
        L"Quantity is out of range.",
        L"Quantity is not a multiple of the stepping value.",
        L"Price is neither Bid nor Ask.",
        L"Deal Action appears to be valid.",
        L"Cannot perform single deals on this instrument.",
        L"Cannot perform volume deals on this instrument.",
        L"Cannot use Find Best Single Deal on this instrument.",
        L"This instrument is not tradable.",
        L"The instrument is not tradable in the current session.",
        L"The deal action specified options that were not available on the server.",
        L"The server does not allow implied prices to be traded on the relevant instruments.",
        L"Manual deals are not permitted for this session.",
        L"Manual deals are not permitted for this instrument.",
        L"User does not have permission to ignore minimum quantity.",
        L"Deal deletion is not permitted for this session.",
        L"User does not have permission to ignore the session's manual deal status.",
    };
    return code < texts.size() ? texts[code] : L"Unknown Error.";
}
