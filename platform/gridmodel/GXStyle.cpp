#include "platform/gridmodel/GXStyle.h"

#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXArchiveHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace gridmodel
{
namespace
{
// The fixed-point text of "%.15g" worked out in integers, for the numbers a
// sheet mostly shows: a magnitude from 1e-4 to below 1e15 whose rounding to
// 15 significant digits is no tie. Its length in text (at most 22), or 0 for
// every other number (the caller then writes it the general way).
size_t FixedStyleText(double value, wchar_t (&text)[24])
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e15))
        return 0;
    // The decimal exponent, as a guess: a wrong one gives a rounded number
    // outside 15 digits below, and the general way then writes it.
    static constexpr double kPowers[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5,
                                         1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14};
    static constexpr uint64_t kScales[] = {1,
                                           10,
                                           100,
                                           1000,
                                           10000,
                                           100000,
                                           1000000,
                                           10000000,
                                           100000000,
                                           1000000000,
                                           10000000000,
                                           100000000000,
                                           1000000000000,
                                           10000000000000,
                                           100000000000000,
                                           1000000000000000,
                                           10000000000000000,
                                           100000000000000000,
                                           1000000000000000000};
    int exponent = -4;
    while (exponent < 14 && magnitude >= kPowers[exponent + 5])
        ++exponent;
    // magnitude = mantissa * 2^-shift exactly (a normal number here).
    uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int shift = 1075 - static_cast<int>(bits >> 52);
    if (shift <= 0 || shift >= 120)
        return 0;
    // Scaled by 10^(14 - exponent) (at most 10^18), then rounded to the
    // nearest integer; ties are left to the general way.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kScales[14 - exponent];
    const unsigned __int128 one = static_cast<unsigned __int128>(1) << shift;
    uint64_t rounded = static_cast<uint64_t>(scaled >> shift);
    const unsigned __int128 rest = scaled & (one - 1);
    const unsigned __int128 half = one >> 1;
    if (rest == half)
        return 0;
    if (rest > half)
        ++rounded;
    if (rounded < kScales[14] || rounded >= kScales[15])
        return 0;
    wchar_t digits[15];
    for (int i = 14; i >= 0; --i, rounded /= 10)
        digits[i] = static_cast<wchar_t>(L'0' + rounded % 10);
    int used = 15;
    while (used > 1 && digits[used - 1] == L'0')
        --used;
    size_t length = 0;
    if (value < 0)
        text[length++] = L'-';
    const int whole = exponent >= 0 ? exponent + 1 : 0;
    if (whole == 0)
    {
        text[length++] = L'0';
        text[length++] = L'.';
        for (int i = exponent + 1; i < 0; ++i)
            text[length++] = L'0';
    }
    for (int i = 0; i < std::max(used, whole); ++i)
    {
        if (i == whole && whole > 0)
            text[length++] = L'.';
        text[length++] = digits[i];
    }
    return length;
}

// The shortest text that reads back as the same number (up to 15 digits).
std::wstring NumberToStyleText(double value)
{
    // As printf's "%.15g" writes it.
    wchar_t fixed[24];
    if (const size_t length = FixedStyleText(value, fixed))
        return std::wstring(fixed, length);
    char buffer[40];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::wstring text(buffer, written.ptr);
    return text == L"-0" ? L"0" : text;
}
}

CGXFont& CGXFont::SetInclude(Part part, bool include)
{
    m_included = static_cast<uint16_t>(include ? m_included | part : m_included & ~part);
    return *this;
}

void CGXFont::ChangeFont(const CGXFont& font, GXModifyType mt)
{
    switch (mt)
    {
    case modifyCopy:
        *this = font;
        return;
    case modifyRemove:
        *this = CGXFont();
        return;
    case modifyExclude:
        m_included = static_cast<uint16_t>(m_included & ~font.m_included);
        return;
    case modifyOverride:
    case modifyApplyNew:
        break;
    }
    const uint16_t take = mt == modifyOverride ? font.m_included : static_cast<uint16_t>(font.m_included & ~m_included);
    if (take & partFaceName)
        m_faceName = font.m_faceName;
    if (take & partWeight)
        m_weight = font.m_weight;
    if (take & partItalic)
        m_italic = font.m_italic;
    if (take & partUnderline)
        m_underline = font.m_underline;
    if (take & partStrikeOut)
        m_strikeOut = font.m_strikeOut;
    if (take & partSize)
        m_size = font.m_size;
    if (take & partOrientation)
        m_orientation = font.m_orientation;
    m_included = static_cast<uint16_t>(m_included | take);
}

