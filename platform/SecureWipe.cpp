#include "platform/SecureWipe.h"

#include <string.h>

namespace platform
{
void SecureWipe(void* data, size_t size) noexcept
{
    if (data && size)
        ::explicit_bzero(data, size);
}

void SecureWipe(std::wstring& text) noexcept
{
    SecureWipe(text.data(), text.size() * sizeof(wchar_t));
    text.clear();
}

void SecureWipe(std::vector<unsigned char>& bytes) noexcept
{
    bytes.resize(bytes.capacity());
    SecureWipe(bytes.data(), bytes.size());
    bytes.clear();
}
}
