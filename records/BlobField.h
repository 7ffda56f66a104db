#pragma once
// The byte buffer every record, action, package body and persisted value is
// written into and read back from: a fixed-size buffer with a cursor,
// primitive readers and writers that never grow it, a string encoding chosen
// per blob, and length-prefixed sections that make every serialised type
// versioned and extensible.
//
// Nothing here throws: every read and write returns a success flag and
// callers stop at the first false. A failed primitive leaves the cursor where
// its value began; composite values (date-time, time span, time zone) keep the
// parts already transferred, and sized reads keep their count word consumed.
// All multi-byte values are little-endian, without alignment or padding.

#include "records/StringSerializer.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct GUID;
struct SYSTEMTIME;
struct TIME_ZONE_INFORMATION;
class CSystemTimeSpan;
class CSerializerContainer;

class CBlobField
{
public:
    class CBloblet;
    class CWritableBloblet;
    class CReadableBloblet;

    // An empty blob: no buffer, no encoding.
    explicit CBlobField(CSerializerContainer* container = nullptr) noexcept;
    // Takes ownership of an array allocated with new[]; cursor at its start.
    CBlobField(uint8_t* buffer, uint32_t size, CSerializerContainer* container, int32_t encoding);
    // An empty blob with an encoding.
    CBlobField(CSerializerContainer* container, int32_t encoding);
    // A blob of size bytes (see Allocate) with an encoding.
    CBlobField(uint32_t size, CSerializerContainer* container, int32_t encoding);
    // A fresh copy of the bytes, the same container and encoding; the copy's
    // cursor is at its start.
    CBlobField(const CBlobField& other);
    CBlobField& operator=(const CBlobField&) = delete;
    virtual ~CBlobField();

    // The installed encoding's code, or 0 when none is installed yet.
    virtual int32_t GetStringEncoding() const;
    // ANSI when the stored version is below the first version that stored
    // UTF-16, else UTF-16.
    virtual void SetStringEncodingForVersion(uint32_t storedVersion, uint32_t firstUtf16Version);
    // Installs the encoding of the code; any other code than 1, 2 or 3 leaves
    // none installed (the next string operation installs UTF-16).
    virtual void SetStringEncoding(const int32_t& code);
    // A plain blob's header is its size as a 32-bit word at the buffer start.
    // Wire packages override these two with their whole (de)serialisation.
    virtual bool WriteHeader();
    virtual bool SkipHeader();
    virtual uint32_t GetHeaderSize(const CBlobField& blob) const;

    CSerializerContainer* GetSerializerContainer() const noexcept { return m_container; }
    void SetSerializerContainer(CSerializerContainer* container) noexcept { m_container = container; }

    // Buffer management.
    // Gives the blob n bytes; with n equal to the current size nothing
    // changes. False, with an empty blob, when the allocation fails.
    bool Allocate(uint32_t n);
    // Frees the old buffer and takes ownership of the given one.
    void Attach(uint8_t* buffer, uint32_t n) noexcept;
    // Frees the old buffer, copies the bytes, installs the encoding.
    bool AssignCopy(const void* bytes, uint32_t n, int32_t encoding);
    // A buffer holding the 32-bit count n and the bytes, to decode a string
    // received elsewhere with ReadString.
    bool SetSizedBytes(const void* bytes, uint32_t n, int32_t encoding);
    void Free() noexcept;
    // Forgets the buffer without freeing it and hands it to the caller.
    uint8_t* Detach() noexcept;
    // False when the blob has no bytes.
    bool GetBuffer(const uint8_t*& data, uint32_t& size) const noexcept;
    uint32_t GetSize() const noexcept { return m_size; }
    uint32_t GetPosition() const noexcept { return m_position; }
    uint32_t GetRemaining() const noexcept { return m_size - m_position; }
    void SeekToBegin() noexcept { m_position = 0; }

    // The installed serializer, installing UTF-16 when none is.
    StringSerializerI& GetStringSerializer();
    // Bytes a string takes in this blob: the count word and the text in the
    // installed encoding (UTF-16 when none is installed).
    uint32_t GetStringSize(std::wstring_view text) const;

