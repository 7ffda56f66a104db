#include "platform/gridmodel/GXStylesMap.h"

#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXArchiveHelpers.h"

#include <type_traits>

namespace gridmodel
{
CGXStylesMap::CGXStylesMap()
{
    CGXStyle standard;
    standard.SetValueType(GXValueType::string)
        .SetReadOnly(false)
        .SetFont(CGXFont().SetFaceName(L"Arial").SetSize(10).SetWeight(400).SetItalic(false).SetUnderline(false)
                     .SetStrikeOut(false).SetOrientation(0))
        .SetTextColour(RGB(0, 0, 0))
        .SetInterior(RGB(255, 255, 255))
        .SetHorizontalAlignment(GXHorizontalAlignment::left)
        .SetVerticalAlignment(GXVerticalAlignment::top)
        .SetWrapText(false)
        .SetDraw3dFrame(GX3dFrame::none)
        .SetFormat(0)
        .SetPlaces(2);
    m_styles[kStandardStyleId] = {L"Standard", standard};

    CGXStyle header;
    header.SetReadOnly(true)
        .SetInterior(RGB(192, 192, 192))
        .SetHorizontalAlignment(GXHorizontalAlignment::centre)
        .SetVerticalAlignment(GXVerticalAlignment::centre);
    m_styles[kRowHeaderStyleId] = {L"Row Header", header};
    m_styles[kColHeaderStyleId] = {L"Column Header", header};
}

uint16_t CGXStylesMap::RegisterStyle(const std::wstring& name, const CGXStyle& style)
{
    if (const uint16_t id = GetBaseStyleId(name))
    {
        m_styles[id].style = style;
        return id;
    }
    uint16_t id = 1;
    for (const auto& [used, entry] : m_styles)
    {
        if (used != id)
            break;
        if (id == UINT16_MAX)
            return 0;
        ++id;
    }
    m_styles[id] = {name, style};
    return id;
}

const CGXStyle* CGXStylesMap::LookupStyle(uint16_t id) const
{
    const auto it = m_styles.find(id);
    return it == m_styles.end() ? nullptr : &it->second.style;
}

CGXStyle* CGXStylesMap::LookupStyle(uint16_t id)
{
    const auto it = m_styles.find(id);
    return it == m_styles.end() ? nullptr : &it->second.style;
}

uint16_t CGXStylesMap::GetBaseStyleId(const std::wstring& name) const
{
    for (const auto& [id, entry] : m_styles)
        if (entry.name == name)
            return id;
    return 0;
}

std::wstring CGXStylesMap::GetStyleName(uint16_t id) const
{
    const auto it = m_styles.find(id);
    return it == m_styles.end() ? std::wstring() : it->second.name;
}

std::vector<uint16_t> CGXStylesMap::GetStyleIds() const
{
    std::vector<uint16_t> ids;
    for (const auto& entry : m_styles)
        ids.push_back(entry.first);
    return ids;
}

bool CGXStylesMap::operator==(const CGXStylesMap& other) const
{
    return m_styles == other.m_styles && m_userAttributeNames == other.m_userAttributeNames &&
           m_controlNames == other.m_controlNames;
}

void CGXStylesMap::Write(platform::Archive& ar) const
{
    ar << static_cast<uint32_t>(m_styles.size());
    for (const auto& [id, entry] : m_styles)
    {
        ar << id;
        ar.WriteWideString(entry.name);
        entry.style.Write(ar);
    }
    const auto writeNames = [&ar](const auto& names) {
        ar << static_cast<uint32_t>(names.size());
        for (const auto& [id, name] : names)
        {
            ar << id;
            ar.WriteWideString(name);
        }
    };
    writeNames(m_userAttributeNames);
    writeNames(m_controlNames);
}

void CGXStylesMap::Read(platform::Archive& ar)
{
    archive::ReadAsSchema([&] {
        CGXStylesMap map;
        map.m_styles.clear();
        // A style entry: id, a name of at least one byte, a style of at least 4.
        const uint32_t styleCount = archive::ReadCount(ar, 2 + 1 + 4);
        for (uint32_t i = 0; i < styleCount; ++i)
        {
            uint16_t id = 0;
            ar >> id;
            archive::Require(id != 0 && (map.m_styles.empty() || map.m_styles.rbegin()->first < id));
            CEntry entry;
            entry.name = ar.ReadAnyString();
            entry.style.Read(ar);
            map.m_styles.emplace(id, std::move(entry));
        }
        // The three base styles every grid composes with must be there.
        for (uint16_t id : {kStandardStyleId, kRowHeaderStyleId, kColHeaderStyleId})
            archive::Require(map.m_styles.count(id) == 1);
        // Names by id, ids ascending.
        const auto readNames = [&ar](auto& names) {
            using Id = typename std::remove_reference_t<decltype(names)>::key_type;
            const uint32_t count = archive::ReadCount(ar, sizeof(Id) + 1);
            for (uint32_t i = 0; i < count; ++i)
            {
                Id id = 0;
                ar >> id;
                archive::Require(names.empty() || names.rbegin()->first < id);
                names.emplace(id, ar.ReadAnyString());
            }
        };
        readNames(map.m_userAttributeNames);
        readNames(map.m_controlNames);
        *this = std::move(map);
    });
}
}