bool CGXFont::operator==(const CGXFont& other) const noexcept
{
    if (m_included != other.m_included)
        return false;
    const auto has = [this](Part p) { return (m_included & p) != 0; };
    return (!has(partFaceName) || m_faceName == other.m_faceName) && (!has(partWeight) || m_weight == other.m_weight) &&
           (!has(partItalic) || m_italic == other.m_italic) &&
           (!has(partUnderline) || m_underline == other.m_underline) &&
           (!has(partStrikeOut) || m_strikeOut == other.m_strikeOut) && (!has(partSize) || m_size == other.m_size) &&
           (!has(partOrientation) || m_orientation == other.m_orientation);
}

void CGXFont::Write(platform::Archive& ar) const
{
    ar << m_included;
    if (m_included & partFaceName)
        ar.WriteWideString(m_faceName);
    if (m_included & partWeight)
        ar << m_weight;
    if (m_included & partItalic)
        ar << m_italic;
    if (m_included & partUnderline)
        ar << m_underline;
    if (m_included & partStrikeOut)
        ar << m_strikeOut;
    if (m_included & partSize)
        ar << m_size;
    if (m_included & partOrientation)
        ar << m_orientation;
}

void CGXFont::Read(platform::Archive& ar)
{
    CGXFont font;
    uint16_t parts = 0;
    ar >> parts;
    archive::Require(parts != 0 && (parts & ~allParts) == 0);
    if (parts & partFaceName)
        font.SetFaceName(ar.ReadAnyString());
    if (parts & partWeight)
    {
        int32_t weight = 0;
        ar >> weight;
        font.SetWeight(weight);
    }
    if (parts & partItalic)
        font.SetItalic(archive::ReadFlag(ar));
    if (parts & partUnderline)
        font.SetUnderline(archive::ReadFlag(ar));
    if (parts & partStrikeOut)
        font.SetStrikeOut(archive::ReadFlag(ar));
    if (parts & partSize)
    {
        double size = 0;
        ar >> size;
        archive::Require(std::isfinite(size));
        font.SetSize(size);
    }
    if (parts & partOrientation)
    {
        int32_t orientation = 0;
        ar >> orientation;
        font.SetOrientation(orientation);
    }
    *this = std::move(font);
}

CGXStyle& CGXStyle::SetValue(std::wstring value)
{
    m_value = std::move(value);
    return Include(attrValue, true);
}

CGXStyle& CGXStyle::SetValue(double value)
{
    SetValue(NumberToStyleText(value));
    return SetValueType(GXValueType::numeric);
}

CGXStyle& CGXStyle::SetFont(const CGXFont& font, GXModifyType mt)
{
    m_font.ChangeFont(font, mt);
    return *this;
}

CGXStyle& CGXStyle::SetIncludeFont(bool include)
{
    if (!include)
        m_font = CGXFont();
    return *this;
}

CGXStyle& CGXStyle::SetBorders(GXBorderType border, const CGXPen& pen)
{
    m_borders.at(static_cast<size_t>(border)) = pen;
    return *this;
}

const CGXPen& CGXStyle::GetBorders(GXBorderType border) const noexcept
{
    static const CGXPen none;
    const auto& pen = m_borders[static_cast<size_t>(border) & 3];
    return pen ? *pen : none;
}

bool CGXStyle::GetIncludeBorders(GXBorderType border) const noexcept
{
    return m_borders[static_cast<size_t>(border) & 3].has_value();
}

CGXStyle& CGXStyle::SetIncludeBorders(GXBorderType border, bool include)
{
    auto& pen = m_borders.at(static_cast<size_t>(border));
    if (!include)
        pen.reset();
    else if (!pen)
        pen = CGXPen();
    return *this;
}

bool CGXStyle::GetIncludeBorders() const noexcept
{
    return std::any_of(m_borders.begin(), m_borders.end(), [](const auto& pen) { return pen.has_value(); });
}

