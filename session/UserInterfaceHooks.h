#pragma once
// What the session layer asks of the user interface: the windows live above
// this layer, so the application implements these hooks and hands them down.
// Window thread only.

namespace Zentry
{
class IUserInterfaceHooks
{
public:
    virtual ~IUserInterfaceHooks() = default;

    // Rebuilds the accounts window's list and selects the account selected
    // before again; nothing while that window does not exist.
    virtual void RefreshAccountsList() = 0;
};
}
