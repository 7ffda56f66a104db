#pragma once
// The caller's choice of attributes: for each definition, 0 hides the
// attribute; otherwise the attribute is shown and edits the value of the
// side answered (1 buyer, 2 seller, 4 common).

#include <cstdint>

class CDataTypeDef;

namespace PrcFmt
{
class CFieldSelector
{
public:
    virtual ~CFieldSelector() = default;
    virtual uint8_t Select(const CDataTypeDef& definition) const = 0;
};
}
