#pragma once
// The exchange gateway's text for one item (period) of a sequence.

#include <cstdint>
#include <string>

class CBlobField;

class CSequenceLookup
{
public:
    static constexpr uint8_t kVersion = 1;

    CSequenceLookup() = default;
    CSequenceLookup(int32_t sequenceId, int32_t itemId, std::wstring text)
        : m_text(std::move(text)), m_sequenceId(sequenceId), m_itemId(itemId)
    {
    }
    CSequenceLookup(const CSequenceLookup& other) = default;
    CSequenceLookup& operator=(const CSequenceLookup& other) = default;
    virtual ~CSequenceLookup();

    const std::wstring& GetText() const noexcept { return m_text; }
    int32_t GetSequenceId() const noexcept { return m_sequenceId; }
    int32_t GetItemId() const noexcept { return m_itemId; }

    // Ordered by sequence id, then item id.
    bool operator<(const CSequenceLookup& other) const noexcept
    {
        if (m_sequenceId != other.m_sequenceId)
            return m_sequenceId < other.m_sequenceId;
        return m_itemId < other.m_itemId;
    }

    // One section, version 1: text, sequence id, item id (13 + the text).
    virtual uint32_t GetSerializedSize(const CBlobField& blob) const;
    virtual bool Write(CBlobField& blob) const;
    virtual bool Read(CBlobField& blob);

private:
    std::wstring m_text;
    int32_t m_sequenceId = 0;
    int32_t m_itemId = 0;
};
