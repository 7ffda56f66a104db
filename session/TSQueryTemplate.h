#pragma once
// A query that collects any number of result packages of type T, in arrival
// order, into a container: a list of the packages, or any container that
// says how it takes one (CQueryResultSink). Any reply of another type is
// refused, which closes the connection with "Unexpected package type
// received from server", and so is a reply past what a query may keep
// (CReplyAllowance). No result at all is a valid answer.
//
// Made and read on the window thread, run on the connection thread while
// the window thread waits.

#include "packages/PackageKey.h"
#include "platform/network/SocketEvents.h"
#include "session/PackageHandler.h"
#include "session/PureORDOQuery.h"
#include "session/ReplyAllowance.h"

#include <boost/intrusive_ptr.hpp>

#include <list>
#include <optional>

// How a container takes one result: the default appends the package.
template <typename T, typename Container> struct CQueryResultSink
{
    static bool Add(Container& container, boost::intrusive_ptr<T> result)
    {
        container.push_back(std::move(result));
        return true;
    }
};

template <typename T, typename Container = std::list<boost::intrusive_ptr<T>>>
class CTSQueryTemplate : public CPureORDOQuery
{
public:
    class CExpectMany : public CPackageHandler
    {
    public:
        explicit CExpectMany(CTSQueryTemplate& query) noexcept : m_query(query) {}

        bool HandlePackage(CorePackageTypes::CPackagePtr package) override
        {
            if (!package)
                return false;
            T* typed = dynamic_cast<T*>(package.get());
            if (!typed || !IsOfKind(*package, m_query.m_kind) || !m_query.m_allowance.Take(*typed))
                return false;
            return CQueryResultSink<T, Container>::Add(m_query.m_results, boost::intrusive_ptr<T>(typed));
        }
        bool HandleUnknownPackage(CSessionLocator) override { return false; }

    private:
        CTSQueryTemplate& m_query;
    };

    explicit CTSQueryTemplate(uint32_t timeoutMs, std::optional<CorePackageTypes::PackageKey> kind = std::nullopt)
        : CPureORDOQuery(timeoutMs), m_kind(kind)
    {
    }

    int32_t Run(CClientConnection& connection, const platform::CEvent& wakeEvent) override
    {
        m_results = Container();
        m_allowance.Reset();
        CExpectMany handler(*this);
        return Execute(connection, &wakeEvent, handler);
    }

    Container& GetResults() noexcept { return m_results; }
    const Container& GetResults() const noexcept { return m_results; }

private:
    std::optional<CorePackageTypes::PackageKey> m_kind;
    Container m_results;
    CReplyAllowance m_allowance;
};
