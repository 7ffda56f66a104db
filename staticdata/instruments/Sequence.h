#pragma once
// A sequence of periods on which sequential instruments trade: its id, its
// name, its items in position order and its list of named tenors. The only
// concrete kind is the user-defined sequence.

#include "staticdata/instruments/InstObject.h"
#include "staticdata/instruments/SequenceItemContainer.h"
#include "staticdata/instruments/TenorList.h"

#include <cstdint>
#include <memory>
#include <string>

class CSequenceDelta;

class CSequence : public CInstObject
{
public:
    static constexpr uint8_t kVersion = 2;

    // Key extractors of the collection's sequence index.
    struct unary_GetSequenceID
    {
        uint32_t operator()(const CSequence& sequence) const noexcept { return sequence.GetSequenceId(); }
    };
    struct unary_GetSequenceName
    {
        const std::wstring& operator()(const CSequence& sequence) const noexcept { return sequence.GetName(); }
    };

    ~CSequence() override;

    uint32_t GetSequenceId() const noexcept { return m_sequenceId; }
    void SetSequenceId(uint32_t id) noexcept { m_sequenceId = id; }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    const CSequenceItemContainer& GetItems() const noexcept { return m_items; }
    CSequenceItemContainer& GetItems() noexcept { return m_items; }
    const CTenorList& GetTenors() const noexcept { return m_tenors; }
    CTenorList& GetTenors() noexcept { return m_tenors; }

    virtual std::unique_ptr<CSequence> Clone() const = 0;
    virtual const wchar_t* GetTypeName() const noexcept = 0;
    // The name of the item with the id; empty when there is none.
    virtual std::wstring GetItemName(uint32_t itemId) const = 0;
    // The delta that turns the other (old) sequence into this one; throws
    // XDeltaDataTypeMismatch for another kind of sequence.
    virtual std::unique_ptr<CSequenceDelta> Diff(const CSequence& other) const = 0;
    // Applies the delta after checking its kind and versions; the item and
    // tenor patches may throw their XDelta errors part way.
    virtual void Patch(const CSequenceDelta& delta) = 0;

    // Searches in position order; each gives the first item that matches or
    // null. Containing: trading start <= t < trading end.
    const CSequenceItem* FindItemContaining(const CSystemTime& t) const noexcept;
    // Trading start >= t.
    const CSequenceItem* FindFirstStartingAtOrAfter(const CSystemTime& t) const noexcept;
    // Either of the two tests above.
    const CSequenceItem* FindCurrentOrNextItem(const CSystemTime& t) const noexcept;
    // Period start >= t.
    const CSequenceItem* FindFirstPeriodStartingAtOrAfter(const CSystemTime& t) const noexcept;
    // The tenor that names the item at time t: the item current at t (or the
    // next to start) maps a tenor to it, and the tenor list names that
    // tenor. Null when there is none.
    const CTenorList::CTenor* FindTenor(uint32_t itemId, const CSystemTime& t) const noexcept;

    // Section, version 2, the empty base section, id, name, the item
    // container, the tenor list.
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    // Any version but 0; version 1 has no tenor list.
    bool Read(CBlobField& blob) override;

protected:
    CSequence() = default;
    CSequence(uint32_t sequenceId, std::wstring name) : m_sequenceId(sequenceId), m_name(std::move(name)) {}
    CSequence(const CSequence&) = default;
    CSequence& operator=(const CSequence&) = default;

private:
    uint32_t m_sequenceId = 0;
    std::wstring m_name;
    CSequenceItemContainer m_items;
    CTenorList m_tenors;
};
