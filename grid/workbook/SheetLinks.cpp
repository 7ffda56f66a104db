#include "grid/workbook/SheetLinks.h"

#include "grid/workbook/WizardSettings.h"

namespace
{
ISheetLinkFactory* g_sheetLinkFactory = nullptr;
nsWorkbookWiz::IWizardSettingsFactory* g_wizardSettingsFactory = nullptr;
}

ISheetLinkFactory* SetSheetLinkFactory(ISheetLinkFactory* factory) noexcept
{
    ISheetLinkFactory* before = g_sheetLinkFactory;
    g_sheetLinkFactory = factory;
    return before;
}

ISheetLinkFactory* GetSheetLinkFactory() noexcept { return g_sheetLinkFactory; }

namespace nsWorkbookWiz
{
IWizardSettingsFactory* SetWizardSettingsFactory(IWizardSettingsFactory* factory) noexcept
{
    IWizardSettingsFactory* before = g_wizardSettingsFactory;
    g_wizardSettingsFactory = factory;
    return before;
}

IWizardSettingsFactory* GetWizardSettingsFactory() noexcept { return g_wizardSettingsFactory; }
}
