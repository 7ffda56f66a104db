#pragma once
// The core module's interest framework: once its registries exist, the
// interest registry over the session collection, the countdown withdraw, the
// delayed action manager and the application's loop; at the interest
// context's point, the process-wide context over them (the trading layer
// adds its link registry to it). The price
// colour attribute of price cells is registered with the grid model so that
// styles holding it read back. The module also holds the program's grid
// object factory with the grid layer's kinds, the trading object properties
// dialog, the group control object's properties dialog and the server
// details object's properties dialog, and installs them while it lives. All
// released with the module.

#include <memory>

#include "app/shell/ModuleExtensions.h"
#include "grid/objects/EditInterestDlg.h"
#include "grid/objects/GridObjectFactory.h"

class CGroupCtrlPropertiesEditor;
class CServerDetailsPropertiesRunner;
class CInterestReg;
struct CInterestContext;

class CInterestModule : public IModuleExtension
{
public:
    CInterestModule();
    ~CInterestModule() override;

    void OnStart(CZentryModule& module, EStartPoint point) override;
    void OnRelease(CZentryModule& module) override;

    // Enters the module extension under the interest framework's subsystem.
    static void Install();
    // The program's grid-object factory: that of the installed module, null
    // before it is installed.
    static CGridObjectFactory* FindProgramObjectFactory();

    CInterestReg* GetInterestReg() const noexcept { return m_registry.get(); }
    // Where the layers above enter the makers of their kinds.
    CGridObjectFactory& GetObjectFactory() noexcept { return m_objects; }

private:
    void Release() noexcept;

    std::unique_ptr<CInterestReg> m_registry;
    std::unique_ptr<CInterestContext> m_context;
    CGridObjectFactory m_objects;
    // The trading object properties dialog of the insert commands and of
    // the prices objects' properties commands.
    CEditInterestDialogs m_editDialogs;
    // The group control object's properties dialog, installed while the
    // module lives.
    std::unique_ptr<CGroupCtrlPropertiesEditor> m_groupCtrlEditor;
    // The server details object's properties dialog, likewise.
    std::unique_ptr<CServerDetailsPropertiesRunner> m_serverDetailsRunner;
};
