#pragma once
// The fields of the period header cells ("<RowHeaders>"): the field used
// across ("<SequencesAcross>") and the one used down ("<SequencesDown>"); the
// layout's orientation chooses which heads the blocks and which makes the
// row-header column.

#include <memory>
#include <string>

#include "features/wizard/PersistantField.h"
#include "features/wizard/PersistantItem.h"

namespace nsWorkbookWiz
{
class CPersistantHeaders : public CPersistantItem
{
public:
    explicit CPersistantHeaders(const CPersistableDetails& details);
    CPersistantHeaders(const CPersistantHeaders&) = delete;
    CPersistantHeaders& operator=(const CPersistantHeaders&) = delete;

    std::wstring GetPersistName() const override { return L"<Headers>"; }
    void Load(const CPersistableDetails& details) override;

    const CPersistantField* GetAcrossField() const noexcept { return m_across.get(); }
    const CPersistantField* GetDownField() const noexcept { return m_down.get(); }

private:
    std::unique_ptr<CPersistantField> m_across;
    std::unique_ptr<CPersistantField> m_down;
};
}
