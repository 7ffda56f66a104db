#pragma once
// The orders of a scenario's market as the scripted trading server keeps
// them: the scenario's prices (numbered from 1, the pushed ones after them)
// and the orders its users enter (numbered after those), by order id on the
// market's engine. A multi-action package applied to them gives its answer
// and what the market publishes:
//   - an insert enters the order as the client sent it, of the own company
//     when it names none, dated now, which its owner may update, delete and
//     change the state of; its result names the order (the engine, the order
//     id and the persistent order id, which is the order id);
//   - an update of a kept order replaces it by the record sent (keeping its
//     locator, persistent order id, company and rights), dated now; its
//     result names the order;
//   - a delete of a kept order removes it;
//   - an update or delete of an order the market does not keep fails with
//     "The order does not exist.";
//   - an update or delete of an order of a company the user may not act
//     for (ScenarioUserMayActFor) fails with "You may not change an order
//     of another company.";
//   - a deal volume action deals the firm orders of the side it names of
//     companies other than the instructing one (the user's when it names
//     none), best first, up to its quantity at an average no worse than its
//     price; a deal price action deals the firm order it names for its
//     quantity; each order dealt is reduced or, dealt whole, deleted, and
//     a deal confirmation follows it (the order's company initiating, the
//     user the aggressor), numbered after the scenario's deals; a deal the
//     orders cannot fill, or only at a worse average, refuses the whole
//     package with kPriceGone or kPriceMoved and changes nothing;
//   - a price matcher action on the market's engine deletes (DEL) or gives
//     the new price state (UPD) to every kept order the matcher selects of
//     a company the user may act for, and is answered done without data;
//   - every other action is answered done without data.
// The published package holds a price insert, update or delete for each
// change made. Not thread-safe: its owner serialises the calls.

#include "actions/MultiActionRecord.h"
#include "packages/Package.h"
#include "records/ZQRecord.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"
#include "tests/support/tradingserver/ServerScenario.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace CoreActionTypes
{
class CBaseAction;
}
class CPriceMatcherAction;

namespace testsupport
{
class ScenarioOrders
{
public:
    static constexpr const wchar_t* kNoSuchOrder = L"The order does not exist.";
    static constexpr const wchar_t* kNotYourOrder = L"You may not change an order of another company.";
    static constexpr const wchar_t* kPriceGone = L"The prices to deal are no longer available.";
    static constexpr const wchar_t* kPriceMoved = L"The prices have moved; the deal was not made.";

    explicit ScenarioOrders(const ServerScenario& scenario);

    struct Outcome
    {
        // One result per action of the request.
        CorePackageTypes::CPackagePtr results;
        // The changes made, as the market publishes them; null for none.
        CorePackageTypes::CPackagePtr published;
        // A line for each published action (DescribeAction; a deal "deal 4:
        // ann bought 2 of order 2 at 131.30").
        std::vector<std::string> lines;
        // Not empty: the package is refused whole with this text, and
        // nothing was changed.
        std::wstring refusal;
    };
    // The package as the user sent it.
    Outcome Apply(const std::wstring& user, const CoreActionTypes::CMultiActionRecord& request);

    // The order kept under the order id; null when there is none.
    const CZQRecord* Find(int32_t orderId) const;

    // A published price action as the server prints it: what it did, the
    // order id, the instrument's code, the side, price (with the decimals
    // the instrument's prices are shown with) x quantity and the time in
    // force ("insert order 9: BUND bid 131.27 x 5, Good Till
    // Cancelled"); a good-till-date order adds its lifetime in seconds, a
    // withheld order ", withheld".
    std::string DescribeAction(const CoreActionTypes::CBaseAction& action) const;

private:
    // The orders a price matcher action selects, changed as it says; each
    // change joins the published package.
    Outcome ApplyActions(const std::wstring& user, const CoreActionTypes::CMultiActionRecord& request);
    // Deals the orders (ids, in the order given) for the user up to the
    // quantity, at an average stored price no above the limit when given;
    // the refusal's text, or empty when the deals were made and published.
    std::wstring Deal(const std::wstring& user, const std::vector<int32_t>& orders, const CZQRecord::CQuantity& quantity,
                      const CZQRecord::CPrice* limit, CoreActionTypes::CMultiActionRecord& published,
                      std::vector<std::string>& lines);
    void ApplyMatcher(const std::wstring& user, const CPriceMatcherAction& action,
                      CoreActionTypes::CMultiActionRecord& published);

    ServerScenario m_scenario;
    std::map<int32_t, std::unique_ptr<CZQRecord>> m_orders;
    int32_t m_nextOrder = 1;
    uint32_t m_nextDeal = 1;
};

// The orders served to a server's clients: every multi-action package is
// answered from the orders on the connection's thread, and what it
// published waits until PushPublished sends it from a thread that may call
// the server.
class ScenarioOrderDesk
{
public:
    explicit ScenarioOrderDesk(const ServerScenario& scenario) : m_orders(scenario) {}
    // Becomes the server's request responder (set before Start).
    void Serve(ScriptedTradingServer& server);
    // Pushes what the answered packages published, in order; for each
    // package "Pushed back the orders of a package of N actions" and a line
    // for each action it published.
    std::vector<std::string> PushPublished(ScriptedTradingServer& server);

private:
    struct Published
    {
        size_t actions = 0;
        CorePackageTypes::CPackagePtr package;
        std::vector<std::string> lines;
    };
    std::mutex m_lock;
    ScenarioOrders m_orders;
    std::deque<Published> m_published;
};

// An exact value as decimal text with at least the given decimals (131.27;
// a fraction without a decimal form as n/d).
std::string DecimalText(int64_t numerator, int64_t denominator, int minimumDecimals = 0);
// "Good Till Cancelled", "Fill Or Kill", "Fill And Kill", "Good For Day",
// "Good Till Date", "Market Order"; the number for any other value.
std::string TimeInForceText(int32_t timeInForce);
}
