#pragma once
// Result data that describes itself as attributes of an XML log element.

#include "actions/LoggingAction.h"
#include "actions/MultiActionResult.h"

class CXmlBasedResultData : public CMultiActionResult::CResultData
{
public:
    // Appends the result's attributes to the element.
    virtual void WriteLogAttributes(CXmlElement& element) const = 0;
};
