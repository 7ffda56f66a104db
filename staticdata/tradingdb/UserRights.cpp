#include "staticdata/tradingdb/UserRights.h"

const wchar_t* GetUserRightName(int32_t right) noexcept
{
    switch (right)
    {
    case UserRightAppIdDoesNotMatter: return L"AppID Does Not Matter";
    case UserRightDealEditing: return L"Deal Editing";
    case UserRightZentry: return L"Zentry";
    case UserRightReadOnlyApi: return L"Read Only API";
    case 5: return L"Administration";
    case 6: return L"Static Data Editing";
    case 10: return L"Server Control";
    case 11: return L"User Administration";
    case 12: return L"Market Administration";
    case UserRightStress: return L"Stress";
    case UserRightProgramTrading: return L"Program Trading/3rd Party Frontend";
    case 15: return L"Reporting";
    case UserRightClearingServer: return L"Clearing Server";
    case 17: return L"Monitoring";
    case UserRightEnterManualDeals: return L"Enter Manual Deals";
    case UserRightViewDealRelationships: return L"View Deal Relationships";
    case UserRightDesignMode: return L"Zentry Design Mode";
    case UserRightDisableDoubleConfirm: return L"Disable Double Confirm";
    case UserRightDisableUserDefaults: return L"Disable User Defaults";
    case UserRightTradingAccounts: return L"Trading Accounts";
    case UserRightApiNativeImpliedPrices: return L"API Native Implied Prices";
    case UserRightDistributionServer: return L"Distribution Server";
    case 28: return L"Gateway Service";
    case UserRightInsertImpliedPrices: return L"Insert Implied Prices";
    case UserRightFixAccess: return L"FIX Access";
    case UserRightInsertExternalReferencePrices: return L"Insert External Reference Prices";
    case UserRightIgnoreMinimumQuantity: return L"Ignore Minimum Qty (Manual Deals)";
    case UserRightMarketEventsRead: return L"Market Events (read)";
    case UserRightMarketEventsReadWrite: return L"Market Events (read/write)";
    case 35: return L"Archive Service";
    case 36: return L"Audit Service";
    case UserRightUnlimitedInstrumentSubscriptions: return L"Unlimited Instrument Subscriptions";
    case UserRightTradeReporting: return L"Trade Reporting";
    case UserRightRmdsServer: return L"RMDS Server";
    case UserRightExerciseInstruments: return L"Exercise Instruments";
    case UserRightUpdateInstrumentAttributes: return L"Update Instrument Attributes";
    case UserRightJoinTheTrade: return L"Join The Trade";
    case UserRightOverrideDealSession: return L"Override Deal Session";
    default: return L"";
    }
}
