#pragma once
// A named command whose answer is exactly one package of type T, and whose
// replies also take the road of pushed packages to the window thread (behind
// the package to deliver first, when one is given). It runs when made; the
// owner then asks whether it succeeded and for its error text.
//
// The replies are judged on the connection thread:
// - the handshake "executed ok" with no reply accepted: "Server failed to
//   send a result package";
// - a reply not of type T: "Incorrect package type received from server";
// - a second reply of type T: "Too many packages received from server".
// Each fails the query (the connection closes with the text).

#include "session/ClientConnectionMgr.h"
#include "session/Query2Q.h"
#include "session/QueryObject.h"

#include <atomic>
#include <memory>
#include <string>

template <typename T> class CQuerySingle2Q : public CQueryObject
{
public:
    CQuerySingle2Q(CorePackageTypes::CPackagePtr deliverFirst, ClientConnection::IServerQuerier& querier,
                   CSessionLocator connector, const std::wstring& command, int32_t firstInteger = 0)
        : CQueryObject(MakeCommand(command, firstInteger))
    {
        auto query = std::make_unique<CQuery2Q>(
            [this](const CorePackageTypes::CPackage& package) { Check(package); }, std::move(deliverFirst));
        m_query2Q = query.get();
        SetQuery(std::move(query), [&querier, connector](CClientConnectionFunctor& functor) {
            return querier.Query(connector, functor);
        });
    }
    CQuerySingle2Q(const CQuerySingle2Q&) = delete;
    CQuerySingle2Q& operator=(const CQuerySingle2Q&) = delete;

    // Why the query failed; empty when it did not say.
    std::wstring GetErrorText() const { return m_query2Q->GetErrorText(); }
    // The reply packages of type T accepted.
    int GetAcceptedCount() const noexcept { return m_accepted.load(); }

private:
    void Check(const CorePackageTypes::CPackage& package)
    {
        if (package.GetFamily() == CorePackageTypes::PackageFamilyTransport)
        {
            if (package.GetTypeId() == 3 && m_accepted.load() == 0)
                throw CQuery2Q::XBadData(L"Server failed to send a result package");
            return;
        }
        if (!dynamic_cast<const T*>(&package))
            throw CQuery2Q::XBadData(L"Incorrect package type received from server");
        if (++m_accepted > 1)
            throw CQuery2Q::XBadData(L"Too many packages received from server");
    }

    CQuery2Q* m_query2Q = nullptr;
    // Counted on the connection thread, read on the window thread after the
    // query ended.
    std::atomic<int> m_accepted{0};
};
