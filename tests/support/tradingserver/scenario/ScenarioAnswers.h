#pragma once
// The scripted trading server serving a scenario to a trading session:
// everything a session's load asks (the trading database's load sequence,
// "GET ALL PRICES"), the deals of the scenario ("GET DEALS" of every kind,
// the filtered deals query 3/114 answered by 3/115), and per user its own
// user record and permissions (with the user rights the scenario gives
// every user and that user), the scenario's market events, and its result
// for every market-event insert, status change and delete.
//
// The scenario's market: the own company 1 "Scripted Trading" (every user's)
// and the counterparty company 2; the users with ids from 11 in the order of
// their names; price format 3; the scenario's instruments (atomic, prices
// shown with two decimals or the most a price of theirs has, orders
// entered firm, indicative or withheld), all permitted to every user, and
// its groups; engine 1; the prices as firm orders of
// engine 1; the deals as deals of engine 1 (ids from 1) on the day the
// server started, the first user's company initiating them against the
// counterparty.

#include "actions/MultiActionRecord.h"
#include "packages/MarketEvent.h"
#include "platform/text/Guid.h"
#include "staticdata/instruments/InstCollection.h"
#include "records/DealRecord.h"
#include "tests/support/tradingserver/ScriptedTradingServer.h"
#include "tests/support/tradingserver/ServerScenario.h"

#include <map>
#include <memory>
#include <vector>

namespace testsupport
{
inline constexpr int32_t kScenarioOwnCompany = 1;
inline constexpr int32_t kScenarioCounterparty = 2;
inline constexpr int32_t kScenarioFirstUserId = 11;
// The market's one transaction engine, which every price lives on.
inline constexpr int32_t kScenarioEngine = 1;

// The scenario's groups lie under a root group of this id; the GUID of a
// group: its id plus 1 in the first word and the mark in the second.
inline constexpr int32_t kScenarioRootGroup = 0;
inline constexpr uint16_t kScenarioGroupGuidMark = 0x5347;
GUID ScenarioGroupGuid(int32_t groupId);
// The decimals the instrument's prices are shown with: two, or the most a
// price or deal of the scenario has.
uint8_t ScenarioPriceDecimals(const ServerScenario& scenario, uint32_t instrument);
// The scenario's instruments, and its groups under the root group.
CInstCollection ScenarioInstruments(const ServerScenario& scenario);

// The kinds the server reads besides named commands: the market-event
// packages (the instrument status request among them), the association
// request, the deals query and multi-action packages.
void RegisterScenarioServerKinds(ScriptedTradingServer& server);

// Scripts every answer and sets the server's responder; the deals are dated
// the day given (UTC).
// Every order the server sends a user carries that user's rights on it.
void ServeScenario(ScriptedTradingServer& server, const ServerScenario& scenario, const CSystemTime& day);

// The user's company: the counterparty for its users, else the own company.
int32_t ScenarioCompanyOf(const ServerScenario& scenario, const std::wstring& user);
// The user may change orders of the company: the user's own company, or any
// company for a broker who may act for companies.
bool ScenarioUserMayActFor(const ServerScenario& scenario, const std::wstring& user, int32_t company);
// The rights to update, delete and change the state of an order (0x2, 0x4
// and the volume update 0x800) are taken from every order of the package
// that the user may not act for, as a real server tells each user.
void ScenarioUserView(const ServerScenario& scenario, const std::wstring& user, CorePackageTypes::CPackage& package);

// The scenario's prices as one multi-action package of price inserts.
CorePackageTypes::CPackagePtr ScenarioPricesPackage(const ServerScenario& scenario);
// Prices of the scenario's instruments (a large generated set, say) as one
// multi-action package of price inserts, numbered from firstOrder.
CorePackageTypes::CPackagePtr ScenarioPriceInsertsPackage(const ServerScenario& scenario,
                                                          const std::vector<ScenarioPrice>& prices, int32_t firstOrder);
// The scenario's pushed price of that index as one price insert (numbered
// after the scenario's prices); null for an index beyond them.
CorePackageTypes::CPackagePtr ScenarioPushedPricePackage(const ServerScenario& scenario, size_t index);
// The scenario's market events by id, scheduled an hour from now.
std::map<int32_t, CMarketEventPtr> ScenarioMarketEvents(const ServerScenario& scenario);
// The market events answer listing the events.
CorePackageTypes::CPackagePtr MarketEventsPackage(const std::map<int32_t, CMarketEventPtr>& events);
// A deal of the entry (its instrument, side, price and quantity) made at the
// time under the id: the user (named) of the company initiated it against
// the counterparty company.
std::shared_ptr<CDealRecord> ScenarioDealOf(const ServerScenario& scenario, const ScenarioDeal& entry,
                                            const std::wstring& user, int32_t company, int32_t counterparty,
                                            const CSystemTime& time, uint32_t id);
// The scenario's deals on the day, in the scenario's order.
std::vector<std::shared_ptr<CDealRecord>> ScenarioDeals(const ServerScenario& scenario, const CSystemTime& day);
// The summaries of the day's deals (one deal summary action for each
// instrument that dealt) as one multi-action package; null when the
// scenario has no deals.
CorePackageTypes::CPackagePtr ScenarioDealSummariesPackage(const ServerScenario& scenario, const CSystemTime& day);
// The scenario's voice deal of that index dealt now, awaiting its confirming
// user's answer, as a deal package; null for an index beyond them.
CorePackageTypes::CPackagePtr ScenarioConfirmationPackage(const ServerScenario& scenario, size_t index,
                                                          const CSystemTime& now);
// The scenario's deal flagged for notice of that index dealt now, as a deal
// package; null for an index beyond them.
CorePackageTypes::CPackagePtr ScenarioNoticePackage(const ServerScenario& scenario, size_t index,
                                                    const CSystemTime& now);
}
