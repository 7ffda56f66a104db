#pragma once
// The filter of a room window: one named attribute of a message compared
// with a value, ignoring letter case, either as a whole (Equals) or as a part
// (Contains). An empty attribute name lets everything through.

#include "features/chat/ChatFilter.h"

#include <cstdint>
#include <string>

namespace nsChat
{
enum FilterMatchKind : int32_t
{
    MatchNone = -1,
    MatchContains = 0,
    MatchEquals = 1,
};

class CSingleAttributeFilter : public CChatFilter
{
public:
    bool Matches(const CChatMessage& message) const override;
    std::unique_ptr<CChatFilterGUI> CreateEditor() override;

    const std::wstring& GetAttribute() const noexcept { return m_attribute; }
    void SetAttribute(std::wstring name) { m_attribute = std::move(name); }
    const std::wstring& GetValue() const noexcept { return m_value; }
    void SetValue(std::wstring value) { m_value = std::move(value); }
    int32_t GetMatchKind() const noexcept { return m_kind; }
    void SetMatchKind(int32_t kind) noexcept { m_kind = kind; }

private:
    std::wstring m_attribute;
    std::wstring m_value;
    int32_t m_kind = MatchEquals;
};
}
