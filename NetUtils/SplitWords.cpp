#include "NetUtils/SplitWords.h"

namespace
{
bool IsClassicSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}
}

void SplitWords(const std::wstring& text, std::vector<std::wstring>& words)
{
    size_t i = 0;
    while (i < text.size())
    {
        while (i < text.size() && IsClassicSpace(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !IsClassicSpace(text[i]))
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
}
