#pragma once
// The XML form of one attribute definition, written when records are written
// as text: the definition's texts, default and type, its limits by type, and
// child elements for its flags, its date-time flags and its control.

#include "foundation/XMLDataFormat.h"
#include "pricefmt/DataTypeDefCollection.h"

namespace PrcFmt
{
// Fills an element that the caller created and named with the definition at
// the position (XMissingData or XIteratorOutOfRange when there is none).
void WriteDefinitionXml(const CDataTypeDefCollection::CIterator& position, CXMLDataFormat::CXMLTag& element);
}
