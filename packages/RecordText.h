#pragma once
// Trading records as XML text for other programs: the pieces shared by the
// deal and order writers (action names, numbers, durations) and the
// annotations and price-format terms. Numbers are machine-readable: classic
// locale, no digit grouping, whatever the display settings say.

#include "foundation/XMLDataFormat.h"

#include <cstdint>
#include <map>
#include <string>

class CDataTypeDefContainer;
namespace PrcFmt
{
class CAttribValueList;
class CDataTypeDefCollection;
}

namespace RecordText
{
// "Query" (11), "Insert" (price and implied inserts), "Update" (price
// update), "Remove" (price and implied deletes); empty for any other code.
const wchar_t* GetRecordActionName(int32_t actionTypeCode) noexcept;
// "Pending" (1), "Granted" (2), "Refused" (4), else "N/A".
const wchar_t* GetClearingStatusName(int32_t status) noexcept;
// "P0Y0M" then days "DT", hours "H", minutes "M", seconds "S".
std::wstring FormatDurationText(uint64_t seconds);
// The value with minDecimals to maxDecimals decimals, "." as the decimal
// symbol, no group symbols; values within 1e-7 of zero are "0".
std::wstring FormatNumberText(double value, int minDecimals, int maxDecimals);

// Appends one "ANNOTATIONS" element to the parent (also when there are no
// notes) with a "NOTE" per entry in label order: the note as its text, the
// label as its "Label" attribute.
void WriteAnnotationsXml(CXMLDataFormat::CXMLTag& parent, const std::map<std::wstring, std::wstring>& annotations);
// Appends a "TERM" per definition of the formats in iteration order: the
// definition's XML, then "Phase" and "Counterparty" (left out with
// omitDefaults for the price phase and the common side).
void WriteTermDefinitionsXml(CXMLDataFormat::CXMLTag& parent, const PrcFmt::CDataTypeDefCollection& formats,
                             bool omitDefaults);
// Appends a "TERM" per instrument-phase definition of the format, in order:
// the common value's text as its text, then "Label", "Desc", "Default" and
// "Type".
void WriteInstrumentTermsXml(CXMLDataFormat::CXMLTag& parent, const CDataTypeDefContainer& format,
                             const PrcFmt::CAttribValueList& values);
}
