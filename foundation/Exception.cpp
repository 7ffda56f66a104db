#include "foundation/Exception.h"

#include "foundation/StringConversions.h"

#include <cerrno>

XLastError::XLastError(const wchar_t* message)
    : kx::_std_exception<std::exception>(message), m_code(static_cast<unsigned int>(errno))
{
}

XLastError::XLastError(const wchar_t* message, unsigned int code)
    : kx::_std_exception<std::exception>(message), m_code(code)
{
}

const wchar_t* XLastError::GetMessage() const
{
    if (!m_composed.empty())
        return m_composed.c_str();
    try
    {
        std::wstring text = kx::_std_exception<std::exception>::GetMessage();
        text += L". ";
        text += L"Error code: ";
        text += std::to_wstring(m_code);
        m_composed = std::move(text);
        return m_composed.c_str();
    }
    catch (const std::exception&)
    {
        return kx::_std_exception<std::exception>::GetMessage();
    }
}

std::wstring GetExceptionMessage(const std::exception& e)
{
    if (const auto* container = dynamic_cast<const kx::message_container*>(&e))
        return container->GetMessage();
    const char* what = e.what();
    if (!what || !*what)
        return std::wstring();
    return ToWideString(std::string(what));
}
