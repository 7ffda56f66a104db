#include "platform/gridmodel/GXProperties.h"

#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXArchiveHelpers.h"
#include "platform/text/Text.h"

#include <cstring>

namespace gridmodel
{
CGXProperties::CGXProperties()
    : m_switches(display3dHeaders | displayVertLines | displayHorzLines | markRowHeader | markColHeader),
      m_printSwitches(printRowHeaders | printColHeaders | printGridLines),
      m_colours{{L"Grid Lines", RGB(192, 192, 192)},
                {L"Fixed Lines", RGB(0, 0, 0)},
                {L"Tracking Line", RGB(0, 0, 0)},
                {L"Dragging Line", RGB(0, 0, 128)},
                {L"Background", RGB(255, 255, 255)}},
      m_margins{75, 100, 75, 100}, m_firstPageNumber(1)
{
}

namespace
{
struct ProfileSwitch
{
    const wchar_t* name;
    CGXProperties::Switch bit;
};

constexpr ProfileSwitch kProfileSwitches[] = {
    {L"3dHeader", CGXProperties::display3dHeaders},       {L"VerticalLines", CGXProperties::displayVertLines},
    {L"HorizontalLines", CGXProperties::displayHorzLines}, {L"MarkRowHeader", CGXProperties::markRowHeader},
    {L"MarkColumnHeader", CGXProperties::markColHeader},
};
}

bool CGXProperties::WriteProfile(platform::IRegistry& registry, platform::RegistryKey key) const
{
    bool written = true;
    for (const ProfileSwitch& entry : kProfileSwitches)
    {
        const uint32_t value = GetSwitch(entry.bit) ? 1 : 0;
        written = registry.SetValue(key, entry.name, platform::kRegDword, &value, sizeof value) ==
                      platform::kRegistryOk &&
                  written;
    }
    for (const auto& [id, property] : m_userProperties)
    {
        std::string bytes = platform::ToUtf16LE(property.value);
        bytes.append(2, '\0');
        written = registry.SetValue(key, property.name, platform::kRegSz, bytes.data(), bytes.size()) ==
                      platform::kRegistryOk &&
                  written;
    }
    return written;
}

void CGXProperties::AddUserProperty(uint16_t id, std::wstring name, std::wstring value)
{
    m_userProperties[id] = CUserProperty{std::move(name), std::move(value)};
}

std::vector<uint16_t> CGXProperties::GetUserPropertyIds() const
{
    std::vector<uint16_t> ids;
    for (const auto& entry : m_userProperties)
        ids.push_back(entry.first);
    return ids;
}

const CGXProperties::CUserProperty* CGXProperties::GetUserProperty(uint16_t id) const
{
    const auto found = m_userProperties.find(id);
    return found == m_userProperties.end() ? nullptr : &found->second;
}

bool CGXProperties::SetUserPropertyValue(uint16_t id, std::wstring value)
{
    const auto found = m_userProperties.find(id);
    if (found == m_userProperties.end())
        return false;
    found->second.value = std::move(value);
    return true;
}

void CGXProperties::ReadProfile(platform::IRegistry& registry, platform::RegistryKey key)
{
    for (const ProfileSwitch& entry : kProfileSwitches)
    {
        uint32_t kind = platform::kRegNone;
        std::vector<uint8_t> data;
        if (registry.QueryValue(key, entry.name, kind, data) != platform::kRegistryOk ||
            kind != platform::kRegDword || data.size() != sizeof(uint32_t))
            continue;
        uint32_t value = 0;
        std::memcpy(&value, data.data(), sizeof value);
        SetSwitch(entry.bit, value != 0);
    }
    for (auto& [id, property] : m_userProperties)
    {
        uint32_t kind = platform::kRegNone;
        std::vector<uint8_t> data;
        if (registry.QueryValue(key, property.name, kind, data) != platform::kRegistryOk ||
            kind != platform::kRegSz)
            continue;
        std::wstring text = platform::FromUtf16LE(data.data(), data.size() / 2);
        while (!text.empty() && text.back() == L'\0')
            text.pop_back();
        property.value = std::move(text);
    }
}

COLORREF CGXProperties::GetColour(size_t index) const
{
    if (index >= m_colours.size())
        return 0;
    const COLORREF colour = m_colours[index].colour;
    return (colour & kSysColourFlag) ? platform::GetSysColor(static_cast<int>(colour & 0xFF)) : colour;
}

void CGXProperties::SetColour(size_t index, COLORREF colour)
{
    if (index < m_colours.size())
        m_colours[index].colour = colour;
}

void CGXProperties::SetSysColour(size_t index, int sysColour)
{
    if (index < m_colours.size() && sysColour >= 0 && sysColour <= 0xFF)
        m_colours[index].colour = kSysColourFlag | static_cast<COLORREF>(sysColour);
}

void CGXProperties::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_margins[0] = left;
    m_margins[1] = top;
    m_margins[2] = right;
    m_margins[3] = bottom;
}

void CGXProperties::GetMargins(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const noexcept
{
    left = m_margins[0];
    top = m_margins[1];
    right = m_margins[2];
    bottom = m_margins[3];
}

void CGXProperties::Write(platform::Archive& ar) const
{
    ar << m_switches << m_printSwitches;
    ar << static_cast<uint32_t>(m_colours.size());
    for (const auto& colour : m_colours)
    {
        ar.WriteWideString(colour.name);
        ar << colour.colour;
    }
    for (int32_t margin : m_margins)
        ar << margin;
    ar.WriteWideString(m_headerText);
    ar.WriteWideString(m_footerText);
    ar << m_firstPageNumber;
}

void CGXProperties::Read(platform::Archive& ar)
{
    archive::ReadAsSchema([&] {
        CGXProperties properties;
        ar >> properties.m_switches >> properties.m_printSwitches;
        archive::Require((properties.m_switches & ~allSwitches) == 0 &&
                         (properties.m_printSwitches & ~allPrintSwitches) == 0);
        const uint32_t count = archive::ReadCount(ar, 1 + 4);
        properties.m_colours.clear();
        for (uint32_t i = 0; i < count; ++i)
        {
            CColour colour;
            colour.name = ar.ReadAnyString();
            ar >> colour.colour;
            properties.m_colours.push_back(std::move(colour));
        }
        for (int32_t& margin : properties.m_margins)
            ar >> margin;
        properties.m_headerText = ar.ReadAnyString();
        properties.m_footerText = ar.ReadAnyString();
        ar >> properties.m_firstPageNumber;
        *this = std::move(properties);
    });
}
}
