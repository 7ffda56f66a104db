#pragma once
// A price sheet that would grow beyond 5000 rows or 1000 columns: the text
// says which limit and what the user can remove.

#include <stdexcept>
#include <string>

#include "foundation/Exception.h"

namespace nsWorkbookWiz
{
class XGridSizeExceeded : public kx::_std_exception<std::runtime_error>
{
public:
    explicit XGridSizeExceeded(const std::wstring& message) : kx::_std_exception<std::runtime_error>(message) {}
};
}
