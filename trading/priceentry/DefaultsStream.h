#pragma once
// The little-endian byte streams the order-default stores keep in their
// settings files: bytes, 32-bit integers, rationals (numerator then
// denominator, 64 bits each), optional fields (a presence byte and the value)
// and sized blocks. Reading is bounded by the bytes that remain: a count or
// length that claims more fails the read before anything is allocated.

#include "foundation/DiscriminatedRational.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IPersistableObject;

// The settings file <folder>/<name>.cfg of one persistable object: loading
// hands the object its section (a missing file or section leaves it as it
// was); saving writes a file of that one section.
void LoadDefaultsFile(const std::wstring& folder, const wchar_t* name, IPersistableObject& object);
void SaveDefaultsFile(const std::wstring& folder, const wchar_t* name, IPersistableObject& object);

class CDefaultsStreamReader
{
public:
    explicit CDefaultsStreamReader(const std::vector<uint8_t>& bytes) noexcept : m_bytes(bytes) {}

    size_t GetRemaining() const noexcept { return m_bytes.size() - m_position; }
    bool ReadByte(uint8_t& value);
    bool ReadInt32(int32_t& value);
    // A rational whose denominator is zero or whose parts do not fit fails.
    template <typename Tag> bool ReadRational(Quintrel_Numeric::CDiscriminatedRational<Tag>& value)
    {
        int64_t numerator = 0;
        int64_t denominator = 0;
        if (!ReadInt64(numerator) || !ReadInt64(denominator) || denominator == 0)
            return false;
        Quintrel_Numeric::RationalArithmetic::Parts parts{};
        if (!Quintrel_Numeric::RationalArithmetic::TryNormalise(numerator, denominator, parts))
            return false;
        value = Quintrel_Numeric::CDiscriminatedRational<Tag>(parts.numerator, parts.denominator);
        return true;
    }
    // A presence byte (any non-zero byte: present), then the value.
    template <typename T, typename Read> bool ReadOptional(std::optional<T>& value, Read read)
    {
        uint8_t present = 0;
        if (!ReadByte(present))
            return false;
        value.reset();
        if (!present)
            return true;
        T read_value{};
        if (!read(read_value))
            return false;
        value = read_value;
        return true;
    }
    // count bytes; a negative count or one beyond what remains fails.
    bool ReadBytes(int32_t count, std::vector<uint8_t>& bytes);
    // A count of entries each at least minimumSize bytes long must fit in
    // what remains.
    bool CountFits(int32_t count, size_t minimumSize) const noexcept;

private:
    bool ReadInt64(int64_t& value);
    bool Take(void* out, size_t count);

    const std::vector<uint8_t>& m_bytes;
    size_t m_position = 0;
};

class CDefaultsStreamWriter
{
public:
    void WriteByte(uint8_t value) { m_bytes.push_back(value); }
    void WriteInt32(int32_t value);
    template <typename Tag> void WriteRational(const Quintrel_Numeric::CDiscriminatedRational<Tag>& value)
    {
        WriteInt64(value.numerator());
        WriteInt64(value.denominator());
    }
    template <typename T, typename Write> void WriteOptional(const std::optional<T>& value, Write write)
    {
        WriteByte(value ? 1 : 0);
        if (value)
            write(*value);
    }
    void WriteBytes(const std::vector<uint8_t>& bytes);

    const std::vector<uint8_t>& GetBytes() const noexcept { return m_bytes; }

private:
    void WriteInt64(int64_t value);

    std::vector<uint8_t> m_bytes;
};
