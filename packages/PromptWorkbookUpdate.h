#pragma once
// The workbook update prompt (3/65): a set of ids. The client neither builds
// nor receives one (no creator is registered); the body is here so the kind
// can be read and written where it is used.
//
// Body: section, version 1, the id count (unsigned 32-bit), the ids in
// ascending order (signed 32-bit each). Reading collapses duplicates.

#include "packages/TypedPackage.h"

#include <cstdint>
#include <set>

class CPromptWorkbookUpdate : public CorePackageTypes::CTypedPackage<3, 65>
{
public:
    static constexpr uint8_t kVersion = 1;

    CPromptWorkbookUpdate() = default;
    CPromptWorkbookUpdate(const CPromptWorkbookUpdate& other) = default;
    ~CPromptWorkbookUpdate() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // 9 + 4 per id.
    uint32_t GetSerialisedSize() const override;
    bool WriteBody() override;
    bool ReadBody() override;

    const std::set<int32_t>& GetIds() const noexcept { return m_ids; }
    std::set<int32_t>& GetIds() noexcept { return m_ids; }

private:
    std::set<int32_t> m_ids;
};
