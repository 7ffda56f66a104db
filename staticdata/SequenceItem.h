#pragma once
// One period of a sequence: its id (0 means none) and its name.

#include <cstdint>
#include <string>

class CSequenceItem
{
public:
    CSequenceItem() = default;
    CSequenceItem(uint32_t itemId, std::wstring name) : m_itemId(itemId), m_name(std::move(name)) {}

    uint32_t GetItemId() const noexcept { return m_itemId; }
    const std::wstring& GetName() const noexcept { return m_name; }

private:
    uint32_t m_itemId = 0;
    std::wstring m_name;
};
