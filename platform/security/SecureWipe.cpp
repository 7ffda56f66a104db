#include "platform/security/SecureWipe.h"

#include <string.h>

#include <algorithm>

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

void SecureResize(std::vector<unsigned char>& bytes, size_t size)
{
    if (size <= bytes.capacity())
    {
        if (size < bytes.size())
            SecureWipe(bytes.data() + size, bytes.size() - size);
        bytes.resize(size);
        return;
    }
    std::vector<unsigned char> grown(size, 0);
    std::copy(bytes.begin(), bytes.end(), grown.begin());
    SecureWipe(bytes);
    bytes.swap(grown);
}
}
