#pragma once
// When a deal's voice confirmation period ends: the deal's last update time
// plus the instrument's deal-confirmation timeout, while the deal waits for
// an answer from either party.

class CDealRecord;
class CSystemTime;
namespace InstrumentProperties
{
class CRecord;
}

// True with the deadline in out when the deal awaits the initiator (0x10) or
// the aggressor (0x100), the property record has its timeout enabled and
// the deal's last update time is set; otherwise false and out unchanged.
bool GetConfirmationDeadline(const CDealRecord& deal, const InstrumentProperties::CRecord& properties,
                             CSystemTime& out);
// True when the deal's confirmation state counts as expired (0x2), or when it
// has a deadline and the time is later than it.
bool HasVoiceConfirmationTimedOut(const CDealRecord& deal, const InstrumentProperties::CRecord& properties,
                                  const CSystemTime& time);
