#pragma once
// The XML reader's failure: its text says what could not be done.

#include "foundation/Exception.h"

#include <stdexcept>
#include <string>

namespace nsXMLParser
{
class exception : public kx::_std_exception<std::runtime_error>
{
public:
    explicit exception(const std::wstring& message);
    // From ANSI text.
    explicit exception(const std::string& message);
};
}
