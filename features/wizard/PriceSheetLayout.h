#pragma once
// The overall layout of a price sheet: its name, for how many price
// attributes the field groups get columns (-1 all of them, compared as an
// unsigned number), the orientation (0 instruments down and periods across,
// 1 periods down and instruments across), blocks side by side (kept, never
// used) and whether the "All Attributes" columns are shown (never stored,
// never assigned).

#include <cstdint>
#include <string>

namespace platform
{
class Archive;
}

namespace nsWorkbookWiz::nsDisplayOptions
{
class CPriceSheetLayout
{
public:
    static constexpr int32_t kAllAttributes = -1;

    CPriceSheetLayout() = default;
    CPriceSheetLayout(const CPriceSheetLayout&) = default;
    // Copies all but the target's all-attributes flag.
    CPriceSheetLayout& operator=(const CPriceSheetLayout& other);
    virtual ~CPriceSheetLayout() = default;

    const std::wstring& GetSheetName() const noexcept { return m_sheetName; }
    void SetSheetName(std::wstring name) { m_sheetName = std::move(name); }
    int32_t GetOrientation() const noexcept { return m_orientation; }
    void SetOrientation(int32_t orientation) noexcept { m_orientation = orientation; }
    void SetAttributeCount(int32_t count) noexcept { m_attributeCount = count; }
    void ResetAttributeCount() noexcept { m_attributeCount = kAllAttributes; }
    bool IsAllAttributeCount() const noexcept { return m_attributeCount == kAllAttributes; }
    // The stored count, as an unsigned number; 0 in orientation 0.
    uint32_t GetEffectiveAttributeCount() const noexcept;
    bool GetAllAttributes() const noexcept { return m_allAttributes; }
    void SetAllAttributes(bool all) noexcept { m_allAttributes = all; }
    bool GetBlocksSideBySide() const noexcept { return m_blocksSideBySide; }

    // The record "PSWSheetLayout" version 1: sheet name, attribute count,
    // orientation, blocks side by side.
    void Serialize(platform::Archive& archive);

private:
    std::wstring m_sheetName;
    int32_t m_attributeCount = kAllAttributes;
    int32_t m_orientation = 1;
    bool m_blocksSideBySide = false;
    bool m_allAttributes = false;
};
}
