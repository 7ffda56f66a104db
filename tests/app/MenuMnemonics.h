#pragma once
// Menu mnemonics as a user meets them: the character after a single "&" of an
// entry's text ("&&" shows an "&"), and within one menu bar or popup the
// characters that more than one entry uses (Alt and such a character opens
// or chooses none of them at once).

#include <cwctype>
#include <map>
#include <string>
#include <vector>

namespace menutest
{
// The entry's mnemonic in lower case; 0 without one.
inline wchar_t MnemonicOf(const std::wstring& text)
{
    for (size_t at = 0; at + 1 < text.size(); ++at)
    {
        if (text[at] != L'&')
            continue;
        if (text[at + 1] != L'&')
            return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(text[at + 1])));
        ++at;
    }
    return 0;
}

// "x: <text>, <text>" for every mnemonic more than one of the texts uses,
// joined by "; "; empty when each is used once.
inline std::wstring SharedMnemonics(const std::vector<std::wstring>& texts)
{
    std::map<wchar_t, std::vector<std::wstring>> users;
    for (const std::wstring& text : texts)
        if (const wchar_t mnemonic = MnemonicOf(text))
            users[mnemonic].push_back(text);
    std::wstring shared;
    for (const auto& [mnemonic, entries] : users)
    {
        if (entries.size() < 2)
            continue;
        shared += (shared.empty() ? L"" : L"; ") + std::wstring(1, mnemonic) + L":";
        for (const std::wstring& entry : entries)
            shared += L" " + entry;
    }
    return shared;
}
}
