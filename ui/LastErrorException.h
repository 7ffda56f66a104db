#pragma once
// The failure of a platform operation as window code throws it: a
// description, the error code (the thread's errno when the thrower gives 0)
// and a kind. The message is composed by the derived class on first request.

#include <cstdint>
#include <string>

#include "foundation/Exception.h"

class CLastErrorException : public kx::_std_exception<std::exception>
{
public:
    enum EKind
    {
        General = 0,
        WindowCreation = 1,
    };

    CLastErrorException(std::wstring description, uint32_t lastError, int kind);
    CLastErrorException(const CLastErrorException&) = default;

    const wchar_t* GetMessage() const override;
    const std::wstring& GetDescription() const { return m_description; }
    uint32_t GetLastError() const { return m_lastError; }
    int GetKind() const { return m_kind; }

protected:
    // Fills the message; false leaves it empty.
    virtual bool BuildMessage(std::wstring& message) const = 0;

private:
    std::wstring m_description;
    uint32_t m_lastError;
    int m_kind;
    mutable std::wstring m_message;
    mutable bool m_built = false;
};
