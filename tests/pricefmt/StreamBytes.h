#pragma once
// Golden stream bytes written by hand in the tests: primitives in
// little-endian order, strings as a byte count and UTF-16 (or single-byte)
// text, and sections whose length word is filled in when they end.

#include "records/BlobField.h"
#include "platform/time/WinTime.h"
#include "records/DataField.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pricefmttest
{
using Bytes = std::vector<uint8_t>;

class CBytes
{
public:
    CBytes& U8(int v)
    {
        m_bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    CBytes& U16(int v) { return Raw(static_cast<uint16_t>(v)); }
    CBytes& I32(int32_t v) { return Raw(v); }
    CBytes& U32(uint32_t v) { return Raw(v); }
    CBytes& F64(double v) { return Raw(v); }
    // A framework string in UTF-16: byte count, then the code units.
    CBytes& Str(const std::wstring& text)
    {
        U32(static_cast<uint32_t>(text.size() * 2));
        for (wchar_t ch : text)
            U16(static_cast<int>(ch));
        return *this;
    }
    // Eight 16-bit fields: year, month, day of week, day, hour, minute, second, ms.
    CBytes& Date(int year, int month, int day)
    {
        return U16(year).U16(month).U16(0).U16(day).U16(0).U16(0).U16(0).U16(0);
    }
    CBytes& Append(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A section: a length word filled in by End with the bytes between.
    CBytes& Begin()
    {
        m_open.push_back(m_bytes.size());
        return U32(0);
    }
    CBytes& End()
    {
        const size_t start = m_open.back();
        m_open.pop_back();
        const uint32_t length = static_cast<uint32_t>(m_bytes.size() - start - 4);
        std::memcpy(&m_bytes[start], &length, 4);
        return *this;
    }

    // Data fields in their stream form (type byte, value).
    CBytes& IntField(int32_t v) { return U8(1).I32(v); }
    CBytes& DoubleField(double v) { return U8(3).F64(v); }
    CBytes& BoolField(bool v) { return U8(8).U8(v ? 1 : 0); }
    CBytes& EmptyField() { return U8(0); }
    // A wide string field: its text and terminating NUL, in UTF-16 ...
    CBytes& StringField(const std::wstring& text) { return U8(102).Str(text + L'\0'); }
    // ... or, in an ANSI stream, one byte a character.
    CBytes& AnsiStringField(const std::string& text)
    {
        U8(102).U32(static_cast<uint32_t>(text.size() + 1));
        for (char ch : text)
            U8(static_cast<uint8_t>(ch));
        return U8(0);
    }

    const Bytes& Get() const noexcept { return m_bytes; }
    size_t Size() const noexcept { return m_bytes.size(); }

private:
    template <typename T> CBytes& Raw(T v)
    {
        uint8_t raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        m_bytes.insert(m_bytes.end(), raw, raw + sizeof v);
        return *this;
    }

    Bytes m_bytes;
    std::vector<size_t> m_open;
};

// A blob over a copy of the bytes, cursor at the start, UTF-16 strings.
inline void Load(CBlobField& blob, const Bytes& bytes)
{
    blob.AssignCopy(bytes.data(), static_cast<uint32_t>(bytes.size()), 3);
}

// The bytes written so far (up to the cursor).
inline Bytes Written(const CBlobField& blob)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!blob.GetBuffer(data, size))
        return {};
    return Bytes(data, data + blob.GetPosition());
}

// Writes an object into a blob of exactly its stated size and returns the
// bytes; the test fails when the write does not fill it.
template <typename T> Bytes WriteExact(const T& object, uint32_t size)
{
    CBlobField blob(size, nullptr, 3);
    if (!object.Serialise(blob) || blob.GetPosition() != size)
        return {};
    return Written(blob);
}

// Field vectors written by hand.
class CFields
{
public:
    CFields& Byte(int v) { return Add([&](CDataField& f) { return f.SetByte(static_cast<uint8_t>(v)); }); }
    CFields& Int(int32_t v) { return Add([&](CDataField& f) { return f.SetInt32(v); }); }
    CFields& UInt(uint32_t v) { return Add([&](CDataField& f) { return f.SetUInt32(v); }); }
    CFields& Hex(uint32_t v) { return Add([&](CDataField& f) { return f.SetHexWord(v); }); }
    CFields& Bool(bool v) { return Add([&](CDataField& f) { return f.SetBool(v); }); }
    CFields& Double(double v) { return Add([&](CDataField& f) { return f.SetDouble(v); }); }
    CFields& Text(const std::wstring& v) { return Add([&](CDataField& f) { return f.SetString(v); }); }
    CFields& Word(uint16_t v) { return Add([&](CDataField& f) { return f.SetValue(13, 2, &v); }); }
    CFields& Date(int year, int month, int day)
    {
        SYSTEMTIME t;
        t.wYear = static_cast<uint16_t>(year);
        t.wMonth = static_cast<uint16_t>(month);
        t.wDay = static_cast<uint16_t>(day);
        return Add([&](CDataField& f) { return f.SetSystemTime(t); });
    }
    CFields& Binary(const Bytes& bytes)
    {
        return Add([&](CDataField& f) { return f.SetBinary(static_cast<uint32_t>(bytes.size()), bytes.data()); });
    }
    CFields& Empty()
    {
        m_fields.emplace_back();
        return *this;
    }
    const CDataFieldVector& Get() const noexcept { return m_fields; }

private:
    template <typename Set> CFields& Add(Set set)
    {
        m_fields.emplace_back();
        set(m_fields.back());
        return *this;
    }
    CDataFieldVector m_fields;
};
}
