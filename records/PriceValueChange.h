#pragma once
// Whether an update leaves a price looking the same in the trading grids:
// the two versions are equal in every compared field (presence and
// bookkeeping included) but the control flags,
// their control flags differ at most in bits 0x2 and 0x10, the new version
// lacks permitted-action bit 0x10, and the new version's system rank is set
// and equal to the old one's.

class CZQRecord;

bool IsPriceValueChange(const CZQRecord& oldRecord, const CZQRecord& newRecord);