CGXStyle& CGXStyle::SetIncludeBorders(bool include)
{
    for (int b = borderLeft; b <= borderBottom; ++b)
        SetIncludeBorders(static_cast<GXBorderType>(b), include);
    return *this;
}

void CGXStyle::SetUserAttributeShared(uint16_t id, std::shared_ptr<const CGXAbstractUserAttribute> attribute)
{
    auto list = m_userAttributes ? std::make_shared<UserAttributeList>(*m_userAttributes)
                                 : std::make_shared<UserAttributeList>();
    const auto it = std::lower_bound(list->begin(), list->end(), id,
                                     [](const UserAttributeEntry& e, uint16_t key) { return e.first < key; });
    if (it != list->end() && it->first == id)
    {
        if (attribute)
            it->second = std::move(attribute);
        else
            list->erase(it);
    }
    else if (attribute)
        list->insert(it, UserAttributeEntry(id, std::move(attribute)));
    if (list->empty())
        m_userAttributes.reset();
    else
        m_userAttributes = std::move(list);
}

CGXStyle& CGXStyle::SetUserAttribute(uint16_t id, const std::wstring& value)
{
    SetUserAttributeShared(id, std::make_shared<CGXUserAttribute>(value));
    return *this;
}

CGXStyle& CGXStyle::SetUserAttribute(uint16_t id, const CGXAbstractUserAttribute& attribute)
{
    SetUserAttributeShared(id, std::shared_ptr<const CGXAbstractUserAttribute>(attribute.Clone()));
    return *this;
}

CGXStyle& CGXStyle::SetUserAttributePtr(uint16_t id, std::unique_ptr<CGXAbstractUserAttribute> attribute)
{
    SetUserAttributeShared(id, std::shared_ptr<const CGXAbstractUserAttribute>(std::move(attribute)));
    return *this;
}

const CGXAbstractUserAttribute* CGXStyle::GetUserAttribute(uint16_t id) const noexcept
{
    if (!m_userAttributes)
        return nullptr;
    const auto it = std::lower_bound(m_userAttributes->begin(), m_userAttributes->end(), id,
                                     [](const UserAttributeEntry& e, uint16_t key) { return e.first < key; });
    return it != m_userAttributes->end() && it->first == id ? it->second.get() : nullptr;
}

CGXStyle& CGXStyle::SetIncludeUserAttribute(uint16_t id, bool include)
{
    if (!include && GetUserAttribute(id))
        SetUserAttributeShared(id, nullptr);
    else if (include && !GetUserAttribute(id))
        SetUserAttributeShared(id, std::make_shared<CGXUserAttribute>());
    return *this;
}

std::vector<uint16_t> CGXStyle::GetUserAttributeIds() const
{
    std::vector<uint16_t> ids;
    if (m_userAttributes)
        for (const auto& entry : *m_userAttributes)
            ids.push_back(entry.first);
    return ids;
}

uint32_t CGXStyle::GetIncludedAttributes() const noexcept
{
    uint32_t included = m_included;
    if (GetIncludeFont())
        included |= attrFont;
    if (GetIncludeBorders())
        included |= attrBorders;
    if (GetIncludeUserAttributes())
        included |= attrUserAttributes;
    return included;
}

void CGXStyle::Free()
{
    *this = CGXStyle();
}

// Copies one simple attribute's value (and its flag) from another style.
void CGXStyle::TakeAttribute(const CGXStyle& from, uint32_t attribute)
{
    switch (attribute)
    {
    case attrValue: m_value = from.m_value; break;
    case attrValueType: m_valueType = from.m_valueType; break;
    case attrControl: m_control = from.m_control; break;
    case attrReadOnly: m_readOnly = from.m_readOnly; break;
    case attrFormat: m_format = from.m_format; break;
    case attrPlaces: m_places = from.m_places; break;
    case attrTextColour: m_textColour = from.m_textColour; break;
    case attrInterior: m_interior = from.m_interior; break;
    case attr3dFrame: m_frame = from.m_frame; break;
    case attrHorizontalAlignment: m_hAlign = from.m_hAlign; break;
    case attrVerticalAlignment: m_vAlign = from.m_vAlign; break;
    case attrWrapText: m_wrapText = from.m_wrapText; break;
    case attrBaseStyle: m_baseStyle = from.m_baseStyle; break;
    case attrEnabled: m_enabled = from.m_enabled; break;
    case attrChoiceList: m_choiceList = from.m_choiceList; break;
    case attrFloatCell: m_floatCell = from.m_floatCell; break;
    case attrFloodCell: m_floodCell = from.m_floodCell; break;
    case attrMergeCell: m_mergeCell = from.m_mergeCell; break;
    default: return;
    }
    m_included |= attribute;
}

