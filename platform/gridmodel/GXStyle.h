#pragma once
// A cell style of the grid model: every attribute (value, control, read-only,
// number format, font, colours, interior, borders, frame, alignment, base
// style, user attributes) carries an "included" flag, so that a style can
// hold only some attributes and styles compose: a cell's effective style is
// its own style over its row's, its column's, its base style's and the
// standard style's (CGXGridCore::ComposeStyleRowCol).

#include "platform/windowing/SysColours.h"
#include "platform/gridmodel/GXAbstractUserAttribute.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform
{
class Archive;
}

namespace gridmodel
{
// How a style changes another (the numbers are the ones callers pass).
enum GXModifyType : int
{
    // The given attributes replace the target's; the others stay.
    modifyOverride = 0,
    // Only attributes the target does not have yet are taken.
    modifyApplyNew = 1,
    // The target becomes a copy of the given style.
    modifyCopy = 2,
    // The attributes the given style includes are taken out of the target
    // (their values do not matter).
    modifyExclude = 3,
    // The target loses every attribute (a cell's stored style is deleted).
    modifyRemove = 4,
};

// A font; every part can be unset.
class CGXFont
{
public:
    enum Part : uint16_t
    {
        partFaceName = 1 << 0,
        partWeight = 1 << 1,
        partItalic = 1 << 2,
        partUnderline = 1 << 3,
        partStrikeOut = 1 << 4,
        partSize = 1 << 5,
        partOrientation = 1 << 6,
        allParts = 0x7F,
    };

    CGXFont& SetFaceName(std::wstring name) { m_faceName = std::move(name); return Include(partFaceName); }
    CGXFont& SetWeight(int32_t weight) { m_weight = weight; return Include(partWeight); }
    CGXFont& SetBold(bool bold) { return SetWeight(bold ? 700 : 400); }
    CGXFont& SetItalic(bool on) { m_italic = on; return Include(partItalic); }
    CGXFont& SetUnderline(bool on) { m_underline = on; return Include(partUnderline); }
    CGXFont& SetStrikeOut(bool on) { m_strikeOut = on; return Include(partStrikeOut); }
    // In points (10.5 is a valid size).
    CGXFont& SetSize(double points) { m_size = points; return Include(partSize); }
    // In tenths of a degree.
    CGXFont& SetOrientation(int32_t tenths) { m_orientation = tenths; return Include(partOrientation); }

    const std::wstring& GetFaceName() const noexcept { return m_faceName; }
    int32_t GetWeight() const noexcept { return m_weight; }
    bool GetBold() const noexcept { return m_weight >= 700; }
    bool GetItalic() const noexcept { return m_italic; }
    bool GetUnderline() const noexcept { return m_underline; }
    bool GetStrikeOut() const noexcept { return m_strikeOut; }
    double GetSize() const noexcept { return m_size; }
    int32_t GetOrientation() const noexcept { return m_orientation; }

    bool GetInclude(Part part) const noexcept { return (m_included & part) != 0; }
    CGXFont& SetInclude(Part part, bool include);
    uint16_t GetIncludedParts() const noexcept { return m_included; }
    bool IsEmpty() const noexcept { return m_included == 0; }

    // Part by part, as CGXStyle::ChangeStyle does for whole attributes.
    void ChangeFont(const CGXFont& font, GXModifyType mt);

    bool operator==(const CGXFont& other) const noexcept;

    void Write(platform::Archive& archive) const;
    void Read(platform::Archive& archive);

private:
    CGXFont& Include(Part part)
    {
        m_included = static_cast<uint16_t>(m_included | part);
        return *this;
    }

    uint16_t m_included = 0;
    std::wstring m_faceName;
    int32_t m_weight = 400;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
    double m_size = 10;
    int32_t m_orientation = 0;
};

// A cell's interior: a solid colour, only the background colour (hollow),
// one of the 33 patterns (0-32) or one of the hatch styles (0-5; 6 and 7 are
// kept as stored) in the pattern colour over the background colour.
class CGXBrush
{
public:
    enum Kind : uint8_t
    {
        solid = 0,
        hollow = 1,
        hatched = 2,
        pattern = 3,
    };

