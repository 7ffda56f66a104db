#pragma once
// The core module's instrument sources: once its registries exist, the
// process-wide rolling engine over the session collection and the
// timed-callback manager, the process-wide instrument source registry and
// its standard source, and the maker of workbook documents' sources; all
// released with the module. Installing it also
// offers the instrument trees, the sourced grid objects' subscribers and the
// workbook filter manager's dialog to the layers below.

#include "app/shell/ModuleExtensions.h"

#include <memory>

class CInstrumentSourceRegistry;
class CStandardInstrumentSource;
class CWorkbookSourceMaker;

class CInstrumentSourcesModule : public IModuleExtension
{
public:
    CInstrumentSourcesModule();
    ~CInstrumentSourcesModule() override;

    void OnStart(CZentryModule& module, EStartPoint point) override;
    void OnRelease(CZentryModule& module) override;

    // Enters the module extension under the instrument sources' subsystem.
    static void Install();

private:
    void Release() noexcept;

    std::unique_ptr<CInstrumentSourceRegistry> m_registry;
    std::unique_ptr<CStandardInstrumentSource> m_standardSource;
    std::unique_ptr<CWorkbookSourceMaker> m_workbookSources;
};