CGXStyle& CGXStyle::ChangeStyle(const CGXStyle& style, GXModifyType mt)
{
    switch (mt)
    {
    case modifyCopy:
        if (this != &style)
            *this = style;
        return *this;
    case modifyRemove:
        Free();
        return *this;
    case modifyExclude:
        m_included &= ~style.m_included;
        m_font.ChangeFont(style.m_font, modifyExclude);
        for (size_t b = 0; b < m_borders.size(); ++b)
            if (style.m_borders[b])
                m_borders[b].reset();
        if (style.m_userAttributes && m_userAttributes)
            for (const auto& entry : *style.m_userAttributes)
                SetIncludeUserAttribute(entry.first, false);
        return *this;
    case modifyOverride:
    case modifyApplyNew:
        break;
    }
    if (this == &style)
        return *this;
    const bool overrideAll = mt == modifyOverride;
    // The simple attributes, each alone: the fast path for a style that has
    // nothing the other lacks skips the loop.
    const uint32_t take = overrideAll ? style.m_included : style.m_included & ~m_included;
    for (uint32_t bits = take; bits; bits &= bits - 1)
        TakeAttribute(style, bits & (~bits + 1));
    if (!style.m_font.IsEmpty())
        m_font.ChangeFont(style.m_font, mt);
    for (size_t b = 0; b < m_borders.size(); ++b)
        if (style.m_borders[b] && (overrideAll || !m_borders[b]))
            m_borders[b] = style.m_borders[b];
    if (style.m_userAttributes)
        MergeUserAttributes(style.m_userAttributes, overrideAll);
    return *this;
}

// One walk over both id-ordered lists: the result shares the other list when
// it would equal it (override of a list whose ids it covers), keeps this one
// when nothing would change, and is built once otherwise.
void CGXStyle::MergeUserAttributes(const std::shared_ptr<const UserAttributeList>& from, bool overrideAll)
{
    if (!m_userAttributes)
    {
        m_userAttributes = from;
        return;
    }
    if (m_userAttributes == from)
        return;
    const UserAttributeList& mine = *m_userAttributes;
    const UserAttributeList& theirs = *from;
    bool mineOnly = false;
    bool theirsOnly = false;
    for (size_t m = 0, t = 0; m < mine.size() || t < theirs.size();)
    {
        if (t == theirs.size() || (m < mine.size() && mine[m].first < theirs[t].first))
            mineOnly = true, ++m;
        else if (m == mine.size() || theirs[t].first < mine[m].first)
            theirsOnly = true, ++t;
        else
            ++m, ++t;
    }
    if (overrideAll && !mineOnly)
    {
        m_userAttributes = from;
        return;
    }
    if (!overrideAll && !theirsOnly)
        return;
    auto merged = std::make_shared<UserAttributeList>();
    merged->reserve(mine.size() + theirs.size());
    for (size_t m = 0, t = 0; m < mine.size() || t < theirs.size();)
    {
        if (t == theirs.size() || (m < mine.size() && mine[m].first < theirs[t].first))
            merged->push_back(mine[m++]);
        else if (m == mine.size() || theirs[t].first < mine[m].first)
            merged->push_back(theirs[t++]);
        else
        {
            merged->push_back(overrideAll ? theirs[t] : mine[m]);
            ++m, ++t;
        }
    }
    m_userAttributes = std::move(merged);
}

