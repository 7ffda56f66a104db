#pragma once
// A growable run of wide characters without a terminator: readers use the
// pointer and the length. The XML writer keeps the rendered attributes of a
// tag in one.

#include <cstddef>
#include <memory>

class CWideBuffer
{
public:
    // Allocates capacity characters at once (none for 0).
    explicit CWideBuffer(size_t capacity = 0);
    // Allocates the source's capacity and copies its length.
    CWideBuffer(const CWideBuffer& other);
    CWideBuffer& operator=(const CWideBuffer&) = delete;
    ~CWideBuffer() = default;

    const wchar_t* GetData() const noexcept { return m_data.get(); }
    size_t GetLength() const noexcept { return m_length; }
    size_t GetCapacity() const noexcept { return m_capacity; }

    // Makes room for n characters beyond the length: when the capacity is
    // short the new capacity is the larger of length * 1.5 and the need.
    void Reserve(size_t n);
    // Appends characters, growing as needed.
    void Append(const wchar_t* text, size_t n);
    void Append(wchar_t ch) { Append(&ch, 1); }
    // Writes into the reserved room: the characters must fit the capacity.
    void Put(const wchar_t* text, size_t n) noexcept;

private:
    std::unique_ptr<wchar_t[]> m_data;
    size_t m_length = 0;
    size_t m_capacity = 0;
};
