#pragma once
// The failure of window creation and of control calls: "General Exception" or
// "Unable to create the window", then the description and the error code.

#include "ui/LastErrorException.h"

class CWindowException : public CLastErrorException
{
public:
    explicit CWindowException(int kind, std::wstring description = {}, uint32_t lastError = 0)
        : CLastErrorException(std::move(description), lastError, kind)
    {
    }
    CWindowException(const CWindowException&) = default;

protected:
    bool BuildMessage(std::wstring& message) const override;
};
