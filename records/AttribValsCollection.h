#pragma once
// The attribute values that a price, deal, action or editor carries: one
// entry per price format of the instrument, each the format id and the
// format's value list. Entry 1 is the primary entry (the instrument's price
// format), entry 0 the term entry (format id 1 when no term format applies).

#include "foundation/Exception.h"
#include "records/AttribValueList.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace PrcFmt
{
class CAttribValsCollection
{
public:
    class XAttribValsCollection : public kx::_std_exception<std::runtime_error>
    {
    public:
        using kx::_std_exception<std::runtime_error>::_std_exception;
    };
    class XIteratorOutOfRange : public XAttribValsCollection
    {
    public:
        XIteratorOutOfRange() : XAttribValsCollection(L"CAttribValsCollection iterator out of range.") {}
    };
    class XMissingData : public XAttribValsCollection
    {
    public:
        XMissingData() : XAttribValsCollection(L"CAttribValsCollection iterator Get() methods data is missing.") {}
    };

    struct CEntry
    {
        int32_t formatId = 1;
        CAttribValueList values;
    };

    // The slot an iterator stands on: its index and its value list.
    template <typename List> class CSlotRef
    {
    public:
        CSlotRef(size_t index, List& list) noexcept : m_index(index), m_list(&list) {}
        size_t GetIndex() const noexcept { return m_index; }
        List& GetList() const noexcept { return *m_list; }
        // The slot's value of the side; XMissingData when there is none.
        const CDataField& GetValue(int32_t side) const
        {
            const CDataField* value = m_list->GetValue(m_index, side);
            if (!value)
                throw XMissingData();
            return *value;
        }

    private:
        size_t m_index;
        List* m_list;
    };

    // Visits every slot of every entry that has slots, in order.
    template <typename Collection, typename List> class CIteratorT
    {
    public:
        CIteratorT(Collection& collection, size_t entry) noexcept : m_collection(&collection), m_entry(entry)
        {
            SkipEmptyEntries();
        }
        // XIteratorOutOfRange at the end, which stays where it is.
        CIteratorT& operator++()
        {
            if (m_entry >= m_collection->m_entries.size())
                throw XIteratorOutOfRange();
            if (++m_slot >= m_collection->m_entries[m_entry].values.GetCount())
            {
                m_slot = 0;
                ++m_entry;
                SkipEmptyEntries();
            }
            return *this;
        }
        // XIteratorOutOfRange at the end or beyond the entry's slots.
        CSlotRef<List> Current() const
        {
            if (m_entry >= m_collection->m_entries.size() ||
                m_slot >= m_collection->m_entries[m_entry].values.GetCount())
                throw XIteratorOutOfRange();
            return CSlotRef<List>(m_slot, m_collection->m_entries[m_entry].values);
        }
        size_t GetEntryIndex() const noexcept { return m_entry; }
        size_t GetSlotIndex() const noexcept { return m_slot; }
        bool operator==(const CIteratorT& other) const noexcept
        {
            return m_collection == other.m_collection && m_entry == other.m_entry && m_slot == other.m_slot;
        }
        bool operator!=(const CIteratorT& other) const noexcept { return !(*this == other); }

    private:
        void SkipEmptyEntries() noexcept
        {
            while (m_entry < m_collection->m_entries.size() && m_collection->m_entries[m_entry].values.GetCount() == 0)
                ++m_entry;
        }

        Collection* m_collection;
        size_t m_entry;
        size_t m_slot = 0;
    };
    using CIterator = CIteratorT<CAttribValsCollection, CAttribValueList>;
    using CConstIterator = CIteratorT<const CAttribValsCollection, const CAttribValueList>;

    // Two entries, each with format id 1 and an empty list.
    CAttribValsCollection();
    // One entry per format of the definitions, in order. Every entry takes its
    // format's id and a list with one empty slot per position; with
    // primaryOnly only entry 1 does, and the others get id 1 and no slots.
    // The definitions are a price-format collection (CDataTypeDefCollection of
    // the price-format layer): its format count and its formats by position.
    template <typename Definitions> CAttribValsCollection(const Definitions& definitions, bool primaryOnly)
        : m_entries(definitions.GetFormatCount())
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
        {
            if (primaryOnly && i != 1)
                continue;
            const auto& format = definitions.GetFormat(i);
            m_entries[i].formatId = format.GetFormatId();
            m_entries[i].values.InitFromFormat(format);
        }
    }

    // These need at least two entries (one for the first-entry forms).
    CAttribValueList& GetPrimaryValues() { return m_entries.at(1).values; }
    const CAttribValueList& GetPrimaryValues() const { return m_entries.at(1).values; }
    CAttribValueList& GetFirstValues() { return m_entries.at(0).values; }
    const CAttribValueList& GetFirstValues() const { return m_entries.at(0).values; }
    int32_t GetPrimaryFormatId() const { return m_entries.at(1).formatId; }
    int32_t GetFirstFormatId() const { return m_entries.at(0).formatId; }

    size_t GetEntryCount() const noexcept { return m_entries.size(); }
    const CEntry& GetEntry(size_t index) const { return m_entries.at(index); }
    CEntry& GetEntry(size_t index) { return m_entries.at(index); }

    // Sets entry 1's id when there are two entries or more and its id is -1
    // (as a legacy stream leaves it).
    void SetPrimaryFormatIdIfUnknown(int32_t formatId) noexcept;
    void SwapFirstEntry(CAttribValsCollection& other);
    void SwapPrimaryEntry(CAttribValsCollection& other);
    void Swap(CAttribValsCollection& other) noexcept { m_entries.swap(other.m_entries); }
    // Back to the two default entries.
    void Reset();
    // Takes the source's entry count; every entry whose format id differs
    // from the source's takes the source entry's id, values and legacy flag.
    void AssignChangedFormats(const CAttribValsCollection& source);

    bool operator==(const CAttribValsCollection& other) const;
    bool operator!=(const CAttribValsCollection& other) const { return !(*this == other); }
    // Same entry count and the same format id at every position.
    bool HasSameFormats(const CAttribValsCollection& other) const;
    size_t GetSlotCount() const noexcept;
    bool HasNoSlots() const noexcept { return GetSlotCount() == 0; }

    CIterator Begin() noexcept { return CIterator(*this, 0); }
    CIterator End() noexcept { return CIterator(*this, m_entries.size()); }
    CConstIterator Begin() const noexcept { return CConstIterator(*this, 0); }
    CConstIterator End() const noexcept { return CConstIterator(*this, m_entries.size()); }

    // The value collection section: a section (version 16) with entry 1's
    // list body and id, the entry count, then every other entry's list body
    // and id. Older sections hold entry 1's list body alone.
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);
    uint32_t GetSerialisedSize() const;

private:
    template <typename, typename> friend class CIteratorT;

    std::vector<CEntry> m_entries;
};
}
