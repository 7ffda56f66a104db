#pragma once
// The named base styles of a grid ("Standard", "Row Header", "Column Header"
// and any the user adds), by id, together with the names under which the
// grid's user attributes and cell controls are offered to the user.
// A cell style refers to a base style by its id (CGXStyle::SetBaseStyle).

#include "platform/gridmodel/GXStyle.h"

#include <cstdint>
#include <map>
#include <string>

namespace platform
{
class Archive;
}

namespace gridmodel
{
class CGXStylesMap
{
public:
    // The ids of the three base styles every map holds.
    static constexpr uint16_t kStandardStyleId = 1;
    static constexpr uint16_t kRowHeaderStyleId = 2;
    static constexpr uint16_t kColHeaderStyleId = 3;

    // A map with the standard, row-header and column-header styles.
    CGXStylesMap();

    // Registers a style under a name: a known name keeps its id and takes the
    // new style; a new name gets the next free id. Returns the id, or 0 when
    // every id is taken.
    uint16_t RegisterStyle(const std::wstring& name, const CGXStyle& style);
    // The style of an id, or null.
    const CGXStyle* LookupStyle(uint16_t id) const;
    CGXStyle* LookupStyle(uint16_t id);
    // The id of a name (compared exactly), or 0.
    uint16_t GetBaseStyleId(const std::wstring& name) const;
    std::wstring GetStyleName(uint16_t id) const;
    // The ids in ascending order.
    std::vector<uint16_t> GetStyleIds() const;

    CGXStyle& GetStandardStyle() { return *LookupStyle(kStandardStyleId); }
    const CGXStyle& GetStandardStyle() const { return *LookupStyle(kStandardStyleId); }
    CGXStyle& GetRowHeaderStyle() { return *LookupStyle(kRowHeaderStyleId); }
    CGXStyle& GetColHeaderStyle() { return *LookupStyle(kColHeaderStyleId); }

    // User attributes and controls by the names the user sees.
    void AddUserAttribute(uint16_t id, const std::wstring& name) { m_userAttributeNames[id] = name; }
    const std::map<uint16_t, std::wstring>& GetUserAttributeNames() const noexcept { return m_userAttributeNames; }
    bool HasUserAttributes() const noexcept { return !m_userAttributeNames.empty(); }
    void AddControl(uint32_t id, const std::wstring& name) { m_controlNames[id] = name; }
    const std::map<uint32_t, std::wstring>& GetControlNames() const noexcept { return m_controlNames; }

    bool operator==(const CGXStylesMap& other) const;

    void Write(platform::Archive& archive) const;
    // Reads into this map (replacing it); malformed bytes throw the
    // bad-schema archive error and leave the map as it was.
    void Read(platform::Archive& archive);

private:
    struct CEntry
    {
        std::wstring name;
        CGXStyle style;
        bool operator==(const CEntry& other) const = default;
    };
    std::map<uint16_t, CEntry> m_styles;
    std::map<uint16_t, std::wstring> m_userAttributeNames;
    std::map<uint32_t, std::wstring> m_controlNames;
};
}
