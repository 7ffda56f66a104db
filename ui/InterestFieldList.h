#pragma once
// The fields a grid object can list: (field id, caption) pairs in order. The
// server-details object offers its fixed fields first and then the fields
// the session's server defines; a server field whose id is already listed is
// offered under its id plus 2000000.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/KitSessions.h"

class CInterestFieldList
{
public:
    using Field = std::pair<int32_t, std::wstring>;

    void Add(int32_t id, const std::wstring& caption) { m_fields.emplace_back(id, caption); }
    bool Contains(int32_t id) const;
    size_t GetCount() const { return m_fields.size(); }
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
