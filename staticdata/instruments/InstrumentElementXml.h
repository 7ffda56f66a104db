#pragma once
// The XML form of an instrument locator with its names and the ids of its
// price formats ("INSTSPECIFIER").

#include "foundation/XMLDataFormat.h"

#include <cstdint>
#include <memory>

class CInstCollection;
class CInstLocator;
class IInstrumentPropertiesLookup;

namespace RecordText
{
// A new element: "InstID", "SeqSpan", the sequence and item ids, the term
// format ids of the instrument's properties on the server, the instrument
// name and the item names.
std::unique_ptr<CXMLDataFormat::CXMLTag> WriteInstrumentSpecifierXml(const CInstLocator& locator,
                                                                     const IInstrumentPropertiesLookup& properties,
                                                                     const CInstCollection& collection,
                                                                     int32_t serverId);
}
