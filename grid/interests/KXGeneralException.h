#pragma once
// The general exception of the grid framework: a failure carrying only its
// message text.

#include <exception>
#include <string>

#include "foundation/Exception.h"

class CKXGeneralException : public kx::_std_exception<std::exception>
{
public:
    explicit CKXGeneralException(const std::wstring& message) : kx::_std_exception<std::exception>(message) {}
};
