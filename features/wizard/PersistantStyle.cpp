#include "features/wizard/PersistantStyle.h"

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
}
