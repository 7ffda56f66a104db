#pragma once
// Forms the login packages share: the string encoding their writers choose,
// the measure of a string whatever encoding it ends up in, and the server
// registry details as a sub-section (version 1, the server type as a 32-bit
// value, the server id).

#include <cstdint>
#include <string>

class CBlobField;

namespace LoginRecordForms
{
// The blob's strings in UTF-8, as the current versions of the login records
// store them (a reader takes ANSI only from the oldest versions), whatever
// encoding the blob had.
void UseUtf8(CBlobField& blob);
// The most bytes the text takes as a blob string in any encoding (its count
// and the longest of its ANSI, UTF-8 and UTF-16 forms).
uint64_t MaxStringSize(const std::wstring& text);

// 9 bytes and the id.
uint64_t ServerDetailsSize(const std::wstring& serverId);
bool WriteServerDetails(CBlobField& blob, uint32_t serverType, const std::wstring& serverId);
// Refuses a section that does not read, version 0 and a type above 2; the
// targets change only on success.
bool ReadServerDetails(CBlobField& blob, uint32_t& serverType, std::wstring& serverId);
}
