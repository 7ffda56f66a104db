#include "staticdata/TimeQuery.h"

#include "foundation/SystemTime.h"
#include "packages/TimeRecord.h"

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

CTimeQuery::CTimeQuery(const CQueryProxy& query)
{
    ReadReply(query.GetReply());
}

void CTimeQuery::ReadReply(const CStaticDataReply& reply)
{
    if (!reply.ExecutedOk() || reply.results.empty())
        return;
    const auto* time = dynamic_cast<const CTimeRecord*>(reply.results.front().get());
    if (!time)
        return;
    uint32_t low = 0;
    uint32_t high = 0;
    time->GetServerTime(low, high);
    const uint64_t server = static_cast<uint64_t>(high) << 32 | low;
    const uint64_t received = SystemTimeToUInt64(time->GetReceivedAt());
    if (received == 0)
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
