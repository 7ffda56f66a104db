#pragma once
// The chat session registry as the package dispatch sees it: packages of
// chat connections (owner word bit 30 set) go to it instead of the session
// collection. It finds the chat session by connector id.

#include "packages/Package.h"

namespace nsChat
{
class IChatCollection
{
public:
    virtual ~IChatCollection() = default;
    // A package a chat connection received; true when a chat session handled
    // it.
    virtual bool HandlePackage(const CorePackageTypes::CPackage& package) = 0;
    // A client-made package (family 6) of a chat connection; only connection
    // progress is taken.
    virtual bool HandleConnectionProgress(const CorePackageTypes::CPackage& package) = 0;
};
}
