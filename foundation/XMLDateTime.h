#pragma once
// XML date-times made readable by the platform's date parsers: the "T"
// between date and time becomes a blank, and a fraction of a second and a
// time-zone designator are cut off (the time is not shifted by the zone).
// So 2009-03-07T08:05:09.5Z becomes 2009-03-07 08:05:09 with 500 ms; a date
// alone stays as it is.

#include <string>

namespace nsXMLParser
{
// Rewrites the text in place and answers the milliseconds of its fraction
// (its first three digits, padded with zeros; 0 without a fraction).
int ParseXmlDateTime(std::wstring& text);
int ParseXmlDateTime(std::string& text);
}
