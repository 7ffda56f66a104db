#include "features/ordermgmt/MassOrderEntryModule.h"

#include "app/shell/ModuleExtensions.h"
#include "app/shell/ZentryInstLocSubscriptions.h"
#include "app/shell/ZentryModule.h"
#include "features/ordermgmt/MassOrderEntryWnd.h"
#include "grid/interests/InstDetailsInterest.h"
#include "grid/interests/InterestContext.h"
#include "settings/ConfigurationFolder.h"
#include "settings/ToolsOptionsManager.h"

void CMassOrderEntryModule::Install()
{
    GetModuleParts().reopenWindow[CMassOrderEntryWnd::kPersistName] = [](CZentryModule& module, const std::wstring&) {
        CInterestContext* context = CInterestContext::GetProcessWide();
        IPriceEntryTools* tools = GetDirectEntryPriceTools();
        if (!context || !tools)
            return;
        OpenMassOrderEntryWindow(
            CMassOrderEntryWnd::CServices{
                *context, CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings(), *tools,
                &module.GetMarshaller(), &module.GetShortcutMapper(), GetConfigurationFolder(), nullptr,
                [] { return CheckInstrumentDisplayLimit(0); }},
            module.GetMainWindow());
    };
}
