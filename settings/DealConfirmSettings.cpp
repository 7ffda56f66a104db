#include "settings/DealConfirmSettings.h"

#include <cmath>
#include <optional>

#include "foundation/ValueText.h"
#include "platform/windowing/SysColours.h"
#include "settings/PersistableDetails.h"
#include "settings/SettingsValues.h"

using namespace SettingsValues;

namespace
{
void ReadInt32(const CPersistableDetails& details, const std::wstring& key, int32_t& value)
{
    std::wstring text;
    if (!details.GetString(key, text))
        return;
    bool negative = false;
    std::wstring digits = text;
    if (!digits.empty() && digits[0] == L'-')
    {
        negative = true;
        digits.erase(0, 1);
    }
    uint32_t magnitude = 0;
    if (!ParseUnsigned(digits, magnitude, negative ? 0x80000000u : 0x7FFFFFFFu))
        return;
    value = negative ? static_cast<int32_t>(0 - static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
}

void ReadColourValue(const CPersistableDetails& details, const std::wstring& key, COLORREF& colour)
{
    std::optional<COLORREF> read;
    if (ReadColour(details, key, read) && read)
        colour = *read;
}

std::wstring FormatIntList(const std::vector<int32_t>& values)
{
    std::wstring text;
    for (int32_t value : values)
        text += (text.empty() ? L"" : L",") + std::to_wstring(value);
    return text;
}

// Decimal numbers joined by ","; false for anything else.
bool ParseIntList(const std::wstring& text, std::vector<int32_t>& values)
{
    std::vector<int32_t> result;
    size_t start = 0;
    while (start < text.size())
    {
        size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos)
            comma = text.size();
        std::wstring part = text.substr(start, comma - start);
        const bool negative = !part.empty() && part[0] == L'-';
        if (negative)
            part.erase(0, 1);
        uint32_t magnitude = 0;
        if (!ParseUnsigned(part, magnitude, negative ? 0x80000000u : 0x7FFFFFFFu))
            return false;
        result.push_back(negative ? static_cast<int32_t>(0 - static_cast<int64_t>(magnitude))
                                  : static_cast<int32_t>(magnitude));
        start = comma + 1;
    }
    values = std::move(result);
    return true;
}

// The tools-options file keeps only text values, so byte values go into it
// as hexadecimal text; a record that holds the bytes themselves still reads.
void WriteByteText(CPersistableDetails& details, const std::wstring& key, const std::vector<uint8_t>& bytes)
{
    std::wstring text;
    BytesToHexText(bytes.data(), static_cast<int>(bytes.size()), text);
    details.SetString(key, text);
}

bool ReadByteText(const CPersistableDetails& details, const std::wstring& key, std::vector<uint8_t>& bytes)
{
    std::wstring text;
    if (details.GetString(key, text))
    {
        if (text.rfind(L"0x", 0) == 0)
            return HexTextToBytes(text, bytes);
        if (text.empty())
        {
            bytes.clear();
            return true;
        }
    }
    return details.GetBytes(key, bytes);
}

void PutUInt32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

bool GetUInt32(const std::vector<uint8_t>& in, size_t& at, uint32_t& value)
{
    if (in.size() - at < 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(in[at + i]) << (8 * i);
    at += 4;
    return true;
}

void PutLocators(std::vector<uint8_t>& out, const std::set<CInstLocator>& locators)
{
    PutUInt32(out, static_cast<uint32_t>(locators.size()));
    for (const CInstLocator& locator : locators)
    {
        const auto image = locator.GetRawImage();
        out.insert(out.end(), image.begin(), image.end());
    }
}

bool GetLocators(const std::vector<uint8_t>& in, size_t& at, std::set<CInstLocator>& locators)
{
    uint32_t count = 0;
    if (!GetUInt32(in, at, count) || count > (in.size() - at) / CInstLocator::kRawImageSize)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        CInstLocator locator;
        if (!locator.SetFromRawImage(in.data() + at, CInstLocator::kRawImageSize))
            return false;
        at += CInstLocator::kRawImageSize;
        locators.insert(locator);
    }
    return true;
}
}

CDealConfirmSettings::CDealConfirmSettings()
    : m_textColour1(platform::GetSysColor(platform::COLOR_BTNTEXT)),
      m_backgroundColour1(platform::GetSysColor(platform::COLOR_WINDOW)),
      m_textColour2(platform::GetSysColor(platform::COLOR_BTNTEXT)),
      m_backgroundColour2(platform::GetSysColor(platform::COLOR_WINDOW))
{
    m_dealFont.lfHeight = -static_cast<int32_t>(std::lround(10 * platform::GetScreenLogPixelsY() / 72.0));
    m_dealFont.lfWeight = platform::FW_NORMAL;
    m_dealFont.lfCharSet = platform::DEFAULT_CHARSET;
    platform::SetFaceName(m_dealFont, L"Arial");
}

