#include "records/DealNotes.h"

const std::wstring& CDealNotes::Get(const std::wstring& key) const
{
    const auto found = find(key);
    if (found == end())
        throw XKeyNotFound(L"operator [], key not present");
    return found->second;
}

void CDealNotes::Set(const std::wstring& key, const std::wstring& text)
{
    const auto found = find(key);
    if (found == end())
        throw XKeyNotFound(L"Set failed, this key does not exist");
    found->second = text;
}

void CDealNotes::Add(const std::wstring& key, const std::wstring& text)
{
    if (!try_emplace(key, text).second)
        throw XDuplicateKey(L"Add failed, a note with this key already exists");
}
