#pragma once
// The alignment of a layout cell style ("<Alignment>"): horizontal 0 left,
// 1 centre, 2 right; vertical 0 top, 1 centre, 2 bottom; each may be unset.

#include <cstdint>
#include <string>

#include "features/wizard/PersistantItem.h"

namespace nsWorkbookWiz
{
class CPersistantAlignment : public CPersistantItem
{
public:
    static constexpr int32_t kUnset = -1;

    explicit CPersistantAlignment(const CPersistableDetails& details);

    std::wstring GetPersistName() const override { return L"<Alignment>"; }
    void Load(const CPersistableDetails& details) override;

    int32_t GetHorizontal() const noexcept { return m_horizontal; }
    int32_t GetVertical() const noexcept { return m_vertical; }

private:
    int32_t m_horizontal = kUnset;
    int32_t m_vertical = kUnset;
};
}
