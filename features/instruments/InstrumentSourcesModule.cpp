#include "features/instruments/InstrumentSourcesModule.h"
#include "features/instruments/OrderBookInstSelectDlg.h"

#include "app/shell/ZentryModule.h"
#include "features/instruments/FilterMgrDlg.h"
#include "features/instruments/GroupInterestInstLocator.h"
#include "features/instruments/GroupSettingsTree.h"
#include "features/instruments/GroupSummaryCalculator.h"
#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/InstrumentTreeServices.h"
#include "features/instruments/InstSelectDlg.h"
#include "features/instruments/InstSelectionPanes.h"
#include "features/instruments/InterestSubscriberMaker.h"
#include "features/instruments/PriceMenuHandler.h"
#include "features/instruments/RollingChooserPane.h"
#include "features/instruments/StandardInstrumentSource.h"
#include "features/instruments/TradingPriceCellWindows.h"
#include "features/instruments/WorkbookSourceMaker.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/OrdoKitSessions.h"
#include "grid/objects/InstSelectionPane.h"
#include "session/ClientCore.h"
#include "staticdata/actions/RollingEngine.h"

namespace
{
constexpr int kInstrumentSourcesSubsystem = 31;
}

CInstrumentSourcesModule::CInstrumentSourcesModule() = default;

CInstrumentSourcesModule::~CInstrumentSourcesModule()
{
    Release();
}

void CInstrumentSourcesModule::OnStart(CZentryModule& module, EStartPoint point)
{
    if (point != RegistriesCreated || module.GetClientCore() == nullptr)
        return;
    auto& sessions = module.GetClientCore()->GetSessionCollection();
    CRollingEngine::Create(sessions, *module.GetDelayedActionMgr());
    // A start without a release before it makes both anew: the registry
    // keeps its sources by pointer and would otherwise keep the source
    // that the new one replaces.
    Release();
    m_registry = std::make_unique<CInstrumentSourceRegistry>(sessions);
    m_standardSource = std::make_unique<CStandardInstrumentSource>(sessions);
    m_registry->RegisterSource(*m_standardSource);
    CInstrumentSourceRegistry::SetProcessWide(m_registry.get());
    // Each workbook document makes its own registry and sources.
    m_workbookSources = std::make_unique<CWorkbookSourceMaker>(sessions);
    SetWorkbookSourceMaker(m_workbookSources.get());
}

void CInstrumentSourcesModule::Release() noexcept
{
    if (GetWorkbookSourceMaker() == m_workbookSources.get())
        SetWorkbookSourceMaker(nullptr);
    m_workbookSources.reset();
    if (m_registry)
        m_registry->StopSources();
    if (CInstrumentSourceRegistry::GetProcessWide() == m_registry.get())
        CInstrumentSourceRegistry::SetProcessWide(nullptr);
    m_registry.reset();
    m_standardSource.reset();
}

void CInstrumentSourcesModule::OnRelease(CZentryModule&)
{
    Release();
    CRollingEngine::Destroy();
}

void CInstrumentSourcesModule::Install()
{
    // The order book windows' selection pane.
    InstallOrderBookPane();
    RegisterModuleExtension(kInstrumentSourcesSubsystem, std::make_unique<CInstrumentSourcesModule>());
    // The instrument trees of instrument selection serve the layers below.
    static CInstrumentTreeServices trees;
    GetModuleParts().instrumentTrees = &trees;
    // Sourced grid objects take their instruments from the sources.
    static CInterestSubscriberMaker subscribers;
    SetInterestSubscriberMaker(&subscribers);
    // The trading object properties dialog chooses instruments from them.
    static CInstSelectionPanes panes;
    SetInstSelectionPaneMaker(&panes);
    // Instrument group objects sum their instruments on their totals line.
    SetGroupTotalsRowMaker(&CGroupSummaryCalculator::Make);
    // The group object's settings manage the workbook's filters here.
    SetFilterManagerDialogRunner([](FilterMan& filters, int32_t account, int32_t current, QWidget* parent) {
        const CInterestContext* context = CInterestContext::GetProcessWide();
        if (!context || !context->Sessions)
            return current;
        const COrdoKitSessions sessions(*context->Sessions);
        return CFilterMgrDlg::Run(filters, account, current, sessions, parent);
    });
    // The trading objects' price cells carry out their commands here.
    static CPriceMenuHandlerMaker priceMenus;
    SetPriceMenuHandlerMaker(&priceMenus);
    // ... and open the other subsystems' windows the program has.
    static CTradingPriceCellWindows cellWindows;
    SetPriceCellWindows(&cellWindows);
    // The group objects' edit dialogs choose an account's group in the
    // instrument tree.
    InstSelectionPaneMaker groupPanes = [](Zentry::ServerConnection::COrdoCollection* sessions,
                                           const IInstSelectionPane::COptions& options,
                                           IInstSelectionPane::IListener& listener) {
        auto pane = std::make_unique<CInstSelectDlg>(sessions, options.mode == 1, options.accountFilter,
                                                     options.templateId, options.flags);
        pane->SetListener(&listener);
        return std::unique_ptr<IInstSelectionPane>(std::move(pane));
    };
    SetInstSelectionPaneMaker(std::move(groupPanes));
    // The standard source's editor and the list editor choose instruments
    // with their periods and rolling here.
    SetRollingChooserMaker(&CRollingChooserPane::Make);
    // The group objects' commands pick the instrument they are for here.
    SetGroupInstLocatorMaker(&CGroupInterestInstLocator::Make);
    // ... and the settings dialog ticks the group's instruments in its tree.
    SetGroupSettingsTreePaneMaker(&CGroupSettingsTree::Make);
}
