#pragma once
// How the trading database runs the named queries that load a session's
// static data: a request goes to the session's connector, the query gathers
// the reply packages of the expected kind (the first one, or every one) and
// ends with the server's handshake. The session layer's connection manager
// answers it for one connector.

#include "packages/Package.h"
#include "packages/PackageKey.h"
#include "session/VersionTriple.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CorePackageTypes
{
class CTSCommand;
}

// What came of one query.
struct CStaticDataReply
{
    // The handshake id of "executed ok".
    static constexpr uint8_t kExecutedOk = 3;

    // The query was issued and ran to its end.
    bool ran = false;
    // The handshake that ended the query, when one came.
    bool hasHandshake = false;
    uint8_t handshakeId = 0;
    std::wstring handshakeText;
    // The reply packages of the expected kind in arrival order: at most one
    // for a query that demands one result.
    std::vector<CorePackageTypes::CPackagePtr> results;
    // Why the query failed, when it did ("Client timeout during query.", the
    // handshake's text, "The server did not send a result in response to a
    // query that demands one.", ...).
    std::wstring failure;

    // Ran and was answered "executed ok".
    bool ExecutedOk() const noexcept { return ran && hasHandshake && handshakeId == kExecutedOk; }
};

class IStaticDataQuerier
{
public:
    // One result, or every result of the kind.
    enum class EResults
    {
        One,
        Many,
    };

    // Sends the request and waits up to the time-out for the replies; the
    // reply says what came. A query of one result that executed ok without
    // one is a failure with the text "The server did not send a result in
    // response to a query that demands one.".
    virtual void Query(CorePackageTypes::CPackage& request, CorePackageTypes::PackageKey resultKind,
                       uint32_t timeoutMs, EResults results, CStaticDataReply& reply) = 0;

    // The server's version from the login response of the connector's
    // current connection; false when there is none. Throws
    // ClientConnection::XBadConnector for a connector the connection manager
    // does not know.
    virtual bool GetLoginServerVersion(CVersionTriple& version) = 0;

    // True with the one result of the kind; false, with the failure's text
    // (a refusing handshake's text, a time-out, no result), otherwise.
    bool QuerySingle(CorePackageTypes::CTSCommand& command, CorePackageTypes::PackageKey resultKind,
                     uint32_t timeoutMs, CorePackageTypes::CPackagePtr& result, std::wstring& failure);

protected:
    ~IStaticDataQuerier() = default;
};