void CDealConfirmSettings::Load(const CPersistableDetails& details)
{
    if (ReadUnsigned(details, L"DealConfirmType", m_confirmType) && m_confirmType == ConfirmBox)
        m_confirmType = DealsAsList;
    ReadUnsigned(details, L"DayRangeFilter", m_dayRangeFilter);
    ReadColourValue(details, L"TextColour1", m_textColour1);
    ReadColourValue(details, L"BackgroundColour1", m_backgroundColour1);
    ReadColourValue(details, L"TextColour2", m_textColour2);
    ReadColourValue(details, L"BackgroundColour2", m_backgroundColour2);
    platform::CFont font;
    if (details.GetFont(L"DealFont", font))
        font.GetLogFont(m_dealFont);
    ReadBool(details, L"BringWindowToFront", m_bringWindowToFront);
    ReadBool(details, L"FlashWindow", m_flashWindow);
    ReadBool(details, L"AutoSizeWindow", m_autoSizeWindow);
    ReadInt32(details, L"CompanyID", m_companyId);
    ReadBool(details, L"CompanyIsBroker", m_companyIsBroker);
    ReadInt32(details, L"TraderID", m_traderId);
    ReadInt32(details, L"TradedAs", m_tradedAs);
    ReadInt32(details, L"BuySell", m_buySell);
    ReadInt32(details, L"InitAgg", m_initAgg);
    std::vector<uint8_t> bytes;
    CInstrumentFilter filter;
    if (ReadByteText(details, L"InstrumentFilter", bytes) && ReadInstrumentFilter(bytes, filter))
        SetInstrumentFilter(filter);
    std::wstring text;
    if (details.GetString(L"VisibleColumns", text))
        ParseIntList(text, m_visibleColumns);
    if (details.GetString(L"ColumnWidths", text))
        ParseIntList(text, m_columnWidths);
    if (ReadByteText(details, L"TreeState", bytes))
        m_treeState = bytes;
    ReadBool(details, L"VDConfirmNotify", m_voiceDealNotify);
    ReadBool(details, L"VDConfirmRequest", m_voiceDealRequest);
    ReadBool(details, L"ManualDealEntryConfirm", m_manualDealEntryConfirm);
}

void CDealConfirmSettings::Save(CPersistableDetails& details)
{
    WriteInt(details, L"DealConfirmType", m_confirmType);
    WriteInt(details, L"DayRangeFilter", m_dayRangeFilter);
    WriteColour(details, L"TextColour1", m_textColour1);
    WriteColour(details, L"BackgroundColour1", m_backgroundColour1);
    WriteColour(details, L"TextColour2", m_textColour2);
    WriteColour(details, L"BackgroundColour2", m_backgroundColour2);
    platform::CFont font;
    if (font.CreateFontIndirect(m_dealFont))
        details.SetFont(L"DealFont", font);
    WriteBool(details, L"BringWindowToFront", m_bringWindowToFront);
    WriteBool(details, L"FlashWindow", m_flashWindow);
    WriteBool(details, L"AutoSizeWindow", m_autoSizeWindow);
    WriteInt(details, L"CompanyID", m_companyId);
    WriteBool(details, L"CompanyIsBroker", m_companyIsBroker);
    WriteInt(details, L"TraderID", m_traderId);
    WriteInt(details, L"TradedAs", m_tradedAs);
    WriteInt(details, L"BuySell", m_buySell);
    WriteInt(details, L"InitAgg", m_initAgg);
    WriteByteText(details, L"InstrumentFilter", WriteInstrumentFilter(m_instrumentFilter));
    details.SetString(L"VisibleColumns", FormatIntList(m_visibleColumns));
    details.SetString(L"ColumnWidths", FormatIntList(m_columnWidths));
    WriteByteText(details, L"TreeState", m_treeState);
    WriteBool(details, L"VDConfirmNotify", m_voiceDealNotify);
    WriteBool(details, L"VDConfirmRequest", m_voiceDealRequest);
    WriteBool(details, L"ManualDealEntryConfirm", m_manualDealEntryConfirm);
}

void CDealConfirmSettings::SetInstrumentFilter(const CInstrumentFilter& filter)
{
    m_instrumentFilter = filter;
    m_filteredConnections.clear();
    for (const auto& [connection, selection] : m_instrumentFilter)
        if (!selection.chosen.empty())
            m_filteredConnections.insert(connection);
}

std::vector<uint8_t> CDealConfirmSettings::WriteInstrumentFilter(const CInstrumentFilter& filter)
{
    std::vector<uint8_t> bytes;
    PutUInt32(bytes, static_cast<uint32_t>(filter.size()));
    for (const auto& [connection, selection] : filter)
    {
        PutUInt32(bytes, static_cast<uint32_t>(connection));
        PutLocators(bytes, selection.chosen);
        PutLocators(bytes, selection.unchecked);
    }
    return bytes;
}

bool CDealConfirmSettings::ReadInstrumentFilter(const std::vector<uint8_t>& bytes, CInstrumentFilter& filter)
{
    size_t at = 0;
    uint32_t count = 0;
    // Each connection takes at least its id and two counts.
    if (!GetUInt32(bytes, at, count) || count > (bytes.size() - at) / 12)
        return false;
    CInstrumentFilter result;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t connection = 0;
        CInstrumentSelection selection;
        if (!GetUInt32(bytes, at, connection) || !GetLocators(bytes, at, selection.chosen) ||
            !GetLocators(bytes, at, selection.unchecked))
            return false;
        result[static_cast<int32_t>(connection)] = std::move(selection);
    }
    if (at != bytes.size())
        return false;
    filter = std::move(result);
    return true;
}
