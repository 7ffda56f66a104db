#include "foundation/ComErrorDescription.h"

#include "platform/system/ErrorInfo.h"

std::wstring GetComErrorDescription()
{
    std::wstring description;
    if (!platform::GetErrorInfo(description))
        description.clear();
    return description;
}
