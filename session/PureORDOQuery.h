#pragma once
// A query of one package and one handshake: the package is sent on the
// connection, any reply goes to the reply handler (none accepted by
// default), and the completion package that ends it is kept. A completion
// that is no handshake, or a time-out, closes the connection.

#include "packages/Package.h"
#include "packages/PackageKey.h"
#include "session/ClientConnectionFunctor.h"

#include <cstdint>
#include <optional>
#include <string>

class CPackageHandler;

namespace platform
{
class IWaitHandle;
}
namespace TransportPackages
{
class CHandShakePackage;
}

class CPureORDOQuery : public CClientConnectionFunctor
{
public:
    explicit CPureORDOQuery(uint32_t timeoutMs) : m_timeout(timeoutMs) {}

    // The package to send; not owned, set before the run.
    void SetPackage(CorePackageTypes::CPackage* package) noexcept { m_package = package; }
    CorePackageTypes::CPackage* GetPackage() const noexcept { return m_package; }
    uint32_t GetTimeout() const noexcept { return m_timeout; }

    // The handshake the last run received, when one was.
    const TransportPackages::CHandShakePackage* GetHandshake() const noexcept;
    // A handshake came and its id is 3 ("executed ok").
    bool Succeeded() const noexcept;
    // Why the last run failed when it closed the connection ("Client timeout
    // during query.", "Unexpected package type received from server", ...);
    // empty after a run that did not.
    const std::wstring& GetErrorText() const noexcept { return m_errorText; }

    // Whether a reply is of the kind a query waits for (any kind when none
    // is given).
    static bool IsOfKind(const CorePackageTypes::CPackage& reply,
                         const std::optional<CorePackageTypes::PackageKey>& kind) noexcept
    {
        return !kind || (reply.GetFamily() == kind->family && reply.GetTypeId() == kind->typeId);
    }

    int32_t Execute(CClientConnection& connection, const platform::IWaitHandle* wakeEvent, CPackageHandler& handler);
    // Execute with a handler that accepts no reply.
    int32_t Run(CClientConnection& connection, const platform::CEvent& wakeEvent) override;

protected:
    // Closes the connection with the text, which becomes the error text.
    void Fail(CClientConnection& connection, const std::wstring& text);

    CorePackageTypes::CPackagePtr m_completion;
    std::wstring m_errorText;

private:
    CorePackageTypes::CPackage* m_package = nullptr;
    uint32_t m_timeout;
};
