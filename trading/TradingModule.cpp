#include "trading/TradingModule.h"

#include "app/shell/ZentryModule.h"
#include "prices/summaries/SummaryInfo.h"
#include "session/ClientCore.h"
#include "settings/ToolsOptionsManager.h"
#include "trading/marketevents/ManageMarketEventsDlg.h"
#include "trading/deals/InstrumentDealCache.h"
#include "trading/deals/SessionDealCache.h"
#include "trading/priceentry/AttributesDefaults.h"
#include "trading/priceentry/DefaultsData.h"

namespace
{
constexpr int kDealsSubsystem = 25;
}

std::unique_ptr<Zentry::ServerConnection::ISessionDealCache> CTradingSessionParts::MakeDealCache(int32_t side)
{
    return std::make_unique<CSessionDealCache>(side == 1 ? CSessionDealCache::DeletedDeals
                                                         : CSessionDealCache::CurrentDeals);
}

std::unique_ptr<Zentry::ServerConnection::IInstrumentSummary> CTradingSessionParts::MakeInstrumentSummary()
{
    return std::make_unique<CSummaryInfo>();
}

std::unique_ptr<Zentry::ServerConnection::ISessionInstrumentDealCache>
CTradingSessionParts::MakeInstrumentDealCache(int32_t size)
{
    return std::make_unique<CInstrumentDealCache>(size);
}

CTradingSessionParts& CTradingModule::GetSessionParts()
{
    static CTradingSessionParts parts;
    return parts;
}

void CTradingModule::OnRelease(CZentryModule&)
{
    CDefaultsData::ResetInstance();
    CAttributesDefaults::ResetInstance();
}

void CTradingModule::Install()
{
    RegisterModuleExtension(kDealsSubsystem, std::make_unique<CTradingModule>());
    CModuleParts& parts = GetModuleParts();
    parts.sessionUpperParts = &GetSessionParts();
    InstallMarketEventsWindow(parts);
}

void CTradingModule::InstallMarketEventsWindow(CModuleParts& parts)
{
    parts.marketEvents.create = [](CZentryModule& module) -> CManageMarketEventsDlg* {
        CClientCore* core = module.GetClientCore();
        if (!core)
            return nullptr;
        const bool multiAccounts =
            CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetMultiAccounts();
        auto window = std::make_unique<CManageMarketEventsDlg>(module.GetMainWindow(), &module.GetMarshaller(),
                                                               core->GetSessionCollection(), multiAccounts,
                                                               GetModuleParts().instrumentTrees);
        return window->Create(module.GetMainWindow()) ? window.release() : nullptr;
    };
    parts.marketEvents.activate = [](CManageMarketEventsDlg& window) { window.ShowWindow(); };
    parts.marketEvents.destroy = [](CManageMarketEventsDlg* window) {
        if (window)
            window->DestroyWindow();
        delete window;
    };
}
