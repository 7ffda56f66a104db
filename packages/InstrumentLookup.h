#pragma once
// The exchange gateway's text for one instrument: the instrument id, the
// sequences it applies to, and whether it is the text for spread (two-period)
// locators.

#include <cstdint>
#include <set>
#include <string>

class CBlobField;

class CInstrumentLookup
{
public:
    static constexpr uint8_t kVersion = 2;

    CInstrumentLookup() = default;
    CInstrumentLookup(int32_t instrumentId, std::wstring text) : m_text(std::move(text)), m_instrumentId(instrumentId)
    {
    }
    CInstrumentLookup(const CInstrumentLookup& other) = default;
    CInstrumentLookup& operator=(const CInstrumentLookup& other) = default;
    virtual ~CInstrumentLookup();

    const std::wstring& GetText() const noexcept { return m_text; }
    const std::set<int32_t>& GetSequenceIds() const noexcept { return m_sequenceIds; }
    std::set<int32_t>& GetSequenceIds() noexcept { return m_sequenceIds; }
    int32_t GetInstrumentId() const noexcept { return m_instrumentId; }
    bool IsSpread() const noexcept { return m_spread; }
    void SetSpread(bool spread) noexcept { m_spread = spread; }

    // Ordered by instrument id alone.
    bool operator<(const CInstrumentLookup& other) const noexcept { return m_instrumentId < other.m_instrumentId; }

    // One section, version 2: instrument id, text, the sequence id count and
    // the ids ascending, the spread flag (read from version 2).
    virtual uint32_t GetSerializedSize(const CBlobField& blob) const;
    virtual bool Write(CBlobField& blob) const;
    virtual bool Read(CBlobField& blob);

private:
    std::wstring m_text;
    std::set<int32_t> m_sequenceIds;
    int32_t m_instrumentId = 0;
    bool m_spread = false;
};
