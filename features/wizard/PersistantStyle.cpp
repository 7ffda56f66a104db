#include "features/wizard/PersistantStyle.h"

#include "features/wizard/SheetSettings.h"
#include "platform/gridmodel/GXStyle.h"
#include "settings/PersistableDetails.h"
#include "settings/PriceColourKey.h"

namespace nsWorkbookWiz
{
namespace
{
template <typename T> std::unique_ptr<T> CopyStylePart(const std::unique_ptr<T>& part)
{
    return part ? std::make_unique<T>(*part) : nullptr;
}

// A colour value: "Transparent" marks it transparent, any other text is a
// colour text; an absent value changes nothing.
void ReadStyleColour(const CPersistableDetails& details, const wchar_t* name, uint32_t& colour, bool& transparent)
{
    std::wstring text;
    if (!details.GetString(name, text))
        return;
    if (text == L"Transparent")
        transparent = true;
    else
        colour = ParseColourText(text);
}
}

CPersistantStyle::CPersistantStyle(const CPersistableDetails& details, bool named) : m_named(named)
{
    LoadFromDetails(details,
                    {
                        {L"<Font>",
                         [this](const CPersistableDetails& d) { m_font = std::make_unique<CPersistantFont>(d); }},
                        {L"<Alignment>",
                         [this](const CPersistableDetails& d) {
                             m_alignment = std::make_unique<CPersistantAlignment>(d);
                         }},
                        {L"<Border>", [this](const CPersistableDetails& d) { m_borders.emplace_back(d, false); }},
                        {L"<Brush>",
                         [this](const CPersistableDetails& d) { m_brush = std::make_unique<CPersistantBrush>(d); }},
                    });
}

CPersistantStyle::CPersistantStyle(const CPersistantStyle& other)
    : CPersistantItem(other), m_id(other.m_id), m_font(CopyStylePart(other.m_font)),
      m_alignment(CopyStylePart(other.m_alignment)), m_brush(CopyStylePart(other.m_brush)),
      m_borders(other.m_borders), m_backColour(other.m_backColour), m_textColour(other.m_textColour),
      m_backTransparent(other.m_backTransparent), m_textTransparent(other.m_textTransparent),
      m_frameGiven(other.m_frameGiven), m_frame(other.m_frame), m_named(other.m_named)
{
}

CPersistantStyle& CPersistantStyle::operator=(const CPersistantStyle& other)
{
    if (this != &other)
    {
        CPersistantStyle copy(other);
        m_id = std::move(copy.m_id);
        m_font = std::move(copy.m_font);
        m_alignment = std::move(copy.m_alignment);
        m_brush = std::move(copy.m_brush);
        m_borders = std::move(copy.m_borders);
        m_backColour = copy.m_backColour;
        m_textColour = copy.m_textColour;
        m_backTransparent = copy.m_backTransparent;
        m_textTransparent = copy.m_textTransparent;
        m_frameGiven = copy.m_frameGiven;
        m_frame = copy.m_frame;
        m_named = copy.m_named;
    }
    return *this;
}

CPersistantStyle::~CPersistantStyle() = default;

void CPersistantStyle::Load(const CPersistableDetails& details)
{
    details.GetString(L"Id", m_id);
    ReadStyleColour(details, L"BackColour", m_backColour, m_backTransparent);
    ReadStyleColour(details, L"TextColour", m_textColour, m_textTransparent);
    std::wstring frame;
    if (details.GetString(L"Frame", frame))
    {
        m_frameGiven = true;
        m_frame = frame == L"Raised" ? 1 : frame == L"Inset" ? 2 : 0;
    }
}

void CPersistantStyle::Apply(gridmodel::CGXStyle& style, const CSheetSettings* settings) const
{
    if (!m_named && !m_id.empty() && settings)
        if (const CPersistantStyle* base = settings->FindStyle(m_id))
            base->Apply(style, settings);

    for (const CPersistantBorder& border : m_borders)
    {
        if (border.IsNamed())
            continue;
        const CPersistantBorder* pen = &border;
        if (!border.GetId().empty())
        {
            const CPersistantBorder* named = settings ? settings->FindBorderStyle(border.GetId()) : nullptr;
            pen = named && named->IsValid() ? named : nullptr;
        }
        if (!pen || pen->GetPenStyle() == CPersistantBorder::kPenUnset)
            continue;
        const auto side = static_cast<gridmodel::GXBorderType>(border.GetSide());
        if (pen->GetPenStyle() == CPersistantBorder::kPenNone)
            style.SetIncludeBorders(side, false);
        else
            style.SetBorders(side, gridmodel::CGXPen(static_cast<gridmodel::CGXPen::Style>(pen->GetPenStyle()),
                                                     pen->GetPenWidth(), pen->GetPenColour()));
    }

    if (m_font)
    {
        gridmodel::CGXFont font;
        font.SetFaceName(m_font->GetTypeface())
            .SetSize(m_font->GetSize())
            .SetWeight(m_font->IsBold() ? 700 : 400)
            .SetItalic(m_font->IsItalic())
            .SetUnderline(m_font->IsUnderline());
        style.SetFont(font);
    }
    if (m_alignment)
    {
        if (m_alignment->GetHorizontal() != CPersistantAlignment::kUnset)
            style.SetHorizontalAlignment(static_cast<gridmodel::GXHorizontalAlignment>(m_alignment->GetHorizontal()));
        if (m_alignment->GetVertical() != CPersistantAlignment::kUnset)
            style.SetVerticalAlignment(static_cast<gridmodel::GXVerticalAlignment>(m_alignment->GetVertical()));
    }
    if (m_brush)
        style.SetInterior(gridmodel::CGXBrush(static_cast<gridmodel::CGXBrush::Kind>(m_brush->GetStyle()),
                                              m_brush->GetHatch(), m_brush->GetColour(), m_brush->GetBackColour()));
    if (m_textColour != kNoColour)
        style.SetTextColour(m_textColour);
    style.SetIncludeTextColour(!m_textTransparent);
    if (m_backColour != kNoColour)
        style.SetInterior(m_backColour);
    style.SetIncludeInterior(!m_backTransparent);
    if (m_frameGiven)
        style.SetDraw3dFrame(static_cast<gridmodel::GX3dFrame>(m_frame));
}
}
