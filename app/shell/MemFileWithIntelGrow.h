#pragma once
// A memory file that grows by half its size at a time: the growth step
// starts at 1024 bytes and, after each growth, becomes half the new buffer
// size (never less than 1024), so a large workbook body is built with few
// reallocations. The finished buffer can be taken over without a copy.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/framework/Archive.h"

class CMemFileWithIntelGrow : public platform::ByteStream
{
public:
    static constexpr size_t kMinimumGrowth = 1024;

    struct CFreeBuffer
    {
        void operator()(uint8_t* data) const noexcept { std::free(data); }
    };
    using CBuffer = std::unique_ptr<uint8_t, CFreeBuffer>;

    CMemFileWithIntelGrow() = default;
    CMemFileWithIntelGrow(const CMemFileWithIntelGrow&) = delete;
    CMemFileWithIntelGrow& operator=(const CMemFileWithIntelGrow&) = delete;

    size_t Read(void* buffer, size_t size) override;
    // Throws std::bad_alloc when the buffer cannot grow.
    void Write(const void* buffer, size_t size) override;
    size_t Remaining() const override { return m_length - m_position; }

    // The bytes written (the file's length) and the room the buffer has.
    size_t GetLength() const noexcept { return m_length; }
    size_t GetBufferSize() const noexcept { return m_bufferSize; }
    size_t GetGrowBytes() const noexcept { return m_growBytes; }
    const uint8_t* GetData() const noexcept { return m_data.get(); }
    void SeekToBegin() noexcept { m_position = 0; }

    // Gives up the buffer: length receives its byte count, and the file is
    // empty afterwards.
    CBuffer Detach(size_t& length) noexcept;

private:
    void Grow(size_t needed);

    CBuffer m_data;
    size_t m_bufferSize = 0;
    size_t m_length = 0;
    size_t m_position = 0;
    size_t m_growBytes = kMinimumGrowth;
};
