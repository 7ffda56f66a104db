#pragma once
// Captions of the fields of prices (105), instrument group (106) and
// aggregated prices (110) objects, and the tips shown over an instrument or
// a price cell. Captions are alias texts: each field maps to an alias field
// whose text an alias bundle gives, so users' aliases rename columns; a few
// fields have fixed captions. Window thread only.

#include <cstdint>
#include <functional>
#include <string>

class CAliasBundle;
namespace PrcFmt
{
class CDataTypeDefCollection;
}
class CInstLocator;
class CZQRecord;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CInterestFieldNames
{
public:
    static constexpr const wchar_t* kUnknownField = L"<Unknown Interest Field>";

    // The process-wide bundles, made on first use: the full name of every
    // alias field, and every field's short default text.
    static const CAliasBundle& GetFullNames();
    static const CAliasBundle& GetDefaultTexts();

    // The caption of a field of an interest type in the bundle;
    // "<Unknown Interest Field>" for other types, for fields a type does not
    // have and for an alias without text.
    static std::wstring GetFieldName(uint32_t interestType, int32_t fieldId, const CAliasBundle& bundle);
};

// The bundle of full names.
const CAliasBundle& GetInterestFieldNames();

// The instrument's name, with the side's alias for side 1 or 2, then a line
// for each tip attribute of its price formats that serves the side.
void FormatInstrumentTip(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator, int32_t side,
                         std::wstring& text);
// The order's tip: instrument, side, price, quantity and state, then the
// broker, hidden quantity, activation price, owner and modifier, expiry,
// current-session-only, trading account and free text lines that apply, the
// age of the last update and the order's attributes.
void FormatPriceTip(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& record, std::wstring& text);
// Every attribute of the record's values of one phase (0 price, 100 system)
// that has a label and a value text for the record's side (both sides for a
// record of neither side), in format and definition order; formats whose
// values do not match them are passed over.
void ForEachPriceAttributeText(const PrcFmt::CDataTypeDefCollection& formats, const CZQRecord& record, int32_t phase,
                               const std::function<void(const std::wstring& label, const std::wstring& value)>& visit);
