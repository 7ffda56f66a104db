#pragma once
// In place of the string tables of the resource library: texts by numeric
// id. The program installs the table of its resource package; without one,
// every lookup fails.

#include <cstdint>
#include <string>

namespace platform
{
class IStringTable
{
public:
    virtual ~IStringTable() = default;
    // False, with text unchanged, when the table has no string of that id.
    virtual bool LoadString(uint32_t id, std::wstring& text) const = 0;
};

// The installed table, or null.
const IStringTable* GetStringTable() noexcept;
// Installs a table (not owned; null removes it); returns the one before.
const IStringTable* SetStringTable(const IStringTable* table) noexcept;
}
