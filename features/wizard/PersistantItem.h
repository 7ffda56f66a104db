#pragma once
// The base of every object of the wizard layout's model. An object is made
// from the details record of one element of the layout: the handlers it
// names are run over the record itself (when a handler carries the record's
// own name) and then over each child in file order, by the child's name;
// then Load reads the object's own values. The model is never saved.
//
// The layout's values are texts; the helpers below read them as the layout
// means them.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "settings/PersistableObject.h"

class CPersistableDetails;

namespace nsWorkbookWiz
{
class CPersistantItem : public IPersistableObject
{
public:
    // Does nothing: the layout is only read.
    void Save(CPersistableDetails& details) override;

protected:
    using Handler = std::function<void(const CPersistableDetails&)>;
    // Element names with their handlers; a name given twice keeps its first.
    using Handlers = std::vector<std::pair<std::wstring, Handler>>;

    // Runs the handlers over the record and its children, then Load.
    void LoadFromDetails(const CPersistableDetails& details, const Handlers& handlers);
};

// The first child of the record with the name, or null.
CPersistableDetails* FindFirstChild(const CPersistableDetails& details, const std::wstring& name);

// A decimal integer from the start of the text: leading white space and one
// sign allowed, conversion stops at the first other character, no digits
// give 0; beyond the 32-bit range it stops at the range's end.
int32_t ParseLayoutInteger(const std::wstring& text);
// The same as an unsigned 32-bit number: a minus sign negates modulo 2^32
// (so "-1" is all ones); beyond the range it is all ones.
uint32_t ParseLayoutUnsigned(const std::wstring& text);
// The value read as an integer into value; false (value unchanged) when absent.
bool GetLayoutInteger(const CPersistableDetails& details, const std::wstring& name, int32_t& value);
}
