#pragma once
// The base of per-action results about a price: a result the operation that
// sent the action shows to the user as text. A price result is no failure
// and need not be understood by a reader that does not know its kind.

#include "actions/XmlBasedResultData.h"

#include <string>

class CPriceResult : public CXmlBasedResultData
{
public:
    bool MustBeUnderstood() const final { return false; }
    // The user-facing text of the result.
    virtual std::wstring GetText() const = 0;
};
