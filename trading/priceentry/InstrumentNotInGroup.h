#pragma once
// The order defaults dialog's refusal for a price cell: its instrument
// belongs to no instrument group.

#include "foundation/Exception.h"

#include <stdexcept>
#include <string>

class XInstrumentNotInGroup : public kx::_std_exception<std::runtime_error>
{
public:
    XInstrumentNotInGroup()
        : kx::_std_exception<std::runtime_error>(L"The selected instrument does not belong to a group")
    {
    }
    explicit XInstrumentNotInGroup(const std::wstring& text) : kx::_std_exception<std::runtime_error>(text) {}
};
