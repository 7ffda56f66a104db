#include "app/shell/MemFileWithIntelGrow.h"

#include <algorithm>
#include <cstring>
#include <new>

size_t CMemFileWithIntelGrow::Read(void* buffer, size_t size)
{
    const size_t n = std::min(size, m_length - m_position);
    if (n)
        std::memcpy(buffer, m_data.get() + m_position, n);
    m_position += n;
    return n;
}

void CMemFileWithIntelGrow::Grow(size_t needed)
{
    size_t newSize = m_bufferSize;
    while (newSize < needed)
    {
        if (newSize > SIZE_MAX - m_growBytes)
            throw std::bad_alloc();
        newSize += m_growBytes;
    }
    auto* grown = static_cast<uint8_t*>(std::realloc(m_data.get(), newSize));
    if (!grown)
        throw std::bad_alloc();
    m_data.release();
    m_data.reset(grown);
    m_bufferSize = newSize;
    m_growBytes = std::max(kMinimumGrowth, newSize / 2);
}

void CMemFileWithIntelGrow::Write(const void* buffer, size_t size)
{
    if (!size)
        return;
    if (size > SIZE_MAX - m_position)
        throw std::bad_alloc();
    const size_t end = m_position + size;
    if (end > m_bufferSize)
        Grow(end);
    std::memcpy(m_data.get() + m_position, buffer, size);
    m_position = end;
    m_length = std::max(m_length, end);
}

CMemFileWithIntelGrow::CBuffer CMemFileWithIntelGrow::Detach(size_t& length) noexcept
{
    length = m_length;
    m_bufferSize = m_length = m_position = 0;
    m_growBytes = kMinimumGrowth;
    return std::move(m_data);
}
