#include "packages/RecordChangeKind.h"

const wchar_t* GetRecordChangeKindName(int32_t kind) noexcept
{
    switch (kind)
    {
    case static_cast<int32_t>(RecordChangeKind::Insert):
        return L"Insert";
    case static_cast<int32_t>(RecordChangeKind::Remove):
        return L"Remove";
    case static_cast<int32_t>(RecordChangeKind::Update):
        return L"Update";
    default:
        return L"Query";
    }
}
