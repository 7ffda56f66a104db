#pragma once
// The program's one registry of macro step kinds: made with the core
// module's extension for macros, filled at the module's start (expand grid,
// HTML pop-up with the application's launcher, shell execute, expand all)
// and emptied when the module releases its services. New workbooks' macro
// managers read through it.

#include <memory>

#include "app/shell/ModuleExtensions.h"
#include "features/macros/ActionTypeRegistry.h"

class CMacrosModule : public IModuleExtension
{
public:
    void OnStart(CZentryModule& module, EStartPoint point) override;
    void OnRelease(CZentryModule& module) override;

    // The registry of the installed extension; null when none is installed.
    static ZqMacro::CActionTypeRegistry* GetRegistry();
    // Enters the extension under the macros' subsystem.
    static void Install();

private:
    ZqMacro::CActionTypeRegistry m_registry;
};
