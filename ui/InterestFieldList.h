#pragma once
// A catalogue of the fields a grid object can show: (field id, caption)
// pairs in insertion order, duplicates allowed. The field list editor and
// the cell descriptions take their captions from it. The server-details
// object offers its fixed fields first and then the fields the session's
// server defines; a server field whose id is already listed is offered under
// its id plus 2000000.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/KitSessions.h"

class CInterestFieldList
{
public:
    using Field = std::pair<int32_t, std::wstring>;

    // The caption of an id that a catalogue does not offer.
    static constexpr const wchar_t* kFieldNotFound = L"<Error: Field not found>";

    CInterestFieldList() = default;

    void Add(int32_t id, const std::wstring& caption) { m_fields.emplace_back(id, caption); }
    void AddEntry(const Field& entry) { m_fields.push_back(entry); }
    // Appends the entries of another list in their order.
    void Append(const CInterestFieldList& other);
    // Appends every id with its caption from the catalogue, or with
    // "<Error: Field not found>" when the catalogue lacks it.
    void BuildFromIds(const CInterestFieldList& catalogue, const std::vector<int32_t>& ids);

    // The caption of the first entry with the id; false when absent.
    bool Find(int32_t id, std::wstring& caption) const;
    // The id of the first entry with the caption; false when absent.
    bool FindId(const std::wstring& caption, int32_t& id) const;
    bool Contains(int32_t id) const;
    bool ContainsCaption(const std::wstring& caption) const;
    bool ContainsEntry(int32_t id, const std::wstring& caption) const;

    size_t GetCount() const { return m_fields.size(); }
    // The entry at a position; false beyond the end.
    bool GetAt(size_t position, Field& entry) const;
    // Removes one entry, later entries move up; false beyond the end.
    bool RemoveAt(size_t position);
    void GetIds(std::vector<int32_t>& ids) const;
    const std::vector<Field>& GetFields() const { return m_fields; }

private:
    std::vector<Field> m_fields;
};

// The id a server field whose own id is taken is listed under.
inline constexpr int32_t kServerFieldIdOffset = 2000000;

// The fixed fields of a server-details object: 0 "<Spacer>", 3 "Server
// Account", 1 "Server Address", 2 "Server Connection Status", 4 "Server Time
// (HH:MM)", 6 "Server Time (HH:MM:SS)", 5 "Server Date".
bool AddServerDetailsStandardFields(CInterestFieldList& list);
// The server's own fields, each under its id or, when that is taken, under
// its id plus 2000000.
bool AddServerInterestFields(CInterestFieldList& list, const std::vector<CKitIdName>& definitions);
