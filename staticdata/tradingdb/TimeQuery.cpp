#include "staticdata/tradingdb/TimeQuery.h"

#include "foundation/SystemTime.h"
#include "packages/TimeRecord.h"

namespace
{
// The server time and the receipt stamp of a time record; false when the
// package is none or the stamp is missing.
bool ReadTimes(const CorePackageTypes::CPackage* package, uint64_t& server, uint64_t& received)
{
    const auto* time = dynamic_cast<const CTimeRecord*>(package);
    if (!time)
        return false;
    uint32_t low = 0;
    uint32_t high = 0;
    time->GetServerTime(low, high);
    server = static_cast<uint64_t>(high) << 32 | low;
    received = SystemTimeToUInt64(time->GetReceivedAt());
    return received != 0;
}
}

CTimeQuery::CQueryProxy::CQueryProxy() : m_command(L"GET GMT") {}

void CTimeQuery::CQueryProxy::Run(IStaticDataQuerier& querier)
{
    m_reply = CStaticDataReply();
    querier.Query(m_command, CTimeRecord::Key(), kTimeoutMs, IStaticDataQuerier::EResults::One, m_reply);
}

CTimeQuery::CTimeQuery(IStaticDataQuerier& querier)
{
    CQueryProxy query;
    query.Run(querier);
    ReadReply(query.GetReply());
}

CTimeQuery::CTimeQuery(const CQueryProxy& query) : CTimeQuery(query.GetReply()) {}

CTimeQuery::CTimeQuery(const CStaticDataReply& reply)
{
    ReadReply(reply);
}

void CTimeQuery::ReadReply(const CStaticDataReply& reply)
{
    if (!reply.ExecutedOk() || reply.results.empty())
        return;
    const CorePackageTypes::CPackage* package = reply.results.front().get();
    uint64_t server = 0;
    uint64_t received = 0;
    if (!ReadTimes(package, server, received))
        return;
    m_difference = CSystemTimeSpan(static_cast<int64_t>(server) - static_cast<int64_t>(received));
    m_valid = true;
}

CSystemTimeSpan CTimeQuery::GetDifference() const
{
    if (!m_valid)
        throw XTimeQueryInvalid();
    return m_difference;
}
