#pragma once
// The errors of the wizard layout's model: a layout whose elements are well
// formed but miss a part the model needs.

#include <stdexcept>
#include <string>

#include "foundation/Exception.h"

namespace nsWorkbookWiz
{
class XInvalidXMLFormat : public kx::_std_exception<std::runtime_error>
{
public:
    explicit XInvalidXMLFormat(const std::wstring& message) : kx::_std_exception<std::runtime_error>(message) {}
};

// A required child element is missing from an element.
class XMissingAttribute : public XInvalidXMLFormat
{
public:
    XMissingAttribute(std::wstring element, std::wstring missing)
        : XInvalidXMLFormat(L"The attribute ( " + missing + L" )" + L"Is missing from the attribute (" + element +
                            L")."),
          m_element(std::move(element)), m_missing(std::move(missing))
    {
    }
    const std::wstring& GetElement() const noexcept { return m_element; }
    const std::wstring& GetMissing() const noexcept { return m_missing; }

private:
    std::wstring m_element;
    std::wstring m_missing;
};

// A value's text is not one of those its element accepts.
class XIncorrectValue : public XInvalidXMLFormat
{
public:
    XIncorrectValue(const std::wstring& element, const std::wstring& valueName, const std::wstring& valueText)
        : XInvalidXMLFormat(L"The value (" + valueText + L") " + L"is invalid for the value named (" + valueName +
                            L") " + L"for the attribute (" + element + L")")
    {
    }
};
}
