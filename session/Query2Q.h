#pragma once
// A query whose replies go on to the window thread: each reply is first
// shown to the owner's function (which may reject it), then handed to the
// package store behind the leading package (given up with the first reply),
// like a pushed package. The owner's function sees the handshake last.

#include "foundation/Exception.h"
#include "session/PureORDOQuery.h"

#include <functional>
#include <stdexcept>
#include <string>

class CQuery2Q : public CPureORDOQuery
{
public:
    static constexpr uint32_t kTimeout = 120000;

    // Thrown by the owner's function to reject a package; its message closes
    // the connection and becomes the query's error text.
    class XBadData : public kx::_std_exception<std::runtime_error>
    {
    public:
        explicit XBadData(const std::wstring& message) : kx::_std_exception<std::runtime_error>(message) {}
    };

    using PackageFunction = std::function<void(const CorePackageTypes::CPackage&)>;

    CQuery2Q(PackageFunction ownerFunction, CorePackageTypes::CPackagePtr leadingPackage);

    int32_t Run(CClientConnection& connection, const platform::CEvent& wakeEvent) override;

private:
    class CForwarder;

    PackageFunction m_ownerFunction;
    CorePackageTypes::CPackagePtr m_leadingPackage;
};
