#include "platform/StringTable.h"

#include <atomic>

namespace platform
{
namespace
{
std::atomic<const IStringTable*> g_table{nullptr};
}

const IStringTable* GetStringTable() noexcept
{
    return g_table.load();
}

const IStringTable* SetStringTable(const IStringTable* table) noexcept
{
    return g_table.exchange(table);
}
}
