#include "tests/support/tradingserver/ServerScenario.h"

#include "foundation/StringConversions.h"

#include <charconv>
#include <limits>
#include <sstream>

namespace testsupport
{
namespace
{
// The words of a line: blanks separate them, double quotes hold blanks in,
// '#' outside quotes ends the line. False for an unclosed quote.
bool SplitLine(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    size_t at = 0;
    while (at < line.size())
    {
        const char c = line[at];
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++at;
            continue;
        }
        if (c == '#')
            break;
        if (c == '"')
        {
            const size_t end = line.find('"', at + 1);
            if (end == std::string::npos)
                return false;
            words.push_back(line.substr(at + 1, end - at - 1));
            at = end + 1;
            continue;
        }
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '#')
            ++end;
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return true;
}

template <typename T> bool ParseNumber(const std::string& word, T& value, T highest)
{
    int base = 10;
    size_t skip = 0;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'))
    {
        base = 16;
        skip = 2;
    }
    uint64_t parsed = 0;
    const char* first = word.data() + skip;
    const char* last = word.data() + word.size();
    const auto [end, failure] = std::from_chars(first, last, parsed, base);
    if (failure != std::errc() || end != last || first == last || parsed > static_cast<uint64_t>(highest))
        return false;
    value = static_cast<T>(parsed);
    return true;
}

// "101.25" as 10125 over 100; at most 9 decimals.
bool ParseDecimal(const std::string& word, int64_t& numerator, int64_t& denominator)
{
    const size_t point = word.find('.');
    const std::string whole = word.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : word.substr(point + 1);
    if (fraction.size() > 9 || (whole.empty() && fraction.empty()))
        return false;
    int64_t value = 0;
    const std::string digits = whole + fraction;
    if (!ParseNumber<int64_t>(digits, value, std::numeric_limits<int64_t>::max() / 10))
        return false;
    numerator = value;
    denominator = 1;
    for (size_t i = 0; i < fraction.size(); ++i)
        denominator *= 10;
    return true;
}

std::wstring Wide(const std::string& word)
{
    return FromUtf8(word);
}
}

bool ParseScenario(const std::string& text, ServerScenario& scenario, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> words;
    int number = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line))
    {
        ++number;
        if (!SplitLine(line, words))
            return fail("a quoted word is not closed");
        if (words.empty())
            continue;
        const std::string& key = words[0];
        const size_t count = words.size();
        if (key == "port" && count == 2)
        {
            if (!ParseNumber<uint16_t>(words[1], scenario.port, 65535))
                return fail("the port is not a number from 0 to 65535");
        }
        else if (key == "transport" && count == 2)
        {
            if (words[1] != "0" && words[1] != "1" && words[1] != "2")
                return fail("the transport is 0 (session cipher), 1 or 2 (TLS)");
            scenario.transport = words[1][0] - '0';
        }
        else if (key == "certificate" && count == 2)
            scenario.certificateFile = words[1];
        else if (key == "key" && count == 2)
            scenario.keyFile = words[1];
        else if (key == "version" && count == 2)
        {
            if (!ParseNumber<uint32_t>(words[1], scenario.versionWord, 0xFFFFFFFF))
                return fail("the version is not a 32-bit number");
        }
        else if (key == "text" && count == 2)
            scenario.serverText = Wide(words[1]);
        else if (key == "user" && count == 3)
            scenario.users[Wide(words[1])] = Wide(words[2]);
        else if (key == "instrument" && count == 4)
        {
            ScenarioInstrument instrument;
            if (!ParseNumber<uint32_t>(words[1], instrument.id, 0x7FFFFFFE) || instrument.id == 0)
                return fail("the instrument id is not a number from 1 to 2147483646");
            instrument.code = Wide(words[2]);
            instrument.name = Wide(words[3]);
            scenario.instruments.push_back(instrument);
        }
        else if (key == "price" && count == 5)
        {
            ScenarioPrice price;
            if (!ParseNumber<uint32_t>(words[1], price.instrument, 0x7FFFFFFE))
                return fail("the instrument id is not a number");
            bool known = false;
            for (const ScenarioInstrument& instrument : scenario.instruments)
                known = known || instrument.id == price.instrument;
            if (!known)
                return fail("the price names an instrument not given before it");
            if (words[2] != "bid" && words[2] != "ask")
                return fail("the side is bid or ask");
            price.side = words[2] == "bid" ? 1 : 2;
            if (!ParseDecimal(words[3], price.numerator, price.denominator))
                return fail("the price is not a decimal number");
            if (!ParseNumber<int64_t>(words[4], price.quantity, std::numeric_limits<int64_t>::max()) ||
                price.quantity == 0)
                return fail("the quantity is not a whole number above 0");
            scenario.prices.push_back(price);
        }
        else
            return fail("\"" + key + "\" with " + std::to_string(count - 1) + " values is not a setting");
    }
    if (scenario.transport != 0 && (scenario.certificateFile.empty() || scenario.keyFile.empty()))
    {
        error = "TLS needs a certificate and a key";
        return false;
    }
    return true;
}
}
