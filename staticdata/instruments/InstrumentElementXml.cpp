#include "staticdata/instruments/InstrumentElementXml.h"

#include "packages/InstrumentPropertiesLookup.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "records/BlobField.h"
#include "records/InstLocator.h"
#include "records/InstrumentPropertiesRecord.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"

namespace RecordText
{
namespace
{
const wchar_t* SequenceSpanName(uint32_t flags) noexcept
{
    if (flags & CInstLocator::SinglePeriod)
        return L"Single";
    if (flags & CInstLocator::PeriodRange)
        return L"Range";
    if (flags & CInstLocator::PeriodPair)
        return L"Spread";
    return L"N/A";
}

// The instrument's price formats from its properties; the empty collection
// when there are none or their image does not read.
PrcFmt::CDataTypeDefCollection ReadFormats(const IInstrumentPropertiesLookup& properties, int32_t serverId,
                                           const CInstLocator& locator)
{
    InstrumentProperties::CRecord record;
    if (!properties.GetProperties(serverId, locator, record))
        return PrcFmt::CDataTypeDefCollection();
    return ReadPriceFormats(record);
}
}

std::unique_ptr<CXMLDataFormat::CXMLTag> WriteInstrumentSpecifierXml(const CInstLocator& locator,
                                                                     const IInstrumentPropertiesLookup& properties,
                                                                     const CInstCollection& collection,
                                                                     int32_t serverId)
{
    auto element = std::make_unique<CXMLDataFormat::CXMLTag>(L"INSTSPECIFIER", 0);
    element->SetUIntAttribute(L"InstID", locator.GetInstrumentId());
    const uint32_t flags = locator.GetFlags();
    element->SetAttribute(L"SeqSpan", SequenceSpanName(flags));

    uint32_t sequenceId = 0;
    uint32_t firstItem = 0;
    uint32_t secondItem = 0;
    std::wstring firstName;
    std::wstring secondName;
    if (flags & CInstLocator::PeriodMask)
    {
        sequenceId = locator.GetFirstSequenceId();
        firstItem = locator.GetFirstItemId();
        collection.GetSequenceItemName(locator, firstItem, firstName);
        if (flags & (CInstLocator::PeriodRange | CInstLocator::PeriodPair))
        {
            secondItem = locator.GetSecondItemId();
            collection.GetSequenceItemName(locator, secondItem, secondName);
        }
    }
    element->SetUIntAttribute(L"FirstSequenceID", sequenceId);
    element->SetUIntAttribute(L"FirstSequenceItemID", firstItem);
    element->SetUIntAttribute(L"SecondSequenceItemID", secondItem);

    const PrcFmt::CDataTypeDefCollection formats = ReadFormats(properties, serverId, locator);
    element->SetIntAttribute(L"TermFormatID", formats.GetPrimaryFormatId());
    if (formats.GetFirstFormatId() != 1)
        element->SetIntAttribute(L"LocalTermFormatID", formats.GetFirstFormatId());

    std::wstring instrumentName;
    collection.GetInstrumentName(locator, instrumentName);
    element->SetAttribute(L"InstName", instrumentName);
    element->SetAttribute(L"FirstSequenceItemName", firstName);
    element->SetAttribute(L"SecondSequenceItemName", secondName);
    return element;
}
}
