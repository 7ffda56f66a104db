#include "settings/WorkspaceServices.h"

namespace
{
IWorkspaceServices* g_services = nullptr;
}

IWorkspaceServices* GetWorkspaceServices() noexcept
{
    return g_services;
}

IWorkspaceServices* SetWorkspaceServices(IWorkspaceServices* services) noexcept
{
    IWorkspaceServices* previous = g_services;
    g_services = services;
    return previous;
}