    CGXBrush() = default;
    CGXBrush(Kind kind, uint8_t style, COLORREF patternColour, COLORREF backColour)
        : m_kind(kind), m_style(style), m_patternColour(patternColour), m_backColour(backColour)
    {
    }
    static CGXBrush Solid(COLORREF colour) { return CGXBrush(solid, 0, colour, colour); }

    Kind GetKind() const noexcept { return m_kind; }
    // The pattern index or the hatch style.
    uint8_t GetStyle() const noexcept { return m_style; }
    COLORREF GetPatternColour() const noexcept { return m_patternColour; }
    COLORREF GetBackColour() const noexcept { return m_backColour; }
    // The colour a cell shows: a solid brush's colour, else the background.
    COLORREF GetColour() const noexcept { return m_kind == solid ? m_patternColour : m_backColour; }

    bool operator==(const CGXBrush& other) const noexcept = default;

    static constexpr uint8_t kPatternCount = 33;

private:
    Kind m_kind = solid;
    uint8_t m_style = 0;
    COLORREF m_patternColour = RGB(0, 0, 0);
    COLORREF m_backColour = RGB(255, 255, 255);
};

// A border line.
class CGXPen
{
public:
    enum Style : uint8_t
    {
        solidLine = 0,
        dash = 1,
        dot = 2,
        dashDot = 3,
        dashDotDot = 4,
        nullLine = 5,
    };

    CGXPen() = default;
    CGXPen(Style style, uint16_t width, COLORREF colour) : m_style(style), m_width(width), m_colour(colour) {}

    Style GetStyle() const noexcept { return m_style; }
    uint16_t GetWidth() const noexcept { return m_width; }
    COLORREF GetColour() const noexcept { return m_colour; }
    CGXPen& SetColour(COLORREF colour) noexcept { m_colour = colour; return *this; }

    bool operator==(const CGXPen& other) const noexcept = default;

private:
    Style m_style = solidLine;
    uint16_t m_width = 1;
    COLORREF m_colour = RGB(0, 0, 0);
};

// The four borders of a cell, in the order the callers number them.
enum GXBorderType : int
{
    borderLeft = 0,
    borderRight = 1,
    borderTop = 2,
    borderBottom = 3,
};

enum class GXValueType : uint8_t
{
    string = 0,
    numeric = 1,
    expression = 2,
    error = 3,
};

enum class GXHorizontalAlignment : uint8_t
{
    left = 0,
    centre = 1,
    right = 2,
};

enum class GXVerticalAlignment : uint8_t
{
    top = 0,
    centre = 1,
    bottom = 2,
};

// The three-dimensional cell frame.
enum class GX3dFrame : uint8_t
{
    none = 0,
    raised = 1,
    inset = 2,
};

// How a cell merges with neighbours that show the same text (a grid whose
// merge-cells mode is on shows such a run as one cell).
inline constexpr uint8_t GX_MERGE_DISABLED = 0;
inline constexpr uint8_t GX_MERGE_HORIZONTAL = 1;
inline constexpr uint8_t GX_MERGE_VERTICAL = 2;
inline constexpr uint8_t GX_MERGE_BOTH = GX_MERGE_HORIZONTAL | GX_MERGE_VERTICAL;

class CGXStyle
{
public:
    // The attributes; font, borders and user attributes count as included
    // when any of their parts is.
    enum Attribute : uint32_t
    {
        attrValue = 1u << 0,
        attrValueType = 1u << 1,
        attrControl = 1u << 2,
        attrReadOnly = 1u << 3,
        attrFormat = 1u << 4,
        attrPlaces = 1u << 5,
        attrFont = 1u << 6,
        attrTextColour = 1u << 7,
        attrInterior = 1u << 8,
        attrBorders = 1u << 9,
        attr3dFrame = 1u << 10,
        attrHorizontalAlignment = 1u << 11,
        attrVerticalAlignment = 1u << 12,
        attrWrapText = 1u << 13,
        attrBaseStyle = 1u << 14,
        attrUserAttributes = 1u << 15,
        attrEnabled = 1u << 16,
        attrChoiceList = 1u << 17,
        // Whether the cell's text may float over empty neighbours.
        attrFloatCell = 1u << 18,
        // Whether a neighbour's text may float over the cell while it is empty.
        attrFloodCell = 1u << 19,
        attrMergeCell = 1u << 20,
        allAttributes = (1u << 21) - 1,
    };

