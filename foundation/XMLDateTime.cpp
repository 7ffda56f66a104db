#include "foundation/XMLDateTime.h"

namespace nsXMLParser
{
namespace
{
template <typename Char> int ParseDateTime(std::basic_string<Char>& text)
{
    using String = std::basic_string<Char>;
    static const Char dateCharacters[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '/', 0};
    static const Char timeCharacters[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', ':', 0};
    const size_t separator = text.find_first_not_of(dateCharacters);
    if (separator == String::npos)
        return 0;
    text[separator] = Char(' ');
    const size_t end = text.find_first_not_of(timeCharacters, separator + 1);
    if (end == String::npos)
        return 0;
    int milliseconds = 0;
    if (text[end] == Char('.'))
    {
        int digits = 0;
        for (size_t i = end + 1; i < text.size() && text[i] >= Char('0') && text[i] <= Char('9'); ++i)
            if (digits < 3)
            {
                milliseconds = milliseconds * 10 + (text[i] - Char('0'));
                ++digits;
            }
        for (; digits < 3; ++digits)
            milliseconds *= 10;
    }
    text.erase(end);
    return milliseconds;
}
}

int ParseXmlDateTime(std::wstring& text) { return ParseDateTime(text); }
int ParseXmlDateTime(std::string& text) { return ParseDateTime(text); }
}
