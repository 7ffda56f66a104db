#pragma once
// A persisted list of named elements (favourite windows): shared entries in
// insertion order, each at most once, stored under the list's persistence
// name as one child record "Favourite" per entry. Copies are deep.
//
// The element type provides a constructor from its stored record, copies
// with a new name, GetName and the IPersistableObject operations.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "settings/PersistableDetails.h"
#include "settings/PersistableObject.h"

template <typename T> class CSavedDetailList : public IPersistableObject
{
public:
    using Entry = std::shared_ptr<T>;
    using Entries = std::vector<Entry>;

    static constexpr const wchar_t* kEntryName = L"Favourite";

    explicit CSavedDetailList(std::wstring persistName) : m_persistName(std::move(persistName)) {}
    CSavedDetailList(const CSavedDetailList& other) : IPersistableObject(other), m_persistName(other.m_persistName)
    {
        CopyEntriesFrom(other);
    }
    CSavedDetailList& operator=(const CSavedDetailList& other)
    {
        if (this != &other)
        {
            m_persistName = other.m_persistName;
            CopyEntriesFrom(other);
        }
        return *this;
    }
    ~CSavedDetailList() override = default;

    std::wstring GetPersistName() const override { return m_persistName; }

    // Replaces the entries by new ones made from the record's children, in
    // order and whatever their names.
    void Load(const CPersistableDetails& details) override
    {
        // Each element is new, so none is in the list already.
        m_entries.clear();
        m_entries.reserve(details.GetChildCount());
        for (size_t i = 0; i < details.GetChildCount(); ++i)
            m_entries.push_back(std::make_shared<T>(*details.GetChildAt(i)));
    }

    void Save(CPersistableDetails& details) override
    {
        for (const Entry& entry : m_entries)
        {
            auto child = std::make_unique<CPersistableDetails>(kEntryName);
            entry->Save(*child);
            details.AddChild(std::move(child));
        }
    }

    const Entries& GetEntries() const noexcept { return m_entries; }
    Entries& GetEntries() noexcept { return m_entries; }
    size_t GetCount() const noexcept { return m_entries.size(); }

    // Appends unless the element is in the list already; an empty pointer
    // is ignored.
    void Add(const Entry& entry)
    {
        if (entry && std::find(m_entries.begin(), m_entries.end(), entry) == m_entries.end())
            m_entries.push_back(entry);
    }

    // The first entry of exactly this name.
    Entry FindByName(const std::wstring& name) const
    {
        for (const Entry& entry : m_entries)
            if (entry->GetName() == name)
                return entry;
        return {};
    }

    // Puts the new element in the old one's place; empty when the old one is
    // not in the list.
    Entry Replace(const Entry& oldEntry, const Entry& newEntry)
    {
        const auto found = std::find(m_entries.begin(), m_entries.end(), oldEntry);
        if (found == m_entries.end() || !newEntry)
            return {};
        *found = newEntry;
        return newEntry;
    }

    // Replaces the entry by a copy with the new name (same place, same id,
    // same shortcuts) and hands the copy back in the pointer; false when the
    // name is taken or the entry is not in the list.
    bool Rename(Entry& entry, const std::wstring& name)
    {
        if (!entry || FindByName(name))
            return false;
        Entry renamed = Replace(entry, std::make_shared<T>(*entry, name));
        if (!renamed)
            return false;
        entry = renamed;
        return true;
    }

private:
    void CopyEntriesFrom(const CSavedDetailList& other)
    {
        Entries copies;
        copies.reserve(other.m_entries.size());
        for (const Entry& entry : other.m_entries)
            copies.push_back(std::make_shared<T>(*entry));
        m_entries = std::move(copies);
    }

    std::wstring m_persistName;
    Entries m_entries;
};
