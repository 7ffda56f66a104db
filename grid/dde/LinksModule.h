#pragma once
// The core module's extension for live links: once the sockets started it
// starts the program's link service on the session bus, hands executed
// open commands to the document manager and makes grid sheets' links over
// it; at release it stops the service.

#include <memory>

#include "app/shell/ModuleExtensions.h"
#include "grid/dde/SheetLinkFactory.h"

namespace platform
{
class CDBusLinkBus;
}

class CLinksModule : public IModuleExtension
{
public:
    CLinksModule();
    ~CLinksModule() override;

    bool OnSocketsStarted(CZentryModule& module) override;
    void OnRelease(CZentryModule& module) override;

    // Enters the extension under the workbooks' subsystem.
    static void Install();

private:
    std::unique_ptr<platform::CDBusLinkBus> m_bus;
    std::unique_ptr<CSheetLinkFactory> m_factory;
};
