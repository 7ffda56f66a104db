#include "foundation/XMLParserException.h"

#include "foundation/StringConversions.h"

namespace nsXMLParser
{
exception::exception(const std::wstring& message) : kx::_std_exception<std::runtime_error>(message) {}

exception::exception(const std::string& message) : kx::_std_exception<std::runtime_error>(ToWideString(message)) {}
}