    // Primitives: one bounds check each, inline.
    bool WriteUInt8(uint8_t v) noexcept { return PutValue(v); }
    bool ReadUInt8(uint8_t& v) noexcept { return TakeValue(v); }
    bool WriteInt16(int16_t v) noexcept { return PutValue(v); }
    bool ReadInt16(int16_t& v) noexcept { return TakeValue(v); }
    bool WriteInt32(int32_t v) noexcept { return PutValue(v); }
    bool ReadInt32(int32_t& v) noexcept { return TakeValue(v); }
    bool WriteUInt32(uint32_t v) noexcept { return PutValue(v); }
    bool ReadUInt32(uint32_t& v) noexcept { return TakeValue(v); }
    bool WriteFlags32(uint32_t v) noexcept { return PutValue(v); }
    bool ReadFlags32(uint32_t& v) noexcept { return TakeValue(v); }
    // A bool is written with WriteInt32 as 0 or 1; any non-zero value reads true.
    bool ReadBool(bool& v) noexcept
    {
        int32_t raw;
        if (!ReadInt32(raw))
            return false;
        v = raw != 0;
        return true;
    }
    // Enumerations are written with WriteInt32 or WriteUInt32; the target is
    // assigned only when the read succeeds.
    template <typename E> bool ReadEnum(E& v)
    {
        int32_t raw;
        if (!ReadInt32(raw))
            return false;
        v = static_cast<E>(raw);
        return true;
    }
    template <typename E> bool ReadUnsignedEnum(E& v)
    {
        uint32_t raw;
        if (!ReadUInt32(raw))
            return false;
        v = static_cast<E>(raw);
        return true;
    }
    bool WriteInt64(int64_t v) noexcept { return PutValue(v); }
    bool ReadInt64(int64_t& v) noexcept { return TakeValue(v); }
    // A double travels as the 8 bytes of its IEEE-754 form, like WriteInt64.
    bool WriteDouble(double v) noexcept { return WriteInt64(std::bit_cast<int64_t>(v)); }
    bool ReadDouble(double& v) noexcept
    {
        int64_t bits;
        if (!ReadInt64(bits))
            return false;
        v = std::bit_cast<double>(bits);
        return true;
    }
    // Raw bytes without a length; a write needs n > 0.
    bool WriteBytes(const void* p, int64_t n);
    bool ReadBytes(void* p, size_t n);
    // A 32-bit count, then the bytes; a count of 0 is an empty run.
    bool WriteSizedBytes(const void* p, uint32_t n);
    bool WriteByteVector(const std::vector<uint8_t>& bytes);
    // A negative count, or one beyond the bytes remaining, fails with the
    // count consumed and the vector empty.
    bool ReadSizedBytes(std::vector<uint8_t>& bytes);
    bool ReadSizedBuffer(std::unique_ptr<uint8_t[]>& data, uint32_t& n);
    // n bytes into a vector resized to n (left empty on failure), or into a
    // new array (null on failure).
    bool ReadBytesInto(uint32_t n, std::vector<uint8_t>& bytes);
    bool ReadBytesAlloc(uint32_t n, std::unique_ptr<uint8_t[]>& data);

    // Eight 16-bit fields: year, month, day of week, day, hour, minute,
    // second, milliseconds.
    bool WriteSystemTime(const SYSTEMTIME& t);
    bool ReadSystemTime(SYSTEMTIME& t);
    // The 16 bytes in the GUID's memory layout.
    bool WriteGuid(const GUID& g);
    bool ReadGuid(GUID& g);
    // 32-bit days, then 16-bit hours, minutes, seconds, milliseconds. A read
    // assigns days always and every other part only within its normalised
    // range, and succeeds only when all five parts were there.
    bool WriteTimeSpan(const CSystemTimeSpan& span);
    bool ReadTimeSpan(CSystemTimeSpan& span);
    // 172 bytes: Bias, StandardName (32 UTF-16 units), StandardDate,
    // StandardBias, DaylightName, DaylightDate, DaylightBias.
    bool WriteTimeZone(const TIME_ZONE_INFORMATION& zone);
    bool ReadTimeZone(TIME_ZONE_INFORMATION& zone);

