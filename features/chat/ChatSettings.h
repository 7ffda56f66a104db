#pragma once
// The chat's settings, the record "Chat" of the tools-options file: the look
// of the room windows (text and background colours, font, gridlines), what a
// new message does to its window (flash, restore) and the limits of the kept
// history (not stored). Room managers listen for changes of the chat kind.

#include "platform/windowing/Font.h"
#include "platform/windowing/SysColours.h"
#include "foundation/SystemTime.h"
#include "settings/PersistableObject.h"

#include <cstdint>
#include <string>

namespace nsChat
{
class CChatSettings : public IPersistableObject
{
public:
    static constexpr const wchar_t* kPersistName = L"Chat";

    // A stored value that is missing or not a number where one is needed.
    class XConversion
    {
    };

    // Black on white, Arial at 10 points, gridlines and flashing on.
    CChatSettings();

    std::wstring GetPersistName() const override { return kPersistName; }
    // Colours and font size convert strictly: a missing or malformed value
    // throws XConversion and changes nothing. The three switches change only
    // when their key is there.
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

    // The current UTC time to the second less HistoryHours, day of week 1 and
    // milliseconds 750: where room windows start their history.
    CSystemTime GetHistoryStart() const;
    CSystemTime GetHistoryStart(const CSystemTime& now) const;

    COLORREF GetTextColour() const noexcept { return m_textColour; }
    void SetTextColour(COLORREF colour) noexcept { m_textColour = colour; }
    COLORREF GetBackgroundColour() const noexcept { return m_backgroundColour; }
    void SetBackgroundColour(COLORREF colour) noexcept { m_backgroundColour = colour; }
    const platform::CFont& GetFont() const noexcept { return m_font; }
    void GetLogFont(platform::LOGFONTW& font) const;
    void SetFont(const platform::LOGFONTW& font);
    bool GetGridlines() const noexcept { return m_gridlines; }
    void SetGridlines(bool on) noexcept { m_gridlines = on; }
    bool GetFlashOnNewMsg() const noexcept { return m_flash; }
    void SetFlashOnNewMsg(bool on) noexcept { m_flash = on; }
    bool GetRestoreWindowOnNewMsg() const noexcept { return m_restore; }
    void SetRestoreWindowOnNewMsg(bool on) noexcept { m_restore = on; }
    int32_t GetMessageLimit() const noexcept { return MessageLimit; }
    int32_t GetHistoryHours() const noexcept { return HistoryHours; }

    int32_t MessageLimit = 150;
    int32_t HistoryHours = 36;

private:
    COLORREF m_textColour = 0x000000;
    COLORREF m_backgroundColour = 0xFFFFFF;
    platform::CFont m_font;
    bool m_gridlines = true;
    bool m_flash = true;
    bool m_restore = false;
};
}
