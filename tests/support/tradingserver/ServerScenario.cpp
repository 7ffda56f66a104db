#include "tests/support/tradingserver/ServerScenario.h"

#include "foundation/StringConversions.h"

#include <algorithm>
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

// "HH:MM", "HH:MM:SS" or "HH:MM:SS.mmm" of a day.
bool ParseTimeOfDay(const std::string& word, ScenarioDeal& deal)
{
    std::string clock = word;
    std::string millis;
    if (const size_t point = clock.find('.'); point != std::string::npos)
    {
        millis = clock.substr(point + 1);
        clock.resize(point);
        if (millis.size() != 3)
            return false;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t colon; (colon = clock.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(clock.substr(start, colon - start));
    parts.push_back(clock.substr(start));
    if (parts.size() < 2 || parts.size() > 3 || (!millis.empty() && parts.size() != 3))
        return false;
    uint16_t second = 0;
    uint16_t millisecond = 0;
    if (!ParseNumber<uint16_t>(parts[0], deal.hour, 23) || !ParseNumber<uint16_t>(parts[1], deal.minute, 59) ||
        (parts.size() == 3 && !ParseNumber<uint16_t>(parts[2], second, 59)) ||
        (!millis.empty() && !ParseNumber<uint16_t>(millis, millisecond, 999)))
        return false;
    deal.second = second;
    deal.millisecond = millisecond;
    return true;
}

const ScenarioInstrument* FindScenarioInstrument(const ServerScenario& scenario, uint32_t id)
{
    for (const ScenarioInstrument& instrument : scenario.instruments)
        if (instrument.id == id)
            return &instrument;
    return nullptr;
}

bool KnowsInstrument(const ServerScenario& scenario, uint32_t id) { return FindScenarioInstrument(scenario, id); }

ScenarioSequence* FindSequence(ServerScenario& scenario, uint32_t id)
{
    for (ScenarioSequence& sequence : scenario.sequences)
        if (sequence.id == id)
            return &sequence;
    return nullptr;
}

// The item a period's price names is one of its instrument's sequence.
bool KnowsItem(ServerScenario& scenario, uint32_t instrument, uint32_t item)
{
    const ScenarioInstrument* found = FindScenarioInstrument(scenario, instrument);
    const ScenarioSequence* sequence = found ? FindSequence(scenario, found->sequence) : nullptr;
    if (!sequence)
        return false;
    for (const ScenarioSequenceItem& entry : sequence->items)
        if (entry.id == item)
            return true;
    return false;
}

// "<instrument> bid|ask <price> <quantity>" of a price line.
bool ParsePrice(ServerScenario& scenario, const std::vector<std::string>& words, ScenarioPrice& price,
                std::string& why)
{
    const size_t colon = words[1].find(':');
    if (!ParseNumber<uint32_t>(words[1].substr(0, colon), price.instrument, 0x7FFFFFFE))
        why = "the instrument id is not a number";
    else if (!KnowsInstrument(scenario, price.instrument))
        why = "the price names an instrument not given before it";
    else if (colon != std::string::npos && (!ParseNumber<uint32_t>(words[1].substr(colon + 1), price.item, 0xFFFFFFFF) ||
                                            !KnowsItem(scenario, price.instrument, price.item)))
        why = "the period is not an item of the instrument's sequence";
    else if (words[2] != "bid" && words[2] != "ask")
        why = "the side is bid or ask";
    else if (!ParseDecimal(words[3], price.numerator, price.denominator))
        why = "the price is not a decimal number";
    else if (!ParseNumber<int64_t>(words[4], price.quantity, std::numeric_limits<int64_t>::max()) ||
             price.quantity == 0)
        why = "the quantity is not a whole number above 0";
    price.side = words[2] == "bid" ? 1 : 2;
    return why.empty();
}

ScenarioEvent* FindEvent(ServerScenario& scenario, int32_t id)
{
    for (ScenarioEvent& event : scenario.events)
        if (event.id == id)
            return &event;
    return nullptr;
}

// The event a word names, or null when it names none given before.
ScenarioEvent* NamedEvent(ServerScenario& scenario, const std::string& word)
{
    int32_t id = 0;
    return ParseNumber<int32_t>(word, id, 0x7FFFFFFF) ? FindEvent(scenario, id) : nullptr;
}

// An action's words after "action ID"; false with the reason.
bool ParseEventAction(const std::vector<std::string>& words, ScenarioEventAction& action, std::string& why)
{
    const std::string& kind = words[2];
    const size_t count = words.size();
    const auto statusAction = [&](ScenarioEventAction::EKind which) {
        action.kind = which;
        action.text = Wide(words[4]);
        if (!ParseNumber<uint32_t>(words[3], action.mask, 0xFFFFFFFF))
            why = "the mask is not a 32-bit number";
        else if (action.text.empty())
            why = "a status needs its text";
        return why.empty();
    };
    if (kind == "message" && count == 4)
    {
        action.kind = ScenarioEventAction::Message;
        action.text = Wide(words[3]);
        return true;
    }
    if (kind == "status" && count == 5)
        return statusAction(ScenarioEventAction::Status);
    if (kind == "override" && count == 5)
        return statusAction(ScenarioEventAction::Override);
    if (kind == "revert" && count == 3)
    {
        action.kind = ScenarioEventAction::Revert;
        return true;
    }
    if (kind == "newday" && count == 3)
    {
        action.kind = ScenarioEventAction::NewDay;
        return true;
    }
    if (kind == "auction" && count == 4 && (words[3] == "on" || words[3] == "off"))
    {
        action.kind = ScenarioEventAction::Auction;
        action.on = words[3] == "on";
        return true;
    }
    why = "the action is message TEXT, status MASK TEXT, override MASK TEXT, revert, auction on|off or newday";
    return false;
}

constexpr const char* kEventStatuses[] = {"enabled", "disabled", "expired", "template"};

bool KnowsChatRoom(const ServerScenario& scenario, int32_t id)
{
    for (const ScenarioChatRoom& room : scenario.rooms)
        if (room.id == id)
            return true;
    return false;
}

bool KnowsChatUser(const ServerScenario& scenario, int32_t id)
{
    for (const ScenarioChatUser& user : scenario.chatUsers)
        if (user.id == id)
            return true;
    return false;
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
            scenario.portGiven = true;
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
        else if (key == "keyfile" && count == 2)
            scenario.publicKeyFile = words[1];
        else if (key == "version" && count == 2)
        {
            if (!ParseNumber<uint32_t>(words[1], scenario.versionWord, 0xFFFFFFFF))
                return fail("the version is not a 32-bit number");
        }
        else if (key == "capability" && count == 2)
        {
            if (words[1] != "good-for-session")
                return fail("the capability is good-for-session");
            scenario.announceGoodForSession = true;
        }
        else if (key == "serverflags" && count == 2)
        {
            if (!ParseNumber<uint32_t>(words[1], scenario.serverFlags, 0xFFFFFFFF))
                return fail("the server flags are not a number");
        }
        else if (key == "text" && count == 2)
            scenario.serverText = Wide(words[1]);
        else if (key == "user" && count >= 3)
        {
            std::vector<ScenarioRight> rights;
            for (size_t i = 3; i < count; ++i)
            {
                const size_t colon = words[i].find(':');
                ScenarioRight held;
                if (!ParseNumber<int32_t>(words[i].substr(0, colon), held.right, 9999) || held.right == 0 ||
                    (colon != std::string::npos && !ParseNumber<int32_t>(words[i].substr(colon + 1), held.level, 2)) ||
                    held.level == 0)
                    return fail("a user right is a number from 1 to 9999, at level 1 or 2 (34 or 34:2)");
                rights.push_back(held);
            }
            scenario.users[Wide(words[1])] = Wide(words[2]);
            scenario.userRights[Wide(words[1])] = rights;
        }
        else if (key == "broker" && (count == 2 || (count == 3 && words[2] == "nocompany")))
        {
            if (!scenario.users.contains(Wide(words[1])))
                return fail("a broker must be a user given before it");
            scenario.brokers.insert(Wide(words[1]));
            if (count == 3)
                scenario.brokersForNoCompany.insert(Wide(words[1]));
        }
        else if (key == "counterparty" && count == 2)
        {
            if (!scenario.users.contains(Wide(words[1])))
                return fail("a counterparty user must be a user given before it");
            scenario.counterpartyUsers.insert(Wide(words[1]));
        }
        else if (key == "instrument" && count == 4)
        {
            ScenarioInstrument instrument;
            if (!ParseNumber<uint32_t>(words[1], instrument.id, 0x7FFFFFFE) || instrument.id == 0)
                return fail("the instrument id is not a number from 1 to 2147483646");
            instrument.code = Wide(words[2]);
            instrument.name = Wide(words[3]);
            scenario.instruments.push_back(instrument);
        }
        else if (((key == "tradable" || key == "terms" || key == "implied" || key == "basket") && count >= 2) ||
                 (key == "expiry" && count >= 3 && (words[1] == "day" || words[1] == "date")))
        {
            const bool expiry = key == "expiry";
            for (size_t word = expiry ? 2 : 1; word < count; ++word)
            {
                uint32_t id = 0;
                const std::string error = key + " names an instrument not given before it";
                if (!ParseNumber<uint32_t>(words[word], id, 0x7FFFFFFE))
                    return fail(error);
                const auto instrument =
                    std::find_if(scenario.instruments.begin(), scenario.instruments.end(),
                                 [id](const ScenarioInstrument& given) { return given.id == id; });
                if (instrument == scenario.instruments.end())
                    return fail(error);
                if (key == "implied" && instrument->sequence == 0)
                    return fail("implied names an instrument that is not sequential");
                if (key == "basket" && !instrument->tradable)
                    return fail("basket names an instrument that is not tradable");
                if (key == "basket")
                    instrument->basket = true;
                else if (key == "implied")
                    instrument->implied = true;
                else if (key == "terms")
                    instrument->terms = true;
                else if (!expiry)
                    instrument->tradable = true;
                else if (words[1] == "day")
                    instrument->goodForDay = true;
                else
                    instrument->goodTillDate = true;
            }
        }
        else if (key == "sequence" && count == 3)
        {
            ScenarioSequence sequence;
            if (!ParseNumber<uint32_t>(words[1], sequence.id, 0x7FFFFFFE) || sequence.id == 0)
                return fail("the sequence id is not a number from 1 to 2147483646");
            if (FindSequence(scenario, sequence.id))
                return fail("the sequence is given twice");
            sequence.name = Wide(words[2]);
            scenario.sequences.push_back(sequence);
        }
        else if (key == "item" && count == 6)
        {
            uint32_t id = 0;
            ScenarioSequenceItem item;
            ScenarioSequence* sequence = ParseNumber<uint32_t>(words[1], id, 0x7FFFFFFE) ? FindSequence(scenario, id)
                                                                                         : nullptr;
            if (!sequence)
                return fail("an item must name a sequence given before it");
            if (!ParseNumber<uint32_t>(words[2], item.id, 0xFFFF) || item.id == 0)
                return fail("the item id is not a number from 1 to 65535");
            item.name = Wide(words[3]);
            if (!ParseNumber<int32_t>(words[4].substr(words[4][0] == '-' ? 1 : 0), item.fromDays, 36500) ||
                !ParseNumber<int32_t>(words[5].substr(words[5][0] == '-' ? 1 : 0), item.toDays, 36500))
                return fail("the trading window is two numbers of days from -36500 to 36500");
            item.fromDays = words[4][0] == '-' ? -item.fromDays : item.fromDays;
            item.toDays = words[5][0] == '-' ? -item.toDays : item.toDays;
            if (item.toDays <= item.fromDays)
                return fail("the trading window ends after it starts");
            sequence->items.push_back(item);
        }
        else if (key == "periodic" && count == 5)
        {
            ScenarioInstrument instrument;
            if (!ParseNumber<uint32_t>(words[1], instrument.id, 0x7FFFFFFE) || instrument.id == 0)
                return fail("the instrument id is not a number from 1 to 2147483646");
            if (!ParseNumber<uint32_t>(words[4], instrument.sequence, 0x7FFFFFFE) ||
                !FindSequence(scenario, instrument.sequence))
                return fail("a sequential instrument must name a sequence given before it");
            instrument.code = Wide(words[2]);
            instrument.name = Wide(words[3]);
            scenario.instruments.push_back(instrument);
        }
        else if ((key == "price" && count == 5) || (key == "push" && count == 6))
        {
            ScenarioPrice price;
            std::string why;
            if (!ParsePrice(scenario, words, price, why))
                return fail(why);
            if (key == "price")
            {
                scenario.prices.push_back(price);
                continue;
            }
            if (!ParseNumber<uint32_t>(words[5], price.pushSeconds, 86400))
                return fail("the delay is not a number of seconds from 0 to 86400");
            scenario.pushedPrices.push_back(price);
        }
        else if (key == "group" && count >= 3)
        {
            ScenarioGroup group;
            if (!ParseNumber<int32_t>(words[1], group.id, 0x7FFFFFFE) || group.id == 0)
                return fail("the group id is not a number from 1 to 2147483646");
            for (const ScenarioGroup& other : scenario.groups)
                if (other.id == group.id)
                    return fail("the group is given twice");
            group.name = Wide(words[2]);
            if (group.name.empty() || group.name.size() > 255)
                return fail("the group name is empty or longer than 255 characters");
            for (size_t word = 3; word < count; ++word)
            {
                uint32_t instrument = 0;
                if (!ParseNumber<uint32_t>(words[word], instrument, 0x7FFFFFFE) ||
                    !KnowsInstrument(scenario, instrument))
                    return fail("the group names an instrument not given before it");
                group.members.push_back(static_cast<int32_t>(instrument));
            }
            scenario.groups.push_back(std::move(group));
        }
        else if (key == "right" && count == 2)
        {
            int32_t right = 0;
            if (!ParseNumber<int32_t>(words[1], right, 0x7FFFFFFF) || right == 0)
                return fail("the right is not a number above 0");
            scenario.rights.push_back(right);
        }
        else if (key == "event" && count == 4)
        {
            ScenarioEvent event;
            if (!ParseNumber<int32_t>(words[1], event.id, 0x7FFFFFFF) || event.id == 0)
                return fail("the event id is not a number from 1 to 2147483647");
            if (FindEvent(scenario, event.id))
                return fail("the event is given twice");
            event.status = -1;
            for (int32_t status = 0; status < 4; ++status)
                if (words[2] == kEventStatuses[status])
                    event.status = status;
            if (event.status < 0)
                return fail("the status is enabled, disabled, expired or template");
            event.name = Wide(words[3]);
            if (event.name.size() > 255)
                return fail("the event name is longer than 255 characters");
            scenario.events.push_back(std::move(event));
        }
        else if (key == "target" && count == 3)
        {
            ScenarioEvent* event = NamedEvent(scenario, words[1]);
            uint32_t instrument = 0;
            if (!event)
                return fail("the target names an event not given before it");
            if (!ParseNumber<uint32_t>(words[2], instrument, 0x7FFFFFFE) || !KnowsInstrument(scenario, instrument))
                return fail("the target names an instrument not given before it");
            event->targets.push_back(instrument);
        }
        else if (key == "action" && count >= 3)
        {
            ScenarioEvent* event = NamedEvent(scenario, words[1]);
            if (!event)
                return fail("the action names an event not given before it");
            ScenarioEventAction action;
            std::string why;
            if (!ParseEventAction(words, action, why))
                return fail(why);
            event->actions.push_back(std::move(action));
        }
        else if (key == "result" && count == 2)
        {
            if (!ParseNumber<int32_t>(words[1], scenario.eventResult, 0x7FFFFFFF))
                return fail("the result is not a number from 0 to 2147483647");
        }
        else if (key == "fire" && count == 3)
        {
            ScenarioFiring firing;
            const ScenarioEvent* event = NamedEvent(scenario, words[1]);
            if (!event)
                return fail("the firing names an event not given before it");
            firing.event = event->id;
            if (!ParseNumber<uint32_t>(words[2], firing.seconds, 86400))
                return fail("the delay is not a number of seconds from 0 to 86400");
            scenario.firings.push_back(firing);
        }
        else if ((key == "deal" && count == 6) || (key == "confirm" && count == 7) || (key == "notice" && count == 6))
        {
            ScenarioDeal deal;
            if (!ParseNumber<uint32_t>(words[1], deal.instrument, 0x7FFFFFFE) ||
                !KnowsInstrument(scenario, deal.instrument))
                return fail("the deal names an instrument not given before it");
            if (words[2] != "buy" && words[2] != "sell")
                return fail("the initiator's side is buy or sell");
            deal.side = words[2] == "buy" ? 1 : 2;
            if (!ParseDecimal(words[3], deal.numerator, deal.denominator))
                return fail("the price is not a decimal number");
            if (!ParseNumber<int64_t>(words[4], deal.quantity, std::numeric_limits<int64_t>::max()) ||
                deal.quantity == 0)
                return fail("the quantity is not a whole number above 0");
            if (key == "deal")
            {
                if (!ParseTimeOfDay(words[5], deal))
                    return fail("the time is not HH:MM, HH:MM:SS or HH:MM:SS.mmm");
                scenario.deals.push_back(deal);
                continue;
            }
            if (key == "notice")
            {
                if (!ParseNumber<uint32_t>(words[5], deal.pushSeconds, 86400))
                    return fail("the delay is not a number of seconds from 0 to 86400");
                scenario.notices.push_back(deal);
                continue;
            }
            deal.confirmingUser = Wide(words[5]);
            if (!scenario.users.contains(deal.confirmingUser))
                return fail("the confirming user is not a user given before");
            if (!ParseNumber<uint32_t>(words[6], deal.pushSeconds, 86400))
                return fail("the delay is not a number of seconds from 0 to 86400");
            scenario.confirmations.push_back(deal);
        }
        else if (key == "order" && count == 7)
        {
            ScenarioOrderState state;
            if (!ParseNumber<uint32_t>(words[1], state.order.instrument, 0x7FFFFFFE) ||
                !KnowsInstrument(scenario, state.order.instrument))
                return fail("the order names an instrument not given before it");
            if (words[2] != "bid" && words[2] != "ask")
                return fail("the order's side is bid or ask");
            state.order.side = words[2] == "bid" ? 1 : 2;
            if (!ParseDecimal(words[3], state.order.numerator, state.order.denominator))
                return fail("the price is not a decimal number");
            if (!ParseNumber<int64_t>(words[4], state.order.quantity, std::numeric_limits<int64_t>::max()))
                return fail("the quantity is not a whole number");
            if (!ParseTimeOfDay(words[5], state.order))
                return fail("the time is not HH:MM, HH:MM:SS or HH:MM:SS.mmm");
            if (!ParseNumber<int32_t>(words[6], state.state, 57010) || state.state == 0)
                return fail("the state is not an order state code");
            scenario.orderStates.push_back(state);
        }
        else if (key == "room" && count == 5)
        {
            ScenarioChatRoom room;
            if (!ParseNumber<int32_t>(words[1], room.id, 0x7FFFFFFF) || room.id == 0)
                return fail("the room id is not a number from 1 to 2147483647");
            if (KnowsChatRoom(scenario, room.id))
                return fail("the room is given twice");
            room.name = Wide(words[2]);
            room.description = Wide(words[3]);
            if (!ParseNumber<uint32_t>(words[4], room.flags, 0xFFFFFFFF))
                return fail("the room flags are not a 32-bit number");
            scenario.rooms.push_back(std::move(room));
        }
        else if (key == "chatuser" && count >= 6)
        {
            ScenarioChatUser user;
            if (!ParseNumber<int32_t>(words[1], user.id, 0x7FFFFFFF) || user.id == 0)
                return fail("the user id is not a number from 1 to 2147483647");
            if (KnowsChatUser(scenario, user.id))
                return fail("the chat user is given twice");
            user.name = Wide(words[2]);
            if (!ParseNumber<int32_t>(words[3], user.companyId, 0x7FFFFFFF))
                return fail("the company id is not a number");
            user.company = Wide(words[4]);
            if (!ParseNumber<uint8_t>(words[5], user.kind, 255))
                return fail("the kind is not a number from 0 to 255");
            for (size_t i = 6; i < count; ++i)
            {
                int32_t room = 0;
                if (!ParseNumber<int32_t>(words[i], room, 0x7FFFFFFF) || !KnowsChatRoom(scenario, room))
                    return fail("the user is in a room not given before it");
                user.rooms.push_back(room);
            }
            scenario.chatUsers.push_back(std::move(user));
        }
        else if (key == "message" && (count == 5 || count == 6))
        {
            ScenarioChatMessage message;
            if (!ParseNumber<int32_t>(words[1], message.id, 0x7FFFFFFF) || message.id == 0)
                return fail("the message id is not a number from 1 to 2147483647");
            if (!ParseNumber<int32_t>(words[2], message.room, 0x7FFFFFFF) || !KnowsChatRoom(scenario, message.room))
                return fail("the message is in a room not given before it");
            if (!ParseNumber<int32_t>(words[3], message.sender, 0x7FFFFFFF) ||
                !KnowsChatUser(scenario, message.sender))
                return fail("the message's sender is no chat user given before it");
            message.text = Wide(words[4]);
            if (count == 6 && !ParseNumber<uint32_t>(words[5], message.minutesAgo, 525600))
                return fail("the age is not a number of minutes from 0 to 525600");
            scenario.messages.push_back(std::move(message));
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
