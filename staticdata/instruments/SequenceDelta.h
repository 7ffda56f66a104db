#pragma once
// The change of a sequence: its new name where it changed, the changes of its
// tenor list and of its items, and its id. The user-defined sequence's delta
// is the one kind.

#include "staticdata/instruments/SequenceItemContainerDelta.h"
#include "staticdata/instruments/TenorListDelta.h"

#include <cstdint>
#include <memory>
#include <string>

class CBlobField;

class CSequenceDelta
{
public:
    static constexpr uint8_t kFormat = 1;
    static constexpr uint32_t kVersion = 2;
    static constexpr int32_t KindUserDefined = 0;
    static constexpr uint16_t ChangedName = 0x1;

    virtual ~CSequenceDelta();

    virtual std::unique_ptr<CSequenceDelta> Clone() const = 0;
    virtual bool HasChanges() const noexcept
    {
        return m_changes != 0 || m_tenors->HasChanges() || m_items->HasChanges();
    }
    // Section, format 1, version byte, sequence id, change bits (16-bit), the
    // name where changed, the tenor list delta, the item container delta.
    virtual uint32_t GetSerializedSize(const CBlobField& blob) const;
    virtual bool Write(CBlobField& blob) const;
    // Keeps bit 0x1.
    virtual bool Read(CBlobField& blob);

    int32_t GetKind() const noexcept { return m_kind; }
    uint16_t GetChanges() const noexcept { return m_changes; }
    uint32_t GetVersion() const noexcept { return m_version; }
    void SetVersion(uint32_t version) noexcept { m_version = version; }
    uint32_t GetSequenceId() const noexcept { return m_sequenceId; }
    void SetSequenceId(uint32_t id) noexcept { m_sequenceId = id; }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name);
    const CTenorListDelta& GetTenors() const noexcept { return *m_tenors; }
    void SetTenors(std::unique_ptr<CTenorListDelta> tenors);
    const CSequenceItemContainerDelta& GetItems() const noexcept { return *m_items; }
    void SetItems(std::unique_ptr<CSequenceItemContainerDelta> items);

protected:
    explicit CSequenceDelta(int32_t kind);
    CSequenceDelta(const CSequenceDelta& other);
    CSequenceDelta& operator=(const CSequenceDelta&) = delete;

private:
    int32_t m_kind;
    uint16_t m_changes = 0;
    std::wstring m_name;
    std::unique_ptr<CTenorListDelta> m_tenors;
    std::unique_ptr<CSequenceItemContainerDelta> m_items;
    uint32_t m_sequenceId = 0;
    uint32_t m_version = kVersion;
};