    // Strings: sized bytes holding the text in the blob's encoding.
    // WriteString and WriteStdString write the whole text; ReadString keeps
    // the text up to its first NUL character (the framework string form),
    // ReadStdString every character. A failed read empties the target.
    bool WriteString(const std::wstring& text);
    bool WriteStdString(const std::wstring& text);
    bool ReadString(std::wstring& text);
    bool ReadStdString(std::wstring& text);

protected:
    // Moves the cursor; false (nothing moved) beyond the end.
    bool SetPosition(uint32_t position) noexcept;
    uint8_t* GetData() noexcept { return m_buffer.get(); }

private:
    bool Put(const void* p, size_t n) noexcept;
    bool Take(void* p, size_t n) noexcept;
    bool Fits(size_t n) const noexcept { return m_buffer && n <= m_size - m_position; }
    // A little-endian integer at the cursor.
    template <typename T> static void Store(uint8_t* out, T v) noexcept
    {
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(out, &v, sizeof v);
        else
            for (size_t i = 0; i < sizeof v; ++i)
                out[i] = static_cast<uint8_t>(static_cast<std::make_unsigned_t<T>>(v) >> (8 * i));
    }
    template <typename T> static T Load(const uint8_t* in) noexcept
    {
        std::make_unsigned_t<T> u = 0;
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(&u, in, sizeof u);
        else
            for (size_t i = sizeof u; i-- > 0;)
                u = static_cast<std::make_unsigned_t<T>>((u << 8) | in[i]);
        return static_cast<T>(u);
    }
    template <typename T> bool PutValue(T v) noexcept
    {
        if (!Fits(sizeof v))
            return false;
        Store(m_buffer.get() + m_position, v);
        m_position += sizeof v;
        return true;
    }
    template <typename T> bool TakeValue(T& v) noexcept
    {
        if (!Fits(sizeof v))
            return false;
        v = Load<T>(m_buffer.get() + m_position);
        m_position += sizeof v;
        return true;
    }
    // The installed encoding's code, UTF-16 installed when none is.
    int32_t TextEncoding();
    bool WriteText(std::wstring_view text);
    bool ReadText(std::wstring& text);

    uint32_t m_size = 0;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_position = 0;
    std::unique_ptr<StringSerializerI> m_serializer;
    // The code of the installed serializer (StringEncodingNone without one).
    int32_t m_encoding = StringEncodingNone;
    CSerializerContainer* m_container = nullptr;
};

// Base of the length-prefixed sections of a blob.
class CBlobField::CBloblet
{
public:
    CBloblet(const CBloblet&) = delete;
    CBloblet& operator=(const CBloblet&) = delete;

protected:
    explicit CBloblet(CBlobField& blob) noexcept : m_blob(blob) {}
    ~CBloblet() = default;
    CBlobField& m_blob;
};

// Reserves a 32-bit length word at the cursor when it fits; closing the
// section (its end of scope) fills in the bytes written after the word.
class CBlobField::CWritableBloblet : public CBloblet
{
public:
    explicit CWritableBloblet(CBlobField& blob) noexcept;
    ~CWritableBloblet();
    // False when the length word could not be reserved: write nothing then.
    bool IsValid() const noexcept { return m_offset >= 0; }

private:
    int64_t m_offset = -1;
};

// Reads the section length at the cursor. Valid when the word and the bytes it
// announces are there; an invalid section moves the cursor to the end of the
// blob, so every later read fails. Closing skips an unread tail, and a reader
// that ran past its section poisons the rest of the blob the same way.
class CBlobField::CReadableBloblet : public CBloblet
{
public:
    explicit CReadableBloblet(CBlobField& blob) noexcept;
    ~CReadableBloblet();
    bool IsValid() const noexcept { return m_valid; }
    uint32_t GetLength() const noexcept { return m_length; }

private:
    uint32_t m_length = 0;
    bool m_valid = false;
    uint32_t m_start = 0;
};

// Sizes for measuring before writing: a string counts 4 + 2 bytes for each
// UTF-16 unit (its size in a UTF-16 blob), or its true size in the given
// encoding; sized bytes count n + 4.
uint32_t GetBlobStringSize(std::wstring_view text);
uint32_t GetBlobStringSize(std::wstring_view text, EStringEncoding encoding);
constexpr uint32_t GetSizedBytesSize(uint32_t n) noexcept { return n + 4; }
// Blob sizes of the fixed-size primitives.
constexpr uint32_t kBlobGuidSize = 16;
constexpr uint32_t kBlobSystemTimeSize = 16;
constexpr uint32_t kBlobTimeSpanSize = 12;
constexpr uint32_t kBlobTimeZoneSize = 172;
