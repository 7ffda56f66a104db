#include "platform/gridmodel/GXProperties.h"

#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXArchiveHelpers.h"
#include "platform/text/Text.h"

#include <algorithm>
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

// The print settings kept beside the display switches, with the bounds the
// print dialogs allow (a value outside them is left unread).
const wchar_t* const kPrintSwitchesName = L"PrintSwitches";
const wchar_t* const kMarginNames[4] = {L"MarginLeft", L"MarginTop", L"MarginRight", L"MarginBottom"};
const wchar_t* const kHeaderName = L"HeaderText";
const wchar_t* const kFooterName = L"FooterText";
const wchar_t* const kFirstPageName = L"FirstPageNumber";
constexpr uint32_t kMaxProfileMargin = 400;
constexpr uint32_t kMaxProfileFirstPage = 9999;
// Texts longer than this many UTF-16 units are not read back.
constexpr size_t kMaxProfileText = 4096;

bool WriteDword(platform::IRegistry& registry, platform::RegistryKey key, const wchar_t* name, uint32_t value)
{
    return registry.SetValue(key, name, platform::kRegDword, &value, sizeof value) == platform::kRegistryOk;
}

bool WriteText(platform::IRegistry& registry, platform::RegistryKey key, const wchar_t* name,
               const std::wstring& text)
{
    std::string bytes = platform::ToUtf16LE(text);
    bytes.append(2, '\0');
    return registry.SetValue(key, name, platform::kRegSz, bytes.data(), bytes.size()) == platform::kRegistryOk;
}

bool ReadDword(platform::IRegistry& registry, platform::RegistryKey key, const wchar_t* name, uint32_t& value)
{
    uint32_t kind = platform::kRegNone;
    std::vector<uint8_t> data;
    if (registry.QueryValue(key, name, kind, data) != platform::kRegistryOk || kind != platform::kRegDword ||
        data.size() != sizeof(uint32_t))
        return false;
    std::memcpy(&value, data.data(), sizeof value);
    return true;
}

bool ReadText(platform::IRegistry& registry, platform::RegistryKey key, const wchar_t* name, std::wstring& text)
{
    uint32_t kind = platform::kRegNone;
    std::vector<uint8_t> data;
    if (registry.QueryValue(key, name, kind, data) != platform::kRegistryOk || kind != platform::kRegSz ||
        data.size() % 2 != 0 || data.size() / 2 > kMaxProfileText + 1)
        return false;
    size_t units = data.size() / 2;
    while (units > 0 && data[2 * units - 2] == 0 && data[2 * units - 1] == 0)
        --units;
    text = platform::FromUtf16LE(data.data(), units);
    return true;
}
}

bool CGXProperties::WriteProfile(platform::IRegistry& registry, platform::RegistryKey key) const
{
    bool written = true;
    for (const ProfileSwitch& entry : kProfileSwitches)
        written = WriteDword(registry, key, entry.name, GetSwitch(entry.bit) ? 1 : 0) && written;
    written = WriteDword(registry, key, kPrintSwitchesName, m_printSwitches) && written;
    for (size_t i = 0; i < 4; ++i)
        written = WriteDword(registry, key, kMarginNames[i], static_cast<uint32_t>(m_margins[i])) && written;
    written = WriteText(registry, key, kHeaderName, m_headerText) && written;
    written = WriteText(registry, key, kFooterName, m_footerText) && written;
    written = WriteDword(registry, key, kFirstPageName, static_cast<uint32_t>(m_firstPageNumber)) && written;
    for (const auto& [id, property] : m_userProperties)
        written = WriteText(registry, key, property.name.c_str(), property.value) && written;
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
        uint32_t value = 0;
        if (ReadDword(registry, key, entry.name, value))
            SetSwitch(entry.bit, value != 0);
    }
    uint32_t value = 0;
    if (ReadDword(registry, key, kPrintSwitchesName, value))
        m_printSwitches = value & allPrintSwitches;
    for (size_t i = 0; i < 4; ++i)
        if (ReadDword(registry, key, kMarginNames[i], value) && value <= kMaxProfileMargin)
            m_margins[i] = static_cast<int32_t>(value);
    std::wstring text;
    if (ReadText(registry, key, kHeaderName, text))
        m_headerText = text;
    if (ReadText(registry, key, kFooterName, text))
        m_footerText = text;
    if (ReadDword(registry, key, kFirstPageName, value) && value <= kMaxProfileFirstPage)
        m_firstPageNumber = static_cast<int32_t>(value);
    for (auto& [id, property] : m_userProperties)
        if (ReadText(registry, key, property.name.c_str(), text))
            property.value = text;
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
