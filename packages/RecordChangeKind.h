#pragma once
// The change kind that pushed static-data records carry (users, companies):
// whether the server returned the record for a query or inserted, removed or
// updated it. Not the change kind of deals, whose codes 2 and 3 mean the
// opposite.

#include <cstdint>

enum class RecordChangeKind : uint8_t
{
    Query = 0,
    Insert = 1,
    Remove = 2,
    Update = 3,
};

// "Query", "Insert", "Remove", "Update"; any other value is named "Query".
const wchar_t* GetRecordChangeKindName(int32_t kind) noexcept;
