#include "features/wizard/PersistantHeaders.h"

#include "settings/PersistableDetails.h"

namespace nsWorkbookWiz
{
namespace
{
// Replaces the field by the element's first "<Field>", when it has one.
void ReplaceByFirstField(std::unique_ptr<CPersistantField>& field, const CPersistableDetails& element)
{
    if (const CPersistableDetails* first = FindFirstChild(element, L"<Field>"))
        field = std::make_unique<CPersistantField>(*first);
}
}

CPersistantHeaders::CPersistantHeaders(const CPersistableDetails& details)
{
    LoadFromDetails(details,
                    {
                        {L"<SequencesAcross>",
                         [this](const CPersistableDetails& d) { ReplaceByFirstField(m_across, d); }},
                        {L"<SequencesDown>", [this](const CPersistableDetails& d) { ReplaceByFirstField(m_down, d); }},
                    });
}

void CPersistantHeaders::Load(const CPersistableDetails&) {}
}
