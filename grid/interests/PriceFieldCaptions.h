#pragma once
// The fields a prices object can show, by field id: the caption list that
// field editors and settings pages offer, the attribute fields a price
// format adds (1000 + n for the broker's format, 2000 + n for the
// instrument's first format), and WritePriceField, which writes one field of
// one price into a cell style. Window thread only.

#include <cstdint>
#include <string>

#include "staticdata/instruments/BPFAssociationCollection.h"
#include "staticdata/instruments/PriceFormatContainerDelta.h"

namespace gridmodel
{
class CGXStyle;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}
class CAliasBundle;
class CInstLocator;
class CInterestFieldList;
class CZQRecord;

// The text the cells of unknown fields show.
inline constexpr const wchar_t* kNotAvailableText = L"<n/a>";

// Id 0 as "<Spacer>", then the 35 price fields in the order the editors
// offer them, each with its caption in the bundle.
void FillPriceFieldCaptions(CInterestFieldList& captions, const CAliasBundle& bundle);
// The same with the given bundle, else the instrument's bundle of the
// account's session, else the built-in names; then, with a session, the
// attribute fields of the instrument's price formats. The bundle used.
const CAliasBundle& FillPriceFieldCaptionsForInstrument(CInterestFieldList& captions, int32_t accountId,
                                                        const CInstLocator& locator, const CAliasBundle* bundle);
// The aggregated prices object's fields: "<Spacer>" and its ten fields in
// the order the editors offer them, captioned from the bundle chosen as
// above; no attribute fields. The bundle used.
const CAliasBundle& FillAggregatedFieldCaptionsForInstrument(CInterestFieldList& captions, int32_t accountId,
                                                             const CInstLocator& locator, const CAliasBundle* bundle);
// The empty-value look: a plain text without number format or value type.
void WriteEmptyValueLook(gridmodel::CGXStyle& style, const std::wstring& text);
// Writes the field's content for the price; side is the side of the field
// being written (1, 2 or 3).
void WritePriceField(Zentry::ServerConnection::COrdoSession& session, const CZQRecord& record, int32_t fieldId,
                     gridmodel::CGXStyle& style, int32_t side);

// The largest number of attribute definitions among the price formats that
// the associations it is shown name.
class CBPFAttributeCounter : public CBPFAssociationCollection::CBPFProcessor
{
public:
    explicit CBPFAttributeCounter(const CPriceFormatMap& formats) : m_formats(formats) {}
    void Process(uint32_t instrumentId, int32_t brokerId, int32_t priceFormatId) override;
    size_t GetCount() const noexcept { return m_count; }

private:
    const CPriceFormatMap& m_formats;
    size_t m_count = 0;
};
