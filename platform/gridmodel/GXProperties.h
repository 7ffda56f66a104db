#pragma once
// The display and print settings of a grid: the display switches, the named
// colours of the grid's parts, and how the grid prints (margins, header and
// footer texts, which headers repeat on every page, page order).

#include "platform/registry/Registry.h"
#include "platform/windowing/SysColours.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform
{
class Archive;
}

namespace gridmodel
{
class CGXProperties
{
public:
    // The display switches.
    enum Switch : uint32_t
    {
        display3dHeaders = 1u << 0,
        displayVertLines = 1u << 1,
        displayHorzLines = 1u << 2,
        markRowHeader = 1u << 3,
        markColHeader = 1u << 4,
        allSwitches = 0x1F,
    };

    // What prints.
    enum PrintSwitch : uint32_t
    {
        printRowHeaders = 1u << 0,
        // The column-header rows repeat at the top of every page.
        printColHeaders = 1u << 1,
        printFrame = 1u << 2,
        printGridLines = 1u << 3,
        printBlackWhite = 1u << 4,
        printCentreHorizontally = 1u << 5,
        printCentreVertically = 1u << 6,
        // Pages run across before down (else down before across).
        printAcrossThenDown = 1u << 7,
        allPrintSwitches = 0xFF,
    };

    // The named colours (index 0 the grid lines, 4 the background).
    enum ColourIndex : size_t
    {
        colourGridLines = 0,
        colourFixedLines = 1,
        colourTrackingLine = 2,
        colourDraggingLine = 3,
        colourBackground = 4,
    };

    struct CColour
    {
        std::wstring name;
        // A system colour is kSysColourFlag with the system colour's index:
        // it follows the desktop's colours.
        COLORREF colour = 0;
        bool operator==(const CColour& other) const = default;
    };
    static constexpr COLORREF kSysColourFlag = 0x80000000u;

    CGXProperties();

    bool GetSwitch(Switch s) const noexcept { return (m_switches & s) != 0; }
    void SetSwitch(Switch s, bool on) noexcept { m_switches = on ? m_switches | s : m_switches & ~s; }
    bool GetPrintSwitch(PrintSwitch s) const noexcept { return (m_printSwitches & s) != 0; }
    void SetPrintSwitch(PrintSwitch s, bool on) noexcept
    {
        m_printSwitches = on ? m_printSwitches | s : m_printSwitches & ~s;
    }

    const std::vector<CColour>& GetColours() const noexcept { return m_colours; }
    // The colour to draw with (a system colour as the desktop has it now).
    COLORREF GetColour(size_t index) const;
    void SetColour(size_t index, COLORREF colour);
    // Makes the colour the system colour of that index.
    void SetSysColour(size_t index, int sysColour);
    bool IsSysColour(size_t index) const noexcept
    {
        return index < m_colours.size() && (m_colours[index].colour & kSysColourFlag) != 0;
    }

    // Margins in hundredths of an inch: left, top, right, bottom.
    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void GetMargins(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const noexcept;
    const std::wstring& GetHeaderText() const noexcept { return m_headerText; }
    void SetHeaderText(std::wstring text) { m_headerText = std::move(text); }
    const std::wstring& GetFooterText() const noexcept { return m_footerText; }
    void SetFooterText(std::wstring text) { m_footerText = std::move(text); }
    int32_t GetFirstPageNumber() const noexcept { return m_firstPageNumber; }
    void SetFirstPageNumber(int32_t number) noexcept { m_firstPageNumber = number; }

    // User properties: settings that the grid's owner adds by id, each with
    // a name and a text value, which the display properties dialog edits.
    struct CUserProperty
    {
        std::wstring name;
        std::wstring value;
        bool operator==(const CUserProperty& other) const = default;
    };
    // Adds (or renames and resets) the property of that id.
    void AddUserProperty(uint16_t id, std::wstring name, std::wstring value);
    // The ids in ascending order.
    std::vector<uint16_t> GetUserPropertyIds() const;
    // The property of that id, or null.
    const CUserProperty* GetUserProperty(uint16_t id) const;
    // False when no property has that id.
    bool SetUserPropertyValue(uint16_t id, std::wstring value);

    // The display and print settings as a user's defaults, under an open
    // key: one number value per display switch ("3dHeader", "VerticalLines",
    // "HorizontalLines", "MarkRowHeader", "MarkColumnHeader", 1 on, 0 off),
    // the print switches ("PrintSwitches"), the margins ("MarginLeft",
    // "MarginTop", "MarginRight", "MarginBottom"), the header and footer
    // texts ("HeaderText", "FooterText"), "FirstPageNumber", and each user
    // property's value as a text value under its name. Writing answers false
    // when a value could not be set; reading keeps a setting whose value is
    // missing, of another kind or beyond what the print dialogs allow.
    bool WriteProfile(platform::IRegistry& registry, platform::RegistryKey key) const;
    void ReadProfile(platform::IRegistry& registry, platform::RegistryKey key);

    bool operator==(const CGXProperties& other) const = default;

    void Write(platform::Archive& archive) const;
    // Reads into these properties (replacing them); malformed bytes throw
    // the bad-schema archive error and leave them as they were.
    void Read(platform::Archive& archive);

private:
    uint32_t m_switches;
    uint32_t m_printSwitches;
    std::vector<CColour> m_colours;
    int32_t m_margins[4];
    std::wstring m_headerText;
    std::wstring m_footerText;
    int32_t m_firstPageNumber;
    std::map<uint16_t, CUserProperty> m_userProperties;
};
}
