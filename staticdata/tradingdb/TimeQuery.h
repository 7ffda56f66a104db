#pragma once
// The difference between the server's clock and the local UTC clock, measured
// with "GET GMT": the server's time in its answer minus the local UTC time at
// which the answer was read (so it includes the answer's network delay).

#include "foundation/Exception.h"
#include "foundation/SystemTimeSpan.h"
#include "packages/TSCommand.h"
#include "staticdata/tradingdb/StaticDataQuerier.h"

#include <exception>

class CTimeQuery
{
public:
    // Reading the difference of a query that did not succeed.
    class XTimeQueryInvalid : public kx::_std_exception<std::exception>
    {
    };

    // The "GET GMT" query itself: a named command that demands one time
    // record (3/3) within 120000 ms, and what came of it.
    class CQueryProxy
    {
    public:
        static constexpr uint32_t kTimeoutMs = 120000;

        CQueryProxy();
        void Run(IStaticDataQuerier& querier);
        CorePackageTypes::CTSCommand& GetCommand() noexcept { return m_command; }
        CStaticDataReply& GetReply() noexcept { return m_reply; }
        const CStaticDataReply& GetReply() const noexcept { return m_reply; }

    private:
        CorePackageTypes::CTSCommand m_command;
        CStaticDataReply m_reply;
    };

    // Runs the query and reads its answer.
    explicit CTimeQuery(IStaticDataQuerier& querier);
    // Reads the answer of a query the caller ran itself.
    explicit CTimeQuery(const CQueryProxy& query);
    explicit CTimeQuery(const CStaticDataReply& reply);

    bool IsValid() const noexcept { return m_valid; }
    // Throws XTimeQueryInvalid when the query did not succeed.
    CSystemTimeSpan GetDifference() const;

private:
    void ReadReply(const CStaticDataReply& reply);

    bool m_valid = false;
    CSystemTimeSpan m_difference;
};
