#include "app/shell/WorkbookServices.h"

#include <atomic>

namespace
{
std::atomic<IWorkbookServices*> g_services{nullptr};
}

IWorkbookServices& GetWorkbookServices()
{
    IWorkbookServices* services = g_services.load();
    if (!services)
        throw std::logic_error("No workbook services are installed.");
    return *services;
}

bool HasWorkbookServices() noexcept { return g_services.load() != nullptr; }

IWorkbookServices* SetWorkbookServices(IWorkbookServices* services) noexcept { return g_services.exchange(services); }
