#include "features/chat/ChatSettings.h"

#include "platform/windowing/Window.h"
#include "settings/PersistableDetails.h"
#include "settings/SettingsValues.h"
#include "ui/controls/FontUtilities.h"

#include <climits>
#include <cwctype>

namespace
{
// Decimal digits with an optional leading minus, nothing else; within the
// 32-bit range.
bool ParseChatInteger(const std::wstring& text, int64_t& value)
{
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && text[at] == L'-')
    {
        negative = true;
        ++at;
    }
    if (at == text.size())
        return false;
    int64_t result = 0;
    for (; at < text.size(); ++at)
    {
        if (text[at] < L'0' || text[at] > L'9')
            return false;
        result = result * 10 + (text[at] - L'0');
        if (result > static_cast<int64_t>(UINT32_MAX))
            return false;
    }
    value = negative ? -result : result;
    return true;
}

int64_t RequireChatInteger(const CPersistableDetails& details, const wchar_t* key)
{
    std::wstring text;
    int64_t value = 0;
    if (!details.GetString(key, text) || !ParseChatInteger(text, value))
        throw nsChat::CChatSettings::XConversion();
    return value;
}

bool ChatFlagIsTrue(const CPersistableDetails& details, const wchar_t* key)
{
    std::wstring text;
    return details.GetString(key, text) && text == L"true";
}
}

namespace nsChat
{
CChatSettings::CChatSettings()
{
    platform::LOGFONTW font;
    font.lfCharSet = platform::DEFAULT_CHARSET;
    font.lfWeight = platform::FW_NORMAL;
    font.lfHeight = -platform::MulDiv(10, platform::GetScreenLogPixelsY(), 72);
    platform::SetFaceName(font, L"Arial");
    SetFont(font);
}

void CChatSettings::GetLogFont(platform::LOGFONTW& font) const
{
    m_font.GetLogFont(font);
}

void CChatSettings::SetFont(const platform::LOGFONTW& font)
{
    CreateFontFromLogFont(font, m_font);
}

void CChatSettings::Load(const CPersistableDetails& details)
{
    // Everything is read before anything changes, so that a value that does
    // not convert leaves the settings as they were.
    const int64_t text = RequireChatInteger(details, L"TextColour");
    const int64_t background = RequireChatInteger(details, L"BackgroundColour");
    const int64_t size = RequireChatInteger(details, L"FontSize");
    if (size < INT_MIN / 1000 || size > INT_MAX / 1000)
        throw XConversion();

    platform::LOGFONTW font;
    font.lfCharSet = platform::DEFAULT_CHARSET;
    std::wstring face;
    details.GetString(L"FontName", face);
    platform::SetFaceName(font, face.c_str());
    font.lfHeight = -platform::MulDiv(static_cast<int>(size), platform::GetScreenLogPixelsY(), 72);
    font.lfWeight = ChatFlagIsTrue(details, L"FontBold") ? platform::FW_BOLD : platform::FW_NORMAL;
    font.lfItalic = ChatFlagIsTrue(details, L"FontItalic") ? 1 : 0;

    m_textColour = static_cast<COLORREF>(text);
    m_backgroundColour = static_cast<COLORREF>(background);
    m_font.DeleteObject();
    SetFont(font);
    SettingsValues::ReadBool(details, L"Gridlines", m_gridlines);
    SettingsValues::ReadBool(details, L"FlashOnNewMsg", m_flash);
    SettingsValues::ReadBool(details, L"RestoreWindowOnNewMsg", m_restore);
}

void CChatSettings::Save(CPersistableDetails& details)
{
    platform::LOGFONTW font;
    GetLogFont(font);
    SettingsValues::WriteInt(details, L"TextColour", m_textColour);
    SettingsValues::WriteInt(details, L"BackgroundColour", m_backgroundColour);
    details.SetString(L"FontName", font.lfFaceName);
    SettingsValues::WriteInt(details, L"FontSize", -platform::MulDiv(font.lfHeight, 72, platform::GetScreenLogPixelsY()));
    SettingsValues::WriteBool(details, L"FontBold", font.lfWeight > 500);
    SettingsValues::WriteBool(details, L"FontItalic", font.lfItalic != 0);
    SettingsValues::WriteBool(details, L"Gridlines", m_gridlines);
    SettingsValues::WriteBool(details, L"FlashOnNewMsg", m_flash);
    SettingsValues::WriteBool(details, L"RestoreWindowOnNewMsg", m_restore);
}

CSystemTime CChatSettings::GetHistoryStart() const
{
    return GetHistoryStart(CSystemTime::Now());
}

CSystemTime CChatSettings::GetHistoryStart(const CSystemTime& now) const
{
    CSystemTime start = now;
    start.wMilliseconds = 0;
    start -= CSystemTimeSpan(HistoryHours / 24, static_cast<int16_t>(HistoryHours % 24), 0, 0, 0);
    start.wDayOfWeek = 1;
    start.wMilliseconds = 750;
    return start;
}
}
