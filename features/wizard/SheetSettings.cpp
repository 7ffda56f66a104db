#include "features/wizard/SheetSettings.h"

#include "settings/PersistableDetails.h"

namespace nsWorkbookWiz
{
CSheetSettings::CSheetSettings(const CPersistableDetails& details, CPriceSheetWizard* wizard) : m_wizard(wizard)
{
    // Named entries: the first of an Id stays; one without an Id is dropped.
    LoadFromDetails(
        details,
        {
            {L"<BorderStyle>",
             [this](const CPersistableDetails& d) {
                 CPersistantBorder border(d, true);
                 if (!border.GetId().empty())
                     m_borderStyles.emplace(border.GetId(), border);
             }},
            {L"<Style>",
             [this](const CPersistableDetails& d) {
                 CPersistantStyle style(d, true);
                 if (!style.GetId().empty())
                     m_styles.emplace(style.GetId(), style);
             }},
            {L"<RowHeaders>",
             [this](const CPersistableDetails& d) { m_rowHeaders = std::make_unique<CPersistantHeaders>(d); }},
            {L"<InvalidInstrumentCombination>",
             [this](const CPersistableDetails& d) {
                 if (const CPersistableDetails* style = FindFirstChild(d, L"<Style>"))
                     m_invalidCombination = std::make_unique<CPersistantStyle>(*style, false);
             }},
        });
}

CSheetSettings::~CSheetSettings() = default;

void CSheetSettings::Load(const CPersistableDetails& details)
{
    // The version is read and not used: every version is accepted.
    int32_t version = 0;
    GetLayoutInteger(details, L"Version", version);
}

const CPersistantBorder* CSheetSettings::FindBorderStyle(const std::wstring& id) const
{
    const auto found = m_borderStyles.find(id);
    return found == m_borderStyles.end() ? nullptr : &found->second;
}

const CPersistantStyle* CSheetSettings::FindStyle(const std::wstring& id) const
{
    const auto found = m_styles.find(id);
    return found == m_styles.end() ? nullptr : &found->second;
}

void CSheetSettings::ApplyInvalidCombinationStyle(gridmodel::CGXStyle& style) const
{
    if (m_invalidCombination)
        m_invalidCombination->Apply(style, this);
}
}
