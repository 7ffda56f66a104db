#pragma once
// The core module's extension for live links: once the sockets started it
// makes grid sheets' links over the program's link service and starts the
// service on the session bus, handing executed open commands to the
// document manager; at release it stops the service. A program without a
// session bus runs on without live links (its sheets keep their links).

#include <memory>

#include "app/shell/ModuleExtensions.h"
#include "grid/dde/SheetLinkFactory.h"

class QWidget;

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
    // Whether the program takes a caller's command now: its main window is
    // there and enabled, and no modal dialog is open.
    static bool TakesCommands(const QWidget* mainWindow);

private:
    std::unique_ptr<platform::CDBusLinkBus> m_bus;
    std::unique_ptr<CSheetLinkFactory> m_factory;
};
