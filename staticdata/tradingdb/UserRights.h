#pragma once
// User rights: permissions of the logged-on user that no instrument, company
// or user carries (entering manual deals, editing deals, trading accounts,
// skipping confirmations, ...). A right is numbered and held at a level, 1
// read or 2 read and write; the two levels of one right are independent. The
// permissions manager keeps each as a mask entry of kind 6 under its key, and
// the right is held when bit 0x80 of that entry is set.

#include <cstdint>

enum EUserRight : int32_t
{
    UserRightAppIdDoesNotMatter = 1,
    UserRightDealEditing = 2,
    UserRightZentry = 3,
    UserRightReadOnlyApi = 4,
    UserRightStress = 13,
    UserRightProgramTrading = 14,
    UserRightClearingServer = 16,
    UserRightEnterManualDeals = 19,
    UserRightViewDealRelationships = 20,
    UserRightDesignMode = 21,
    UserRightDisableDoubleConfirm = 22,
    UserRightDisableUserDefaults = 23,
    UserRightTradingAccounts = 24,
    UserRightApiNativeImpliedPrices = 26,
    UserRightDistributionServer = 27,
    UserRightInsertImpliedPrices = 29,
    UserRightFixAccess = 30,
    UserRightInsertExternalReferencePrices = 31,
    UserRightIgnoreMinimumQuantity = 32,
    UserRightMarketEventsRead = 33,
    UserRightMarketEventsReadWrite = 34,
    UserRightUnlimitedInstrumentSubscriptions = 38,
    UserRightTradeReporting = 41,
    UserRightRmdsServer = 42,
    UserRightExerciseInstruments = 43,
    UserRightUpdateInstrumentAttributes = 44,
    UserRightJoinTheTrade = 45,
    UserRightOverrideDealSession = 51,
};

enum EUserRightLevel : int32_t
{
    UserRightLevelRead = 1,
    UserRightLevelReadWrite = 2,
};

// The key of a right at a level: right number x 10000 + level.
constexpr int32_t UserRightKey(int32_t right, int32_t level) noexcept
{
    return right * 10000 + level;
}

// The display name of a right; the empty text for a number without one.
const wchar_t* GetUserRightName(int32_t right) noexcept;
