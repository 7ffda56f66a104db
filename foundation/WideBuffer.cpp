#include "foundation/WideBuffer.h"

#include <algorithm>
#include <cstring>

CWideBuffer::CWideBuffer(size_t capacity)
    : m_data(capacity ? std::make_unique<wchar_t[]>(capacity) : nullptr), m_capacity(capacity)
{
}

CWideBuffer::CWideBuffer(const CWideBuffer& other) : CWideBuffer(other.m_capacity)
{
    if (other.m_length)
        std::memcpy(m_data.get(), other.m_data.get(), other.m_length * sizeof(wchar_t));
    m_length = other.m_length;
}

void CWideBuffer::Reserve(size_t n)
{
    const size_t need = m_length + n;
    if (need <= m_capacity)
        return;
    const size_t capacity = std::max(m_length + m_length / 2, need);
    auto data = std::make_unique<wchar_t[]>(capacity);
    if (m_length)
        std::memcpy(data.get(), m_data.get(), m_length * sizeof(wchar_t));
    m_data = std::move(data);
    m_capacity = capacity;
}

void CWideBuffer::Append(const wchar_t* text, size_t n)
{
    Reserve(n);
    Put(text, n);
}

void CWideBuffer::Put(const wchar_t* text, size_t n) noexcept
{
    if (n)
        std::memcpy(m_data.get() + m_length, text, n * sizeof(wchar_t));
    m_length += n;
}
