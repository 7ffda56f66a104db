#pragma once
// A query that demands exactly one result package of type T: the first reply
// of that type is kept, any other reply (a second one included) is refused,
// which closes the connection with "Unexpected package type received from
// server". A server that answers "executed ok" without a result fails the
// query as well. The result is the caller's to take once the query ran.
//
// Made and read on the window thread, run on the connection thread while
// the window thread waits.

#include "packages/PackageKey.h"
#include "platform/network/SocketEvents.h"
#include "session/PackageHandler.h"
#include "session/PureORDOQuery.h"

#include <boost/intrusive_ptr.hpp>

#include <optional>

template <typename T> class CSingleQueryTemplate : public CPureORDOQuery
{
public:
    using ResultPtr = boost::intrusive_ptr<T>;

    static constexpr const wchar_t* kNoResultText =
        L"The server did not send a result in response to a query that demands one.";

    // Accepts the first reply of type T (and, when a kind is given, of that
    // family and type id); refuses everything else.
    class CExpectOne : public CPackageHandler
    {
    public:
        explicit CExpectOne(CSingleQueryTemplate& query) noexcept : m_query(query) {}

        bool HandlePackage(CorePackageTypes::CPackagePtr package) override
        {
            if (m_query.m_result || !package)
                return false;
            T* typed = dynamic_cast<T*>(package.get());
            if (!typed || !IsOfKind(*package, m_query.m_kind))
                return false;
            m_query.m_result = ResultPtr(typed);
            return true;
        }
        bool HandleUnknownPackage(CSessionLocator) override { return false; }

    private:
        CSingleQueryTemplate& m_query;
    };

    explicit CSingleQueryTemplate(uint32_t timeoutMs,
                                  std::optional<CorePackageTypes::PackageKey> kind = std::nullopt) noexcept
        : CPureORDOQuery(timeoutMs), m_kind(kind)
    {
    }

    int32_t Run(CClientConnection& connection, const platform::CEvent& wakeEvent) override
    {
        m_result.reset();
        CExpectOne handler(*this);
        const int32_t result = Execute(connection, &wakeEvent, handler);
        if (result == 0 && !m_result && Succeeded())
        {
            Fail(connection, kNoResultText);
            return 4;
        }
        return result;
    }

    // The result, or null.
    T* GetResult() const noexcept { return m_result.get(); }
    // Hands the result to the caller; the query keeps none.
    ResultPtr TakeResult() noexcept { return std::move(m_result); }

private:
    std::optional<CorePackageTypes::PackageKey> m_kind;
    ResultPtr m_result;
};
