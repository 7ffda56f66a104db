#include "platform/system/ErrorInfo.h"

#include <optional>

namespace platform
{
namespace
{
thread_local std::optional<std::wstring> t_errorInfo;
}

void SetErrorInfo(std::wstring description) { t_errorInfo = std::move(description); }

bool GetErrorInfo(std::wstring& description)
{
    if (!t_errorInfo)
        return false;
    description = std::move(*t_errorInfo);
    t_errorInfo.reset();
    return true;
}
}
