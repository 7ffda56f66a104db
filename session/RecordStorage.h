#pragma once
// Owned records keyed by their id, as a collecting query of records fills it
// (companies by company id, users by user id): a record whose id is already
// held is not taken, the first one stays. A null entry counts as an unknown
// id. A holder that must tell whether the storage still holds the very
// record it saw (not one that came after it under the same id, wherever it
// lies in memory) watches it (Watch), never keeps its address.

#include <cstdint>
#include <map>
#include <memory>

template <typename Record, auto GetId> class CRecordStorage
{
public:
    using Map = std::map<int32_t, std::shared_ptr<Record>>;
    using const_iterator = typename Map::const_iterator;
    using iterator = typename Map::iterator;

    // Takes the record unless its id is held already; true when taken.
    bool Add(std::unique_ptr<Record> record)
    {
        if (!record)
            return false;
        const int32_t id = (*record.*GetId)();
        return m_records.emplace(id, std::move(record)).second;
    }
    // The record under the id, or null.
    const Record* Find(int32_t id) const
    {
        const auto found = m_records.find(id);
        return found == m_records.end() ? nullptr : found->second.get();
    }
    Record* Find(int32_t id)
    {
        const auto found = m_records.find(id);
        return found == m_records.end() ? nullptr : found->second.get();
    }
    // The record under the id, watched: it expires when the storage lets the
    // record go (erased, cleared, or replaced by a later one). Empty for an
    // unknown id.
    std::weak_ptr<const Record> Watch(int32_t id) const
    {
        const auto found = m_records.find(id);
        return found == m_records.end() ? std::weak_ptr<const Record>() : std::weak_ptr<const Record>(found->second);
    }
    // Assigns the record to the one held under its id, in place, so that a
    // pointer from Find stays valid; false when none is held.
    bool Assign(const Record& record)
    {
        const auto found = m_records.find((record.*GetId)());
        if (found == m_records.end() || !found->second)
            return false;
        *found->second = record;
        return true;
    }
    // True when an entry was erased.
    bool Erase(int32_t id) { return m_records.erase(id) != 0; }
    void Clear() noexcept { m_records.clear(); }
    void swap(CRecordStorage& other) noexcept { m_records.swap(other.m_records); }
    size_t Size() const noexcept { return m_records.size(); }
    bool Empty() const noexcept { return m_records.empty(); }

    const_iterator begin() const noexcept { return m_records.begin(); }
    const_iterator end() const noexcept { return m_records.end(); }
    iterator begin() noexcept { return m_records.begin(); }
    iterator end() noexcept { return m_records.end(); }

private:
    Map m_records;
};
