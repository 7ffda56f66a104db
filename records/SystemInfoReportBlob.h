#pragma once
// The blob form of the system information report, as the login request
// carries it: one section holding the version byte 1, the count of texts
// (13) as a 32-bit word, then the texts in index order, each as a blob
// string. Its size is 9 bytes plus the strings (61 bytes for empty texts in
// a UTF-16 blob).

#include <cstdint>

class CBlobField;
class CSystemInfoReport;

// Bytes the report takes in the blob (strings measured in its encoding).
uint32_t GetBlobSize(const CSystemInfoReport& report, const CBlobField& blob);
// False when the blob has no room.
bool WriteBlob(CBlobField& blob, const CSystemInfoReport& report);
// False when the section cannot be read, its version byte is 0, or a string
// fails; the texts read before the failure stay. A stored count above 13
// reads the first 13 texts and skips the rest of the section; texts beyond a
// smaller count keep their values.
bool ReadBlob(CBlobField& blob, CSystemInfoReport& report);
