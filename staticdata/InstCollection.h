#pragma once
// A session's instruments and sequences, found by id, and the names of
// instrument locators composed from them. The collection owns what it holds;
// it has no lock of its own (its trading database fills it and reads it on
// the window thread).

#include "staticdata/InstTypeBase.h"
#include "staticdata/Sequence.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class CInstLocator;

class CInstCollection
{
public:
    CInstCollection() = default;
    CInstCollection(const CInstCollection&) = delete;
    CInstCollection& operator=(const CInstCollection&) = delete;
    ~CInstCollection();

    // Takes the object; false (the caller keeps it) for null or when its id
    // or name is already held (names compare case-sensitively).
    bool AddSequence(std::unique_ptr<CSequence>& sequence);
    bool AddInstrument(std::unique_ptr<CInstTypeBase>& instrument);

    const CSequence* FindSequence(uint32_t sequenceId) const noexcept;
    const CInstTypeBase* FindInstrument(uint32_t instrumentId) const noexcept;
    bool IsSequentialInstrument(uint32_t instrumentId) const noexcept;
    // Calls visit for every instrument in ascending instrument id until it
    // answers false.
    void VisitInstruments(const std::function<bool(const CInstTypeBase&)>& visit) const;

    // The name of the locator's instrument into out; false, out unchanged,
    // when no instrument has its id.
    bool GetInstrumentName(const CInstLocator& locator, std::wstring& out) const;
    // False, out unchanged, for an unknown instrument. Otherwise true: out
    // empty for an instrument that is not sequential; for a sequential one
    // the name of the item when the instrument has an adaptor for the
    // locator's sequence and that sequence holds the item, else unchanged.
    bool GetSequenceItemName(const CInstLocator& locator, uint32_t itemId, std::wstring& out) const;

private:
    std::map<uint32_t, std::unique_ptr<CSequence>> m_sequences;
    std::set<std::wstring> m_sequenceNames;
    std::map<uint32_t, std::unique_ptr<CInstTypeBase>> m_instruments;
    std::set<std::wstring> m_instrumentNames;
};
