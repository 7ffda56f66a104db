#pragma once
// The font of a layout cell style ("<Font>").

#include <cstdint>
#include <string>

#include "features/wizard/PersistantItem.h"

namespace nsWorkbookWiz
{
class CPersistantFont : public CPersistantItem
{
public:
    explicit CPersistantFont(const CPersistableDetails& details);

    std::wstring GetPersistName() const override { return L"<Font>"; }
    void Load(const CPersistableDetails& details) override;

    const std::wstring& GetTypeface() const noexcept { return m_typeface; }
    // In points.
    int32_t GetSize() const noexcept { return m_size; }
    bool IsBold() const noexcept { return m_bold; }
    bool IsUnderline() const noexcept { return m_underline; }
    bool IsItalic() const noexcept { return m_italic; }

private:
    std::wstring m_typeface = L"Arial";
    int32_t m_size = 10;
    bool m_bold = false;
    bool m_underline = false;
    bool m_italic = false;
};
}
