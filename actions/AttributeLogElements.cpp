#include "actions/AttributeLogElements.h"

#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "records/AdditionalDealInfoList.h"
#include "records/AttribValsCollection.h"

#include <vector>

namespace
{
// One element per side the slot holds, in the order buyer, seller, common;
// answers how many.
uint32_t AppendSlot(CXmlElement& parent, const PrcFmt::CDataTypeDefCollection& definitions,
                    const PrcFmt::CAttribValsCollection& values, size_t entry, size_t slot)
{
    const PrcFmt::CAttribValueList& list = values.GetEntry(entry).values;
    const CDataTypeDef* definition = definitions.GetFormat(entry).GetDefinition(slot);
    std::vector<uint8_t> sides;
    if (!definition || !list.GetSlotSides(slot, sides))
        return 0;
    for (const uint8_t side : sides)
        parent.AddChild(CreateAttributeElement(*definition, list, slot, side));
    return static_cast<uint32_t>(sides.size());
}
}

std::unique_ptr<CXmlElement> CreateAttributeElement(const CDataTypeDef& definition,
                                                    const PrcFmt::CAttribValueList& values, size_t slot, int32_t side)
{
    std::wstring text;
    const CDataField* value = values.GetValue(slot, side);
    if (!value || !definition.FormatValue(text, *value))
        text = L"Unknown";
    auto element = std::make_unique<CXmlElement>(L"ATTRIBUTE", 0);
    element->SetAttribute(L"Name", definition.Label);
    element->SetStringAttribute(L"Counterparty", PrcFmt::SideName(side));
    element->SetText(text);
    return element;
}

uint32_t CAttributeValuesCallback::Run(const PrcFmt::CDataTypeDefCollection& definitions)
{
    if (!definitions.IsCompatible(m_values))
        return 0;
    uint32_t appended = 0;
    for (auto position = m_values.Begin(); position != m_values.End(); ++position)
        appended += AppendSlot(m_parent, definitions, m_values, position.GetEntryIndex(), position.GetSlotIndex());
    return appended;
}

uint32_t CAdditionalInfoCallback::Run(const PrcFmt::CDataTypeDefCollection& definitions)
{
    PrcFmt::CAttribValsCollection values(definitions, false);
    m_information.CopyInto(values);
    uint32_t appended = 0;
    for (auto position = values.Begin(); position != values.End(); ++position)
        if (values.GetEntry(position.GetEntryIndex()).formatId == m_formatId)
            appended += AppendSlot(m_parent, definitions, values, position.GetEntryIndex(), position.GetSlotIndex());
    return appended;
}

void AddAttributeValueElements(CXmlElement& parent, const CIDAndLocatorResolutionDB& resolver,
                               const CInstLocator& instrument, const PrcFmt::CAttribValsCollection& values)
{
    CAttributeValuesCallback callback(parent, values);
    resolver.WalkPriceFormats(instrument, callback);
}

void AddAdditionalInfoElements(CXmlElement& parent, const CIDAndLocatorResolutionDB& resolver,
                               const CInstLocator& instrument, const CAdditionalDealInfoList& information,
                               int32_t formatId)
{
    CAdditionalInfoCallback callback(parent, information, formatId);
    resolver.WalkPriceFormats(instrument, callback);
}
