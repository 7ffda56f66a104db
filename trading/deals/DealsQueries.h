#pragma once
// The two requests that bring stored deals from the trading server: the
// filtered deals query (3/114, a whole deal filter, answered by the deal
// results 3/115) that fills one deal window's cache, and the named command
// "GET DEALS" (answered by one multi-action package whose deal confirmations
// carry the deals) that feeds the session's deal history caches.
//
// Both run synchronously on the window thread through the session's server
// querier, wait up to 120000 ms for exactly one result package, and count as
// answered only when the server said "executed ok" and the result came.
// Exceptions of the querier (an unknown connector) pass to the caller.

#include "foundation/SystemTime.h"
#include "session/SessionLocator.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDealRecord;
class CDealsQueryRecord;
class CGetDealsResultsPackage;

namespace ClientConnection
{
class IServerQuerier;
}
namespace CoreActionTypes
{
class CMultiActionRecord;
}
namespace CorePackageTypes
{
class CTSCommand;
}

namespace DealsQueries
{
inline constexpr uint32_t kTimeout = 120000;
inline constexpr const wchar_t* kGetDeals = L"GET DEALS";

// The request kinds of "GET DEALS" (its first integer argument).
enum EGetDealsKind : int32_t
{
    // A history load of the current deals, of the deleted deals.
    CurrentHistory = 0,
    DeletedHistory = 1,
    // The changes since a time, for either cache.
    Refresh = 2,
    // The deals awaiting confirmation, current and deleted.
    CurrentConfirmations = 3,
    DeletedConfirmations = 4,
};

using CDeals = std::vector<std::shared_ptr<CDealRecord>>;

// "'YYYYMMDD HH:MM:SS:mmm'", the quotes included.
std::wstring FormatTime(const SYSTEMTIME& time);

// The command of the kind: string argument 1 is the first time when given,
// string argument 2 the second (only with a first); every other argument
// empty or zero.
boost::intrusive_ptr<CorePackageTypes::CTSCommand> MakeGetDealsCommand(int32_t kind, const CSystemTime* first,
                                                                       const CSystemTime* second);

// The deal records of a "GET DEALS" answer, in the answer's order: one for
// every deal confirmation action; empty slots and other actions are passed
// over. The records are the answer's own, shared.
CDeals ReadGetDealsAnswer(const CoreActionTypes::CMultiActionRecord& answer);

// Sends "GET DEALS" and reads its answer into deals (answer order). False,
// deals left empty, when the query was not answered.
bool RunGetDeals(ClientConnection::IServerQuerier& querier, CSessionLocator connector, int32_t kind,
                 const CSystemTime* first, const CSystemTime* second, CDeals& deals);

// Sends the filter as the deals query; the result package, or null when the
// query was not answered.
boost::intrusive_ptr<CGetDealsResultsPackage> RunFilteredQuery(ClientConnection::IServerQuerier& querier,
                                                               CSessionLocator connector,
                                                               const CDealsQueryRecord& filter);
}