bool CGXStyle::operator==(const CGXStyle& other) const
{
    if (m_included != other.m_included || !(m_font == other.m_font) || m_borders != other.m_borders)
        return false;
    const auto has = [this](uint32_t a) { return (m_included & a) != 0; };
    if ((has(attrValue) && m_value != other.m_value) || (has(attrValueType) && m_valueType != other.m_valueType) ||
        (has(attrControl) && m_control != other.m_control) || (has(attrReadOnly) && m_readOnly != other.m_readOnly) ||
        (has(attrFormat) && m_format != other.m_format) || (has(attrPlaces) && m_places != other.m_places) ||
        (has(attrTextColour) && m_textColour != other.m_textColour) ||
        (has(attrInterior) && !(m_interior == other.m_interior)) || (has(attr3dFrame) && m_frame != other.m_frame) ||
        (has(attrHorizontalAlignment) && m_hAlign != other.m_hAlign) ||
        (has(attrVerticalAlignment) && m_vAlign != other.m_vAlign) ||
        (has(attrWrapText) && m_wrapText != other.m_wrapText) ||
        (has(attrBaseStyle) && m_baseStyle != other.m_baseStyle) ||
        (has(attrEnabled) && m_enabled != other.m_enabled) ||
        (has(attrChoiceList) && m_choiceList != other.m_choiceList) ||
        (has(attrFloatCell) && m_floatCell != other.m_floatCell) ||
        (has(attrFloodCell) && m_floodCell != other.m_floodCell) ||
        (has(attrMergeCell) && m_mergeCell != other.m_mergeCell))
        return false;
    const auto ids = GetUserAttributeIds();
    if (ids != other.GetUserAttributeIds())
        return false;
    return std::all_of(ids.begin(), ids.end(),
                       [&](uint16_t id) { return GetUserAttribute(id)->IsEqual(*other.GetUserAttribute(id)); });
}

void CGXStyle::Write(platform::Archive& ar) const
{
    const uint32_t included = GetIncludedAttributes();
    ar << included;
    if (included & attrValue)
        ar.WriteWideString(m_value);
    if (included & attrValueType)
        ar << static_cast<uint8_t>(m_valueType);
    if (included & attrControl)
        ar << m_control;
    if (included & attrReadOnly)
        ar << m_readOnly;
    if (included & attrFormat)
        ar << m_format;
    if (included & attrPlaces)
        ar << m_places;
    if (included & attrFont)
        m_font.Write(ar);
    if (included & attrTextColour)
        ar << m_textColour;
    if (included & attrInterior)
        ar << static_cast<uint8_t>(m_interior.GetKind()) << m_interior.GetStyle() << m_interior.GetPatternColour()
           << m_interior.GetBackColour();
    if (included & attrBorders)
    {
        uint8_t mask = 0;
        for (size_t b = 0; b < m_borders.size(); ++b)
            if (m_borders[b])
                mask = static_cast<uint8_t>(mask | 1u << b);
        ar << mask;
        for (const auto& pen : m_borders)
            if (pen)
                ar << static_cast<uint8_t>(pen->GetStyle()) << pen->GetWidth() << pen->GetColour();
    }
    if (included & attr3dFrame)
        ar << static_cast<uint8_t>(m_frame);
    if (included & attrHorizontalAlignment)
        ar << static_cast<uint8_t>(m_hAlign);
    if (included & attrVerticalAlignment)
        ar << static_cast<uint8_t>(m_vAlign);
    if (included & attrWrapText)
        ar << m_wrapText;
    if (included & attrBaseStyle)
        ar << m_baseStyle;
    if (included & attrUserAttributes)
    {
        ar << static_cast<uint32_t>(m_userAttributes->size());
        for (const auto& [id, attribute] : *m_userAttributes)
        {
            platform::MemoryStream payload;
            platform::Archive inner(payload, platform::Archive::Mode::store);
            // Serialize is shared by reading and writing, so it is not const;
            // writing leaves the attribute as it is.
            const_cast<CGXAbstractUserAttribute&>(*attribute).Serialize(inner);
            ar << id;
            ar.WriteNarrowString(attribute->GetClassName());
            ar << static_cast<uint32_t>(payload.Bytes().size());
            ar.Write(payload.Bytes().data(), payload.Bytes().size());
        }
    }
    if (included & attrEnabled)
        ar << m_enabled;
    if (included & attrChoiceList)
        ar.WriteWideString(m_choiceList);
    if (included & attrFloatCell)
        ar << m_floatCell;
    if (included & attrFloodCell)
        ar << m_floodCell;
    if (included & attrMergeCell)
        ar << m_mergeCell;
}