    // Value.
    CGXStyle& SetValue(std::wstring value);
    CGXStyle& SetValue(double value);
    const std::wstring& GetValue() const noexcept { return m_value; }
    bool GetIncludeValue() const noexcept { return Has(attrValue); }
    CGXStyle& SetIncludeValue(bool include) { return Include(attrValue, include); }

    CGXStyle& SetValueType(GXValueType type) { m_valueType = type; return Include(attrValueType, true); }
    GXValueType GetValueType() const noexcept { return m_valueType; }
    bool GetIncludeValueType() const noexcept { return Has(attrValueType); }
    CGXStyle& SetIncludeValueType(bool include) { return Include(attrValueType, include); }

    // The cell control that draws and edits the cell.
    CGXStyle& SetControl(uint32_t id) { m_control = id; return Include(attrControl, true); }
    uint32_t GetControl() const noexcept { return m_control; }
    bool GetIncludeControl() const noexcept { return Has(attrControl); }
    CGXStyle& SetIncludeControl(bool include) { return Include(attrControl, include); }

    CGXStyle& SetReadOnly(bool readOnly) { m_readOnly = readOnly; return Include(attrReadOnly, true); }
    bool GetReadOnly() const noexcept { return m_readOnly; }
    bool GetIncludeReadOnly() const noexcept { return Has(attrReadOnly); }
    CGXStyle& SetIncludeReadOnly(bool include) { return Include(attrReadOnly, include); }

    // Number format and decimal places.
    CGXStyle& SetFormat(uint16_t format) { m_format = format; return Include(attrFormat, true); }
    uint16_t GetFormat() const noexcept { return m_format; }
    bool GetIncludeFormat() const noexcept { return Has(attrFormat); }
    CGXStyle& SetIncludeFormat(bool include) { return Include(attrFormat, include); }
    CGXStyle& SetPlaces(uint16_t places) { m_places = places; return Include(attrPlaces, true); }
    uint16_t GetPlaces() const noexcept { return m_places; }
    bool GetIncludePlaces() const noexcept { return Has(attrPlaces); }
    CGXStyle& SetIncludePlaces(bool include) { return Include(attrPlaces, include); }

    // Font: merged part by part (override), or replaced (copy).
    CGXStyle& SetFont(const CGXFont& font, GXModifyType mt = modifyOverride);
    const CGXFont& GetFont() const noexcept { return m_font; }
    bool GetIncludeFont() const noexcept { return !m_font.IsEmpty(); }
    CGXStyle& SetIncludeFont(bool include);

    CGXStyle& SetTextColour(COLORREF colour) { m_textColour = colour; return Include(attrTextColour, true); }
    COLORREF GetTextColour() const noexcept { return m_textColour; }
    bool GetIncludeTextColour() const noexcept { return Has(attrTextColour); }
    CGXStyle& SetIncludeTextColour(bool include) { return Include(attrTextColour, include); }

    CGXStyle& SetInterior(const CGXBrush& brush) { m_interior = brush; return Include(attrInterior, true); }
    CGXStyle& SetInterior(COLORREF colour) { return SetInterior(CGXBrush::Solid(colour)); }
    const CGXBrush& GetInterior() const noexcept { return m_interior; }
    bool GetIncludeInterior() const noexcept { return Has(attrInterior); }
    CGXStyle& SetIncludeInterior(bool include) { return Include(attrInterior, include); }

    CGXStyle& SetBorders(GXBorderType border, const CGXPen& pen);
    // The pen of a border; a default pen when the border is not set.
    const CGXPen& GetBorders(GXBorderType border) const noexcept;
    bool GetIncludeBorders(GXBorderType border) const noexcept;
    CGXStyle& SetIncludeBorders(GXBorderType border, bool include);
    // True when any border is set.
    bool GetIncludeBorders() const noexcept;
    // Clears all four borders.
    CGXStyle& SetIncludeBorders(bool include);

