#pragma once
// The questions several deal windows ask of a deal record: when its voice
// confirmation period ends and whether it has ended by the server's clock,
// whether an instrument's deals must be voice-confirmed, which confirmation
// state a deal entered or edited by the user receives, and how the force-deal
// and override-credit choices of a manual deal become deal flags.
// Window thread only; every check answers false on missing data (no
// property record, no timeout, unset time, invalid locator).

#include <cstdint>

class CClientTradingDB;
class CDealRecord;
class CInstCollection;
class CInstLocator;
class CInstrumentPropertiesTree;
class CSystemTime;

// The deadline of a deal that awaits an answer, from the properties of its
// instrument in the session's own tree; false, out unchanged, when it has
// none.
bool GetConfirmationDeadline(const CDealRecord& deal, const CClientTradingDB& database, CSystemTime& out);
// Marked expired (0x2), or past its deadline by the server's current time.
bool IsConfirmationExpired(const CDealRecord& deal, const CClientTradingDB& database);
// The locator passes every check of the collection at the time and its
// property flags ask for voice confirmation ("CONFIRM_VOICEDEALS").
bool NeedsVoiceConfirmation(const CInstCollection& collection, const CInstLocator& locator, const CSystemTime& time,
                            const CInstrumentPropertiesTree& properties);
// The confirmation state of a deal the user is about to send: 0 when the
// deal needs no voice confirmation; for an insert, or an update that changed
// a deal awaiting confirmation, the parties other than the own trader are
// the ones whose answer is pending.
void SetEnteredDealConfirmState(CDealRecord& deal, const CDealRecord& unedited, int32_t ownTraderId,
                                const CClientTradingDB& database);
// The leg flags of a manual deal (0x1 force deal, 0x40 override credit) set
// or clear the deal flags they stand for.
void ApplyManualDealFlags(uint32_t manualFlags, CDealRecord& deal);
// Every member the server keeps of the two records is equal (the client's
// own extension members, such as the arrival time, are not compared).
bool AreIdenticalDeals(const CDealRecord& a, const CDealRecord& b);