void CGXStyle::Read(platform::Archive& ar)
{
    archive::ReadAsSchema([&] {
        CGXStyle style;
        uint32_t included = 0;
        ar >> included;
        archive::Require((included & ~allAttributes) == 0);
        if (included & attrValue)
            style.SetValue(ar.ReadAnyString());
        if (included & attrValueType)
            style.SetValueType(static_cast<GXValueType>(archive::ReadByteUpTo(ar, 3)));
        if (included & attrControl)
        {
            uint32_t control = 0;
            ar >> control;
            style.SetControl(control);
        }
        if (included & attrReadOnly)
            style.SetReadOnly(archive::ReadFlag(ar));
        if (included & attrFormat)
        {
            uint16_t format = 0;
            ar >> format;
            style.SetFormat(format);
        }
        if (included & attrPlaces)
        {
            uint16_t places = 0;
            ar >> places;
            style.SetPlaces(places);
        }
        if (included & attrFont)
            style.m_font.Read(ar);
        if (included & attrTextColour)
        {
            uint32_t colour = 0;
            ar >> colour;
            style.SetTextColour(colour);
        }
        if (included & attrInterior)
        {
            const auto kind = static_cast<CGXBrush::Kind>(archive::ReadByteUpTo(ar, CGXBrush::pattern));
            uint8_t brushStyle = 0;
            uint32_t patternColour = 0, backColour = 0;
            ar >> brushStyle >> patternColour >> backColour;
            style.SetInterior(CGXBrush(kind, brushStyle, patternColour, backColour));
        }
        if (included & attrBorders)
        {
            const uint8_t mask = archive::ReadByteUpTo(ar, 0xF);
            archive::Require(mask != 0);
            for (int b = borderLeft; b <= borderBottom; ++b)
                if (mask & 1u << b)
                {
                    const auto penStyle = static_cast<CGXPen::Style>(archive::ReadByteUpTo(ar, CGXPen::nullLine));
                    uint16_t width = 0;
                    uint32_t colour = 0;
                    ar >> width >> colour;
                    style.SetBorders(static_cast<GXBorderType>(b), CGXPen(penStyle, width, colour));
                }
        }
        if (included & attr3dFrame)
            style.SetDraw3dFrame(static_cast<GX3dFrame>(archive::ReadByteUpTo(ar, 2)));
        if (included & attrHorizontalAlignment)
            style.SetHorizontalAlignment(static_cast<GXHorizontalAlignment>(archive::ReadByteUpTo(ar, 2)));
        if (included & attrVerticalAlignment)
            style.SetVerticalAlignment(static_cast<GXVerticalAlignment>(archive::ReadByteUpTo(ar, 2)));
        if (included & attrWrapText)
            style.SetWrapText(archive::ReadFlag(ar));
        if (included & attrBaseStyle)
        {
            uint16_t base = 0;
            ar >> base;
            style.SetBaseStyle(base);
        }
        if (included & attrUserAttributes)
        {
            // Each entry: an id, a class name of at least one byte and a length.
            const uint32_t count = archive::ReadCount(ar, 2 + 2 + 4);
            archive::Require(count != 0);
            auto list = std::make_shared<UserAttributeList>();
            for (uint32_t i = 0; i < count; ++i)
            {
                uint16_t id = 0;
                ar >> id;
                archive::Require(list->empty() || list->back().first < id);
                const std::string className = ar.ReadNarrowString();
                uint32_t size = 0;
                ar >> size;
                const std::string bytes = ar.ReadBounded(size);
                auto attribute = CGXAbstractUserAttribute::CreateByClassName(className);
                archive::Require(attribute != nullptr);
                platform::MemoryStream payload(bytes.data(), bytes.size());
                platform::Archive inner(payload, platform::Archive::Mode::load);
                attribute->Serialize(inner);
                archive::Require(inner.Remaining() == 0);
                list->emplace_back(id, std::move(attribute));
            }
            style.m_userAttributes = std::move(list);
        }
        if (included & attrEnabled)
            style.SetEnabled(archive::ReadFlag(ar));
        if (included & attrChoiceList)
            style.SetChoiceList(ar.ReadAnyString());
        // Records written before these attributes existed simply lack the bits.
        if (included & attrFloatCell)
            style.SetFloatCell(archive::ReadFlag(ar));
        if (included & attrFloodCell)
            style.SetFloodCell(archive::ReadFlag(ar));
        if (included & attrMergeCell)
            style.SetMergeCell(archive::ReadByteUpTo(ar, GX_MERGE_BOTH));
        *this = std::move(style);
    });
}
}