    CGXStyle& SetDraw3dFrame(GX3dFrame frame) { m_frame = frame; return Include(attr3dFrame, true); }
    GX3dFrame GetDraw3dFrame() const noexcept { return m_frame; }
    bool GetIncludeDraw3dFrame() const noexcept { return Has(attr3dFrame); }
    CGXStyle& SetIncludeDraw3dFrame(bool include) { return Include(attr3dFrame, include); }

    CGXStyle& SetHorizontalAlignment(GXHorizontalAlignment a) { m_hAlign = a; return Include(attrHorizontalAlignment, true); }
    GXHorizontalAlignment GetHorizontalAlignment() const noexcept { return m_hAlign; }
    bool GetIncludeHorizontalAlignment() const noexcept { return Has(attrHorizontalAlignment); }
    CGXStyle& SetIncludeHorizontalAlignment(bool include) { return Include(attrHorizontalAlignment, include); }
    CGXStyle& SetVerticalAlignment(GXVerticalAlignment a) { m_vAlign = a; return Include(attrVerticalAlignment, true); }
    GXVerticalAlignment GetVerticalAlignment() const noexcept { return m_vAlign; }
    bool GetIncludeVerticalAlignment() const noexcept { return Has(attrVerticalAlignment); }
    CGXStyle& SetIncludeVerticalAlignment(bool include) { return Include(attrVerticalAlignment, include); }

    CGXStyle& SetWrapText(bool wrap) { m_wrapText = wrap; return Include(attrWrapText, true); }
    bool GetWrapText() const noexcept { return m_wrapText; }
    bool GetIncludeWrapText() const noexcept { return Has(attrWrapText); }
    CGXStyle& SetIncludeWrapText(bool include) { return Include(attrWrapText, include); }

    // The named base style (an id of the styles map) the style builds on.
    CGXStyle& SetBaseStyle(uint16_t id) { m_baseStyle = id; return Include(attrBaseStyle, true); }
    uint16_t GetBaseStyle() const noexcept { return m_baseStyle; }
    bool GetIncludeBaseStyle() const noexcept { return Has(attrBaseStyle); }
    CGXStyle& SetIncludeBaseStyle(bool include) { return Include(attrBaseStyle, include); }

    // Whether the cell takes focus and input (a disabled cell is drawn
    // greyed and its control does not open).
    CGXStyle& SetEnabled(bool enabled) { m_enabled = enabled; return Include(attrEnabled, true); }
    bool GetEnabled() const noexcept { return m_enabled; }
    bool GetIncludeEnabled() const noexcept { return Has(attrEnabled); }
    CGXStyle& SetIncludeEnabled(bool include) { return Include(attrEnabled, include); }

    // The lines a list control offers, each ended by a line break.
    CGXStyle& SetChoiceList(std::wstring list) { m_choiceList = std::move(list); return Include(attrChoiceList, true); }
    const std::wstring& GetChoiceList() const noexcept { return m_choiceList; }
    bool GetIncludeChoiceList() const noexcept { return Has(attrChoiceList); }
    CGXStyle& SetIncludeChoiceList(bool include) { return Include(attrChoiceList, include); }

    // Floating and flooding; both are allowed where no style says otherwise
    // (the grid's floating-cells mode decides whether text floats at all).
    CGXStyle& SetFloatCell(bool on) { m_floatCell = on; return Include(attrFloatCell, true); }
    bool GetFloatCell() const noexcept { return m_floatCell; }
    bool GetIncludeFloatCell() const noexcept { return Has(attrFloatCell); }
    CGXStyle& SetIncludeFloatCell(bool include) { return Include(attrFloatCell, include); }
    CGXStyle& SetFloodCell(bool on) { m_floodCell = on; return Include(attrFloodCell, true); }
    bool GetFloodCell() const noexcept { return m_floodCell; }
    bool GetIncludeFloodCell() const noexcept { return Has(attrFloodCell); }
    CGXStyle& SetIncludeFloodCell(bool include) { return Include(attrFloodCell, include); }

