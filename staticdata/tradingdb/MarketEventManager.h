#pragma once
// What every market-event operation shares: the texts of the server's result
// codes, and whether a user may see or change market events (user rights 33
// "Market Events (read)" and 34 "Market Events (read/write)", each at level
// 1). It holds no data.

#include "packages/MarketEventResult.h"

#include <string>

class ICheckPermissions;

class CMarketEventManager
{
public:
    static constexpr int32_t kReadRight = 33;
    static constexpr int32_t kReadWriteRight = 34;
    static constexpr int32_t kRightLevel = 1;

    virtual ~CMarketEventManager() = default;

    static const wchar_t* GetResultText(MarketEventResult code) noexcept { return GetMarketEventResultText(code); }
    static void GetResultText(MarketEventResult code, std::wstring& text) { text = GetMarketEventResultText(code); }

    // Right 34.
    static bool CanEditMarketEvents(const ICheckPermissions& permissions);
    // Right 34, or else right 33.
    static bool CanViewMarketEvents(const ICheckPermissions& permissions);
};
