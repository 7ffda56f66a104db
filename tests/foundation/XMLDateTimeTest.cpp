#include "foundation/XMLDateTime.h"

#include <gtest/gtest.h>

TEST(XMLDateTime, TheTimeIsMadeReadableAndItsFractionTaken)
{
    const struct
    {
        const char* text;
        const char* rewritten;
        int milliseconds;
    } cases[] = {
        {"2009-03-07T08:05:09.5Z", "2009-03-07 08:05:09", 500},
        {"2009-03-07T08:05:09.045", "2009-03-07 08:05:09", 45},
        {"2009-03-07T08:05:09.1234", "2009-03-07 08:05:09", 123},
        {"2009-03-07T08:05:09+01:00", "2009-03-07 08:05:09", 0},
        {"2009-03-07T08:05:09.", "2009-03-07 08:05:09", 0},
        {"2009-03-07T08:05:09", "2009-03-07 08:05:09", 0},
        {"2009-03-07", "2009-03-07", 0},
        {"07/03/2009", "07/03/2009", 0},
        {"", "", 0},
    };
    for (const auto& c : cases)
    {
        std::string narrow = c.text;
        EXPECT_EQ(c.milliseconds, nsXMLParser::ParseXmlDateTime(narrow)) << c.text;
        EXPECT_EQ(c.rewritten, narrow) << c.text;
        std::wstring wide(c.text, c.text + std::string(c.text).size());
        EXPECT_EQ(c.milliseconds, nsXMLParser::ParseXmlDateTime(wide)) << c.text;
        EXPECT_EQ(std::wstring(c.rewritten, c.rewritten + std::string(c.rewritten).size()), wide) << c.text;
    }
}
