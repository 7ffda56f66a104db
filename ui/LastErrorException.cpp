#include "ui/LastErrorException.h"

#include <cerrno>

CLastErrorException::CLastErrorException(std::wstring description, uint32_t lastError, int kind)
    : m_description(std::move(description)), m_lastError(lastError != 0 ? lastError : static_cast<uint32_t>(errno)),
      m_kind(kind)
{
}

const wchar_t* CLastErrorException::GetMessage() const
{
    if (!m_built && m_message.empty())
    {
        m_built = true;
        try
        {
            std::wstring message;
            if (BuildMessage(message))
                m_message = std::move(message);
        }
        catch (...)
        {
            // A message that cannot be composed stays empty.
        }
    }
    return m_message.c_str();
}
