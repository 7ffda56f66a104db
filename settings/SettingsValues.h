#pragma once
// The text forms in which settings objects keep their values in a details
// record: booleans "true" or "false" (only exactly "true" reads as true),
// decimal integers, decimal doubles of up to 17 significant digits. A reader
// changes its target only when the key is present and its text converts.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/windowing/SysColours.h"

class CPersistableDetails;

namespace SettingsValues
{
void WriteBool(CPersistableDetails& details, const std::wstring& key, bool value);
// True when the key is present (the value is then true exactly for "true").
bool ReadBool(const CPersistableDetails& details, const std::wstring& key, bool& value);

void WriteInt(CPersistableDetails& details, const std::wstring& key, int64_t value);
// Unsigned decimal digits only (blanks around them allowed), at most max;
// true when the key is present and its text converts.
bool ReadUnsigned(const CPersistableDetails& details, const std::wstring& key, uint32_t& value,
                  uint32_t max = UINT32_MAX);
bool ParseUnsigned(const std::wstring& text, uint32_t& value, uint32_t max = UINT32_MAX);

void WriteDouble(CPersistableDetails& details, const std::wstring& key, double value);
bool ReadDouble(const CPersistableDetails& details, const std::wstring& key, double& value);
bool ParseDouble(const std::wstring& text, double& value);
std::wstring FormatDouble(double value);

// An optional colour as colour text: written only when set; read (and set)
// only when its text is a colour.
void WriteColour(CPersistableDetails& details, const std::wstring& key, const std::optional<COLORREF>& colour);
bool ReadColour(const CPersistableDetails& details, const std::wstring& key, std::optional<COLORREF>& colour);
}
