#pragma once
// A scenario for the scripted trading server started by hand: a text file of
// one setting a line (UTF-8; '#' starts a comment; words are separated by
// blanks, and a word in double quotes may hold blanks):
//
//   port 7400                         listen port (0 or none: any free one)
//   transport 0                       0 session cipher (the default), 1 or 2 TLS
//   certificate server.pem            for TLS: the server's certificate (PEM,
//                                     the chain after it) and its key
//   key server-key.pem
//   keyfile server.kxk                the key file the server writes its public
//                                     key to, for the client to load (without a
//                                     folder: beside the server program); the
//                                     key pair stays in server.kxk.ordo.private
//                                     (the chat peer's in .chat.private) and is
//                                     used again at the next start; the trading
//                                     server and the chat peer may share the
//                                     file
//   version 0x080B0000                the server version word of the login
//   text "Test server"                the server's text in the login response
//   serverflags 0x180                 the server information flags (0x80 offers
//                                     "Disallow order withdrawal", 0x100 grants
//                                     order entry without trading)
//   capability good-for-session       the login announces the order-processing
//                                     capability: price actions then carry their
//                                     good-for-session members (none announced
//                                     by default)
//   user ann secret                   a user the login accepts (none: anyone)
//   user bob secret 34 34:2           ... holding user rights, each a number at
//                                     level 1 or number:level
//   broker bob                        the user given before is a broker user
//                                     (users are traders otherwise)
//   broker bob nocompany              ... who may act for no company
//   counterparty eve                  the user given before is of the
//                                     counterparty company (users are of the
//                                     server's own company otherwise): a party
//                                     a manual deal can be reported against
//   instrument 101 BUND "Bund Future" an instrument: id, code, name
//   tradable 101 102                  instruments given before whose prices can
//                                     be traded (single and volume dealing);
//                                     orders of theirs are entered firm
//   basket 101                        tradable instruments given before whose
//                                     prices can be dealt in a deal basket
//   implied 201                       sequential instruments given before
//                                     whose spreads the client calculates from
//                                     their single periods and single periods
//                                     from a spread and another period
//                                     (implied prices)
//   expiry date 101 102               instruments given before that take
//                                     good-till-date orders ("expiry day":
//                                     good-for-day orders); orders are good
//                                     till cancelled otherwise
//   terms 101 102                     instruments given before whose prices and
//                                     deals carry additional terms: the
//                                     server's price format (3, no fields) as
//                                     their term and primary formats
//   sequence 9 Months                 a sequence of periods: id (1 or more), name
//   item 9 1 Prompt -1 30             an item of the sequence given before it:
//                                     id (1 or more), name, and its trading
//                                     window in days from the server's start
//                                     (from, to); items are in their order
//   periodic 201 PWR "Power" 9        a sequential instrument trading single
//                                     periods and spreads of the sequence given
//                                     before it: id, code, name, sequence
//   price 101 bid 101.25 50           a price pushed when the client subscribes:
//                                     instrument, bid or ask, price, quantity;
//                                     201:1 names a single period (item 1) of a
//                                     sequential instrument
//   push 101 bid 101.30 40 5          a price pushed that many seconds after
//                                     each start of a subscription: instrument,
//                                     bid or ask, price, quantity, delay
//   group 7 Futures 101 102           an instrument group under the server's
//                                     root group "All Instruments": id (1 or
//                                     more), name, then its instruments
//   right 34                          a user right every user holds (at level 1):
//                                     33 sees market events, 34 also changes them
//   event 5 enabled "Open BUND"       a market event the server lists: id (1 or
//                                     more), status (enabled, disabled, expired
//                                     or template), name
//   target 5 101                      an instrument the event given before targets
//   action 5 status 0x3 "Open"        an action of the event given before, in
//                                     order: message TEXT, status MASK TEXT,
//                                     override MASK TEXT, revert, auction on|off,
//                                     newday
//   result 215                        the result code of every insert, status
//                                     change and delete; with 0 (the default) the
//                                     server makes the change and pushes it back
//   fire 5 30                         the event fires that many seconds after
//                                     each start of a subscription: the server
//                                     pushes it
//   deal 101 buy 101.25 5 10:15:00    a deal of today (UTC): instrument, what
//                                     the initiator did (buy or sell), price,
//                                     quantity, time (HH:MM, HH:MM:SS or
//                                     HH:MM:SS.mmm); the summary of each
//                                     instrument's deals of the day is pushed
//                                     whenever the client subscribes
//   order 101 bid 101.20 5 10:14:00 4 a state of the user's order today, in
//                                     the history of the day the server
//                                     answers: instrument, bid or ask, price,
//                                     quantity, time (as a deal's), state code
//                                     (1 inserted, 2 updated, 3 partially
//                                     dealt, 57006 dealt, 57007 cancelled...)
//   confirm 101 sell 101.25 5 eve 3   a voice deal the server pushes that many
//                                     seconds after each start of a
//                                     subscription, dealt now: instrument, what
//                                     the initiator did, price, quantity, and
//                                     the user who traded it as the
//                                     counterparty and is asked to confirm it
//   notice 101 buy 131.27 5 3         a deal the server pushes that many
//                                     seconds after each start of a
//                                     subscription, dealt now and flagged for
//                                     the user's notice (deal flag 0x2), which
//                                     opens the account's deal notification
//                                     window: instrument, what the initiator
//                                     did, price, quantity, delay
//
// The scripted chat peer reads the same files, with these lines as well:
//
//   room 1 "Desk" "Rates desk" 0x20F  a chat room: id, name, description, flags
//                                     (0x200 open on every screen, 0x400
//                                     anonymous, 0x800 disabled); the user may
//                                     enter messages in it
//   chatuser 11 ann 100 "Alpha" 2 1   a chat user: id, name, company id and
//                                     name, kind (1 broker, 2 trader, 5 system
//                                     administrator), then the rooms it is in
//   message 50 1 11 "Morning" 5       a message kept in a room: id, room,
//                                     sender, text, minutes ago (0 when left
//                                     out)

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport
{
struct ScenarioInstrument
{
    uint32_t id = 0;
    std::wstring code;
    std::wstring name;
    // A sequential instrument's sequence; 0 for a plain instrument.
    uint32_t sequence = 0;
    // Its prices can be traded.
    bool tradable = false;
    // Its prices can be dealt in a deal basket.
    bool basket = false;
    // It takes good-for-day and good-till-date orders.
    bool goodForDay = false;
    bool goodTillDate = false;
    // Its prices and deals carry additional terms.
    bool terms = false;
    // A sequential instrument whose period spreads and single periods the
    // client calculates from each other.
    bool implied = false;
};

struct ScenarioSequenceItem
{
    uint32_t id = 0;
    std::wstring name;
    // The trading window in days from the server's start.
    int32_t fromDays = 0;
    int32_t toDays = 0;
};

struct ScenarioSequence
{
    uint32_t id = 0;
    std::wstring name;
    std::vector<ScenarioSequenceItem> items;
};

struct ScenarioPrice
{
    uint32_t instrument = 0;
    // 1 bid, 2 ask.
    int32_t side = 1;
    // The price as a fraction: numerator over a power of ten.
    int64_t numerator = 0;
    int64_t denominator = 1;
    int64_t quantity = 0;
    // A price pushed later: seconds after each start of a subscription.
    uint32_t pushSeconds = 0;
    // A single period of a sequential instrument: the item of its sequence
    // (0: the instrument itself).
    uint32_t item = 0;
};

// An instrument group under the server's root group.
struct ScenarioGroup
{
    int32_t id = 0;
    std::wstring name;
    std::vector<int32_t> members;
};

struct ScenarioEventAction
{
    enum EKind
    {
        Message,
        Status,
        Override,
        Revert,
        Auction,
        NewDay,
    };
    EKind kind = Message;
    uint32_t mask = 0;
    std::wstring text;
    // Auction: on (true) or off.
    bool on = false;
};

struct ScenarioEvent
{
    int32_t id = 0;
    // 0 enabled, 1 disabled, 2 expired, 3 template.
    int32_t status = 0;
    std::wstring name;
    std::vector<uint32_t> targets;
    std::vector<ScenarioEventAction> actions;
};

struct ScenarioFiring
{
    int32_t event = 0;
    uint32_t seconds = 0;
};

struct ScenarioDeal
{
    uint32_t instrument = 0;
    // 1 the initiator bought, 2 the initiator sold.
    int32_t side = 1;
    int64_t numerator = 0;
    int64_t denominator = 1;
    int64_t quantity = 0;
    // The time of day (UTC).
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t millisecond = 0;
    // A voice deal awaiting confirmation: the counterparty's trader; it and
    // a deal flagged for notice: when it is pushed.
    std::wstring confirmingUser;
    uint32_t pushSeconds = 0;
};

// A state of one of the user's orders today: the deal fields hold the
// order's instrument, side (1 bid, 2 ask), price, quantity and time.
struct ScenarioOrderState
{
    ScenarioDeal order;
    int32_t state = 1;
};

// A user right held at a level (1 read, 2 read and write).
struct ScenarioRight
{
    int32_t right = 0;
    int32_t level = 1;
};

struct ScenarioChatRoom
{
    int32_t id = 0;
    std::wstring name;
    std::wstring description;
    uint32_t flags = 0x0F;
};

struct ScenarioChatUser
{
    int32_t id = 0;
    std::wstring name;
    int32_t companyId = 0;
    std::wstring company;
    uint8_t kind = 2;
    std::vector<int32_t> rooms;
};

struct ScenarioChatMessage
{
    int32_t id = 0;
    int32_t room = 0;
    int32_t sender = 0;
    std::wstring text;
    uint32_t minutesAgo = 0;
};

struct ServerScenario
{
    uint16_t port = 0;
    // A port line was given (the chat peer listens on the client's default
    // chat port without one).
    bool portGiven = false;
    int32_t transport = 0;
    std::string certificateFile;
    std::string keyFile;
    std::string publicKeyFile;
    uint32_t versionWord = 0x080B0000;
    std::wstring serverText = L"Scripted trading server";
    uint32_t serverFlags = 0;
    bool announceGoodForSession = false;
    std::map<std::wstring, std::wstring> users;
    std::map<std::wstring, std::vector<ScenarioRight>> userRights;
    std::set<std::wstring> brokers;
    // Brokers who may act for no company.
    std::set<std::wstring> brokersForNoCompany;
    // Users of the counterparty company.
    std::set<std::wstring> counterpartyUsers;
    std::vector<ScenarioSequence> sequences;
    std::vector<ScenarioInstrument> instruments;
    std::vector<ScenarioPrice> prices;
    std::vector<ScenarioPrice> pushedPrices;
    std::vector<ScenarioGroup> groups;
    std::vector<int32_t> rights;
    std::vector<ScenarioEvent> events;
    int32_t eventResult = 0;
    std::vector<ScenarioFiring> firings;
    std::vector<ScenarioDeal> deals;
    std::vector<ScenarioDeal> confirmations;
    std::vector<ScenarioDeal> notices;
    std::vector<ScenarioOrderState> orderStates;
    std::vector<ScenarioChatRoom> rooms;
    std::vector<ScenarioChatUser> chatUsers;
    std::vector<ScenarioChatMessage> messages;
};

// False, with "line N: ..." in error, at the first line it cannot take; an
// item or a sequential instrument must name a sequence given before it, a
// period's price an item of its instrument's sequence; a price, a pushed price, a group's member, a deal or a target must name an
// instrument given before it, a target, an action or a firing an event given before it, a chat user's
// rooms and a message's room rooms given before them, a message's sender a
// chat user given before it; TLS needs a certificate and a key.
bool ParseScenario(const std::string& text, ServerScenario& scenario, std::string& error);
}
