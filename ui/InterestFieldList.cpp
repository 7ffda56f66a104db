#include "ui/InterestFieldList.h"

#include <algorithm>
#include <cstdint>

bool CInterestFieldList::Contains(int32_t id) const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [id](const Field& field) { return field.first == id; });
}

bool AddServerDetailsStandardFields(CInterestFieldList& list)
{
    list.Add(0, L"<Spacer>");
    list.Add(3, L"Server Account");
    list.Add(1, L"Server Address");
    list.Add(2, L"Server Connection Status");
    list.Add(4, L"Server Time (HH:MM)");
    list.Add(6, L"Server Time (HH:MM:SS)");
    list.Add(5, L"Server Date");
    return true;
}

bool AddServerInterestFields(CInterestFieldList& list, const std::vector<CKitIdName>& definitions)
{
    for (const CKitIdName& field : definitions)
    {
        if (!list.Contains(field.id))
            list.Add(field.id, field.name);
        // An id the offset would carry past 32 bits cannot be listed apart.
        else if (field.id <= INT32_MAX - kServerFieldIdOffset)
            list.Add(field.id + kServerFieldIdOffset, field.name);
    }
    return true;
}
