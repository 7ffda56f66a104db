#pragma once
// The framework archive over a byte stream: little-endian primitives, the
// framework's counts and its length-prefixed narrow and wide strings. Errors
// throw ArchiveError, the framework's archive exception with its cause.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
// A source or sink of bytes under an archive.
class ByteStream
{
public:
    virtual ~ByteStream() = default;
    // Reads up to size bytes; returns how many were read (0 at the end).
    virtual size_t Read(void* buffer, size_t size) = 0;
    // Writes all bytes or throws.
    virtual void Write(const void* buffer, size_t size) = 0;
    // Bytes that remain to be read, when known; SIZE_MAX otherwise.
    virtual size_t Remaining() const { return SIZE_MAX; }
    // The length of the file under the stream; 0 when there is no file or
    // its length is unknown.
    virtual uint64_t GetFileLength() const { return 0; }

    // The path of the file the bytes belong to, when there is one (archive
    // errors name it); empty otherwise.
    const std::wstring& GetFilePath() const noexcept { return m_filePath; }
    void SetFilePath(std::wstring path) { m_filePath = std::move(path); }

private:
    std::wstring m_filePath;
};

// A growable in-memory file.
class MemoryStream : public ByteStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    MemoryStream(const void* bytes, size_t size)
        : m_bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size) {}

    size_t Read(void* buffer, size_t size) override;
    void Write(const void* buffer, size_t size) override;
    size_t Remaining() const override { return m_bytes.size() - m_position; }

    const std::vector<uint8_t>& Bytes() const noexcept { return m_bytes; }
    std::vector<uint8_t> Detach() noexcept;
    size_t GetPosition() const noexcept { return m_position; }
    void SeekToBegin() noexcept { m_position = 0; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

class ArchiveError : public std::runtime_error
{
public:
    enum class Cause
    {
        none,
        generic,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
        bufferFull,
    };
    ArchiveError(Cause cause, std::string_view className = {});
    Cause GetCause() const noexcept { return m_cause; }
    const std::string& GetClassName() const noexcept { return m_className; }

private:
    Cause m_cause;
    std::string m_className;
};

class Archive
{
public:
    enum class Mode
    {
        store,
        load,
    };
    Archive(ByteStream& stream, Mode mode) noexcept : m_stream(stream), m_mode(mode) {}
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsStoring() const noexcept { return m_mode == Mode::store; }
    bool IsLoading() const noexcept { return m_mode == Mode::load; }
    ByteStream& GetStream() noexcept { return m_stream; }
    const ByteStream& GetStream() const noexcept { return m_stream; }
    // Bytes left to load, when the stream knows it.
    size_t Remaining() const;

    // Raw bytes. Read returns the count read, short at the end of the data.
    size_t Read(void* buffer, size_t size);
    void Write(const void* buffer, size_t size);
    // Reads exactly size bytes or throws endOfFile.
    void ReadExact(void* buffer, size_t size);
    // Copies the next size bytes (at most kMaxPeek) without consuming them;
    // false when fewer remain.
    static constexpr size_t kMaxPeek = 8;
    bool Peek(void* buffer, size_t size);
    // Reads exactly size bytes into a new string, checking the size against
    // what remains before anything is allocated.
    std::string ReadBounded(uint64_t size);
    // The same into a byte vector (its old content is dropped).
    void ReadBounded(uint64_t size, std::vector<uint8_t>& into);

    Archive& operator<<(uint8_t v) { return Put(v); }
    Archive& operator<<(int8_t v) { return Put(v); }
    Archive& operator<<(char v) { return Put(v); }
    Archive& operator<<(bool v) { return Put(static_cast<uint8_t>(v ? 1 : 0)); }
    Archive& operator<<(uint16_t v) { return Put(v); }
    Archive& operator<<(int16_t v) { return Put(v); }
    Archive& operator<<(uint32_t v) { return Put(v); }
    Archive& operator<<(int32_t v) { return Put(v); }
    Archive& operator<<(uint64_t v) { return Put(v); }
    Archive& operator<<(int64_t v) { return Put(v); }
    Archive& operator<<(float v) { return Put(v); }
    Archive& operator<<(double v) { return Put(v); }
    // Wide text is stored in the framework's wide string form.
    Archive& operator<<(const std::wstring& v) { WriteWideString(v); return *this; }

    Archive& operator>>(uint8_t& v) { return Get(v); }
    Archive& operator>>(int8_t& v) { return Get(v); }
    Archive& operator>>(char& v) { return Get(v); }
    Archive& operator>>(bool& v);
    Archive& operator>>(uint16_t& v) { return Get(v); }
    Archive& operator>>(int16_t& v) { return Get(v); }
    Archive& operator>>(uint32_t& v) { return Get(v); }
    Archive& operator>>(int32_t& v) { return Get(v); }
    Archive& operator>>(uint64_t& v) { return Get(v); }
    Archive& operator>>(int64_t& v) { return Get(v); }
    Archive& operator>>(float& v) { return Get(v); }
    Archive& operator>>(double& v) { return Get(v); }
    // Reads either string form; narrow text is widened from Windows-1252.
    Archive& operator>>(std::wstring& v) { v = ReadAnyString(); return *this; }

    // The framework's element count: 16 bits, or 0xFFFF and 32 bits, or
    // 0xFFFF, 0xFFFFFFFF and 64 bits.
    void WriteCount(uint64_t count);
    uint64_t ReadCount();

    // The length prefix of the framework's strings.
    struct StringPrefix
    {
        uint64_t length = 0; // in characters (bytes or UTF-16 units)
        bool wide = false;
    };
    void WriteStringPrefix(uint64_t length, bool wide);
    StringPrefix ReadStringPrefix();

    // Narrow string: prefix and bytes as given.
    void WriteNarrowString(std::string_view bytes);
    // Wide string: the wide marker, prefix and UTF-16LE units.
    void WriteWideString(std::wstring_view text);
    // Reads a string stored in either form, bounded by the bytes that remain.
    std::wstring ReadAnyString();
    // Reads a narrow string's bytes; a wide string is refused with badSchema.
    std::string ReadNarrowString();

private:
    template <typename T> Archive& Put(T v);
    template <typename T> Archive& Get(T& v);
    template <typename Bytes> void ReadBoundedInto(Bytes& out, uint64_t size);
    void RequireStoring() const;
    void RequireLoading() const;

    ByteStream& m_stream;
    Mode m_mode;
    uint8_t m_lookahead[kMaxPeek] = {};
    size_t m_lookaheadSize = 0;
};
}
