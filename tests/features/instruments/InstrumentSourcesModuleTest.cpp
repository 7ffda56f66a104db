// The instrument sources as the core module makes them: the rolling engine
// and the process-wide registry with its standard source exist from the
// module's start and are gone after its stop, and so is the maker of the
// workbook documents' sources. Installing it offers the filter manager and
// the group objects' instrument locator.

#include "app/shell/ModuleExtensions.h"
#include "app/shell/ZentryModule.h"
#include "features/instruments/GroupInterestInstLocator.h"
#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/InstrumentSourcesModule.h"
#include "features/instruments/PriceMenuHandler.h"
#include "features/instruments/StandardInstrumentSource.h"
#include "grid/interests/FilterMan.h"
#include "grid/interests/InterestContext.h"
#include "grid/objects/GroupSettingsTreePane.h"
#include "grid/objects/InstSelectionPane.h"
#include "grid/workbook/WorkbookSheets.h"
#include "staticdata/actions/RollingEngine.h"

#include "tests/support/FakeRegistry.h"
#include "tests/support/AnsweringPrompter.h"
#include "settings/ConfigurationFolder.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class SourcesTestModule : public CZentryModule
{
public:
    explicit SourcesTestModule(const std::wstring& folder)
        : CZentryModule(L"Software\\Tests\\Zentry8", folder, L"")
    {
    }
    CZentryDocManager* GetDocManager() override { return nullptr; }
    const CZentryDocManager* GetDocManager() const override { return nullptr; }
    QWidget* GetMainWindow() const override { return nullptr; }
};
} // namespace

TEST(InstrumentSourcesModule, LiveFromTheModulesStartToItsStop)
{
    testsupport::CGuiApplication gui;
    testsupport::FakeRegistry registry;
    testsupport::AnsweringPrompter prompter;
    testsupport::TempDir folder;
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    std::filesystem::create_directories(folder.Path() / "config");
    // The module's tools options, in its folder, ended before the folder goes.
    const testsupport::CScopedToolsOptions options((folder.Path() / "config").wstring() + L"/");
    CInstrumentSourcesModule::Install();
    EXPECT_NE(GetModuleParts().instrumentTrees, nullptr);
    EXPECT_TRUE(HasFilterManagerDialogRunner());
    {
        // Without the interest context there are no sessions to show: the
        // object keeps its filter.
        ASSERT_EQ(CInterestContext::GetProcessWide(), nullptr);
        FilterMan filters(false);
        EXPECT_EQ(RunFilterManagerDialog(filters, 9, 3, nullptr), 3);
    }
    // The group objects pick their instruments here.
    EXPECT_NE(dynamic_cast<CGroupInterestInstLocator*>(
                  MakeGroupInstLocator(nullptr, -1, nullptr, 0, CInstLocator(10, 0, 0, 0, 0), {}).get()),
              nullptr);
    // The group objects' settings dialog gets its tree from here.
    EXPECT_TRUE(HasGroupSettingsTreePaneMaker());
    // The trading objects' price cells get their handler from here.
    EXPECT_NE(dynamic_cast<CPriceMenuHandler*>(MakePriceMenuHandler(nullptr, 7, false, false).get()), nullptr);
    {
        SourcesTestModule module((folder.Path() / "config").wstring() + L"/");
        EXPECT_EQ(CInstrumentSourceRegistry::GetProcessWide(), nullptr);
        ASSERT_TRUE(module.Start(nullptr, nullptr));

        CInstrumentSourceRegistry* sources = CInstrumentSourceRegistry::GetProcessWide();
        ASSERT_NE(sources, nullptr);
        EXPECT_NE(sources->FindSource(CStandardInstrumentSource::kSourceId), nullptr);
        EXPECT_NE(CRollingEngine::GetInstance(), nullptr);
        // Workbook documents make their own registries meanwhile.
        ASSERT_NE(GetWorkbookSourceMaker(), nullptr);
        EXPECT_NE(GetWorkbookSourceMaker()->CreateRegistry().get(), nullptr);

        module.Stop();
        EXPECT_EQ(CInstrumentSourceRegistry::GetProcessWide(), nullptr);
        EXPECT_EQ(GetWorkbookSourceMaker(), nullptr);
        EXPECT_EQ(CRollingEngine::GetInstance(), nullptr);
    }
    GetModuleExtensions().clear();
    SetConfigurationFolderOverride(L"");
}