    // The directions the cell merges in (GX_MERGE_*; the grid's merge-cells
    // mode decides whether cells merge at all).
    CGXStyle& SetMergeCell(uint8_t merge) { m_mergeCell = merge & GX_MERGE_BOTH; return Include(attrMergeCell, true); }
    uint8_t GetMergeCell() const noexcept { return m_mergeCell; }
    bool GetIncludeMergeCell() const noexcept { return Has(attrMergeCell); }
    CGXStyle& SetIncludeMergeCell(bool include) { return Include(attrMergeCell, include); }

    // User attributes by id. The style keeps its own copy of what it is given.
    CGXStyle& SetUserAttribute(uint16_t id, const std::wstring& value);
    CGXStyle& SetUserAttribute(uint16_t id, const CGXAbstractUserAttribute& attribute);
    CGXStyle& SetUserAttributePtr(uint16_t id, std::unique_ptr<CGXAbstractUserAttribute> attribute);
    // The attribute stored under the id, or null.
    const CGXAbstractUserAttribute* GetUserAttribute(uint16_t id) const noexcept;
    bool GetIncludeUserAttribute(uint16_t id) const noexcept { return GetUserAttribute(id) != nullptr; }
    CGXStyle& SetIncludeUserAttribute(uint16_t id, bool include);
    bool GetIncludeUserAttributes() const noexcept { return m_userAttributes && !m_userAttributes->empty(); }
    // The ids in ascending order.
    std::vector<uint16_t> GetUserAttributeIds() const;

    // The attributes included, as Attribute bits.
    uint32_t GetIncludedAttributes() const noexcept;
    bool IsEmpty() const noexcept { return GetIncludedAttributes() == 0; }
    // Takes all attributes out.
    void Free();

    // Changes this style by another with the given mode (see GXModifyType).
    CGXStyle& ChangeStyle(const CGXStyle& style, GXModifyType mt);

    bool operator==(const CGXStyle& other) const;

    // The stored form (described in ArchiveForm.md beside this file).
    void Write(platform::Archive& archive) const;
    // Reads the stored form into this style (replacing it); malformed bytes
    // throw the bad-schema archive error.
    void Read(platform::Archive& archive);

private:
    using UserAttributeEntry = std::pair<uint16_t, std::shared_ptr<const CGXAbstractUserAttribute>>;
    using UserAttributeList = std::vector<UserAttributeEntry>;

    bool Has(uint32_t attribute) const noexcept { return (m_included & attribute) != 0; }
    CGXStyle& Include(uint32_t attribute, bool include)
    {
        m_included = include ? m_included | attribute : m_included & ~attribute;
        return *this;
    }
    void SetUserAttributeShared(uint16_t id, std::shared_ptr<const CGXAbstractUserAttribute> attribute);
    // Takes the other list's attributes: all of them (override), or those
    // of ids this style lacks.
    void MergeUserAttributes(const std::shared_ptr<const UserAttributeList>& from, bool overrideAll);
    void TakeAttribute(const CGXStyle& from, uint32_t attribute);

    // Simple attributes only; font, borders and user attributes keep their own.
    uint32_t m_included = 0;
    std::wstring m_value;
    GXValueType m_valueType = GXValueType::string;
    uint32_t m_control = 0;
    bool m_readOnly = false;
    uint16_t m_format = 0;
    uint16_t m_places = 0;
    CGXFont m_font;
    COLORREF m_textColour = RGB(0, 0, 0);
    CGXBrush m_interior;
    std::array<std::optional<CGXPen>, 4> m_borders;
    GX3dFrame m_frame = GX3dFrame::none;
    GXHorizontalAlignment m_hAlign = GXHorizontalAlignment::left;
    GXVerticalAlignment m_vAlign = GXVerticalAlignment::top;
    bool m_wrapText = false;
    uint16_t m_baseStyle = 0;
    bool m_enabled = true;
    std::wstring m_choiceList;

    bool m_floatCell = true;
    bool m_floodCell = true;
    uint8_t m_mergeCell = GX_MERGE_DISABLED;
    // Shared between copies until one of them changes it.
    std::shared_ptr<const UserAttributeList> m_userAttributes;
};
}
