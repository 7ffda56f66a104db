#include "staticdata/tradingdb/StaticDataQuerier.h"

#include "packages/TSCommand.h"

bool IStaticDataQuerier::QuerySingle(CorePackageTypes::CTSCommand& command, CorePackageTypes::PackageKey resultKind,
                                     uint32_t timeoutMs, CorePackageTypes::CPackagePtr& result,
                                     std::wstring& failure)
{
    CStaticDataReply reply;
    Query(command, resultKind, timeoutMs, EResults::One, reply);
    if (reply.ExecutedOk() && !reply.results.empty() && reply.results.front())
    {
        result = std::move(reply.results.front());
        return true;
    }
    failure = std::move(reply.failure);
    return false;
}
