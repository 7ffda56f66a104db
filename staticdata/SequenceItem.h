#pragma once
// One period of a sequence: its id (0 means none), its name and its trading
// window.

#include "foundation/SystemTime.h"

#include <cstdint>
#include <string>

class CSequenceItem
{
public:
    CSequenceItem() = default;
    CSequenceItem(uint32_t itemId, std::wstring name) : m_itemId(itemId), m_name(std::move(name)) {}

    uint32_t GetItemId() const noexcept { return m_itemId; }
    const std::wstring& GetName() const noexcept { return m_name; }

    // The period trades from its start (included) to its end (excluded).
    const CSystemTime& GetTradingStart() const noexcept { return m_tradingStart; }
    const CSystemTime& GetTradingEnd() const noexcept { return m_tradingEnd; }
    void SetTradingWindow(const CSystemTime& start, const CSystemTime& end) noexcept
    {
        m_tradingStart = start;
        m_tradingEnd = end;
    }

private:
    uint32_t m_itemId = 0;
    std::wstring m_name;
    CSystemTime m_tradingStart;
    CSystemTime m_tradingEnd;
};
