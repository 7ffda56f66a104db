#pragma once
// One exchange gateway's names for instruments and sequence periods, filed by
// the trading database under its key. Orders that leave through the gateway
// name their instrument with the string composed here.

#include "packages/InstrumentLookup.h"
#include "packages/SequenceLookup.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class CBlobField;
class CInstLocator;

class COstraStringLookup
{
public:
    static constexpr uint8_t kVersion = 1;

    COstraStringLookup() = default;
    COstraStringLookup(const COstraStringLookup& other) = default;
    COstraStringLookup& operator=(const COstraStringLookup& other) = default;
    virtual ~COstraStringLookup();

    virtual std::unique_ptr<COstraStringLookup> Clone() const;

    int32_t GetKey() const noexcept { return m_key; }
    void SetKey(int32_t key) noexcept { m_key = key; }
    // Instrument texts by instrument id; a text added later follows earlier
    // ones of the same instrument.
    const std::multiset<CInstrumentLookup>& GetInstrumentLookups() const noexcept { return m_instrumentLookups; }
    void AddInstrumentLookup(const CInstrumentLookup& lookup) { m_instrumentLookups.insert(lookup); }
    // Item texts by (sequence id, item id); false when the pair is held.
    const std::set<CSequenceLookup>& GetSequenceLookups() const noexcept { return m_sequenceLookups; }
    bool AddSequenceLookup(const CSequenceLookup& lookup) { return m_sequenceLookups.insert(lookup).second; }

    // The gateway's name of the locator: the instrument's text, followed for
    // a period locator by the text of its first item and, with a second
    // item, by that item's text, separated by blanks. False, leaving text
    // unchanged, when no single instrument text or a needed item text is
    // found.
    bool GetOstraString(const CInstLocator& locator, std::wstring& text) const;

    // One section, version 1: the two counts, the key, each instrument
    // text's section, each item text's section. Counts below 1 read no
    // entries; an entry read before a failure stays.
    virtual uint32_t GetSerializedSize(const CBlobField& blob) const;
    virtual bool Write(CBlobField& blob) const;
    virtual bool Read(CBlobField& blob);

private:
    std::multiset<CInstrumentLookup> m_instrumentLookups;
    std::set<CSequenceLookup> m_sequenceLookups;
    int32_t m_key = 0;
};

// The element operations of the container package that carries the lookups.
inline uint32_t GetSerializedSize(CBlobField& blob, const COstraStringLookup& lookup)
{
    return lookup.GetSerializedSize(blob);
}
inline bool Write(CBlobField& blob, const COstraStringLookup& lookup)
{
    return lookup.Write(blob);
}
inline bool Read(CBlobField& blob, COstraStringLookup& lookup)
{
    return lookup.Read(blob);
}
