#include "records/BlobField.h"

#include "foundation/SystemTimeSpan.h"
#include "platform/text/Guid.h"
#include "platform/text/Text.h"
#include "platform/time/WinTime.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace
{
constexpr uint32_t kHeaderSize = 4;

const AnsiStringSerializer kAnsiSerializer;
const UTF8StringSerializer kUtf8Serializer;
const UTF16StringSerializer kUtf16Serializer;

// The serializer that measures a code's strings; UTF-16 when none is chosen.
const StringSerializerI& MeasuringSerializer(int32_t code) noexcept
{
    switch (code)
    {
    case StringEncodingAnsi: return kAnsiSerializer;
    case StringEncodingUtf8: return kUtf8Serializer;
    default: return kUtf16Serializer;
    }
}
}

CBlobField::CBlobField(CSerializerContainer* container) noexcept : m_container(container) {}

CBlobField::CBlobField(uint8_t* buffer, uint32_t size, CSerializerContainer* container, int32_t encoding)
    : m_size(buffer ? size : 0), m_buffer(buffer), m_container(container)
{
    SetStringEncoding(encoding);
}

CBlobField::CBlobField(CSerializerContainer* container, int32_t encoding) : m_container(container)
{
    SetStringEncoding(encoding);
}

CBlobField::CBlobField(uint32_t size, CSerializerContainer* container, int32_t encoding) : m_container(container)
{
    Allocate(size);
    SetStringEncoding(encoding);
}

CBlobField::CBlobField(const CBlobField& other) : m_container(other.m_container)
{
    if (other.m_buffer && other.m_size)
    {
        m_buffer.reset(new uint8_t[other.m_size]);
        std::memcpy(m_buffer.get(), other.m_buffer.get(), other.m_size);
        m_size = other.m_size;
    }
    if (other.m_serializer)
    {
        m_serializer = CreateStringSerializer(other.m_encoding);
        m_encoding = other.m_encoding;
    }
}

CBlobField::~CBlobField() = default;

int32_t CBlobField::GetStringEncoding() const
{
    return m_encoding;
}

void CBlobField::SetStringEncodingForVersion(uint32_t storedVersion, uint32_t firstUtf16Version)
{
    SetStringEncoding(storedVersion < firstUtf16Version ? StringEncodingAnsi : StringEncodingUtf16);
}

void CBlobField::SetStringEncoding(const int32_t& code)
{
    // The encoding already installed keeps its serializer: writers of
    // versioned sections install theirs for every section.
    if (m_serializer && code == m_encoding)
        return;
    m_serializer = CreateStringSerializer(code);
    m_encoding = m_serializer ? code : StringEncodingNone;
}

bool CBlobField::WriteHeader()
{
    if (!m_buffer || m_size < kHeaderSize)
        return false;
    m_position = 0;
    return WriteUInt32(m_size);
}

bool CBlobField::SkipHeader()
{
    if (!m_buffer || m_size < kHeaderSize)
        return false;
    m_position = kHeaderSize;
    return true;
}

uint32_t CBlobField::GetHeaderSize(const CBlobField&) const
{
    return kHeaderSize;
}

bool CBlobField::Allocate(uint32_t n)
{
    if (n == m_size && (m_buffer || n == 0))
        return true;
    Free();
    if (n == 0)
        return true;
    m_buffer.reset(new (std::nothrow) uint8_t[n]);
    if (!m_buffer)
        return false;
    m_size = n;
    return true;
}

void CBlobField::Attach(uint8_t* buffer, uint32_t n) noexcept
{
    m_buffer.reset(buffer);
    m_size = buffer ? n : 0;
    m_position = 0;
}

bool CBlobField::AssignCopy(const void* bytes, uint32_t n, int32_t encoding)
{
    Free();
    SetStringEncoding(encoding);
    if (!n)
        return true;
    if (!Allocate(n))
        return false;
    std::memcpy(m_buffer.get(), bytes, n);
    return true;
}

bool CBlobField::SetSizedBytes(const void* bytes, uint32_t n, int32_t encoding)
{
    Free();
    SetStringEncoding(encoding);
    if (n > std::numeric_limits<uint32_t>::max() - kHeaderSize || !Allocate(n + kHeaderSize))
    {
        Free();
        return false;
    }
    Store(m_buffer.get(), n);
    if (n)
        std::memcpy(m_buffer.get() + kHeaderSize, bytes, n);
    return true;
}

void CBlobField::Free() noexcept
{
    m_buffer.reset();
    m_size = 0;
    m_position = 0;
}

uint8_t* CBlobField::Detach() noexcept
{
    m_size = 0;
    m_position = 0;
    return m_buffer.release();
}

bool CBlobField::GetBuffer(const uint8_t*& data, uint32_t& size) const noexcept
{
    if (!m_buffer || !m_size)
        return false;
    data = m_buffer.get();
    size = m_size;
    return true;
}

bool CBlobField::SetPosition(uint32_t position) noexcept
{
    if (position > m_size)
        return false;
    m_position = position;
    return true;
}

StringSerializerI& CBlobField::GetStringSerializer()
{
    if (!m_serializer)
    {
        m_serializer = std::make_unique<UTF16StringSerializer>();
        m_encoding = StringEncodingUtf16;
    }
    return *m_serializer;
}

int32_t CBlobField::TextEncoding()
{
    if (m_encoding == StringEncodingNone)
        GetStringSerializer();
    return m_encoding;
}

uint32_t CBlobField::GetStringSize(std::wstring_view text) const
{
    return static_cast<uint32_t>(kHeaderSize + MeasuringSerializer(GetStringEncoding()).GetEncodedSize(text));
}

bool CBlobField::Put(const void* p, size_t n) noexcept
{
    if (!Fits(n))
        return false;
    if (n)
        std::memcpy(m_buffer.get() + m_position, p, n);
    m_position += static_cast<uint32_t>(n);
    return true;
}

bool CBlobField::Take(void* p, size_t n) noexcept
{
    if (!Fits(n))
        return false;
    if (n)
        std::memcpy(p, m_buffer.get() + m_position, n);
    m_position += static_cast<uint32_t>(n);
    return true;
}

bool CBlobField::WriteBytes(const void* p, int64_t n)
{
    return n > 0 && Put(p, static_cast<size_t>(n));
}

bool CBlobField::ReadBytes(void* p, size_t n)
{
    return Take(p, n);
}

bool CBlobField::WriteSizedBytes(const void* p, uint32_t n)
{
    // Both parts must fit before anything is written.
    if (!Fits(size_t{kHeaderSize} + n))
        return false;
    WriteUInt32(n);
    return Put(p, n);
}

bool CBlobField::WriteByteVector(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() > std::numeric_limits<uint32_t>::max())
        return false;
    return WriteSizedBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool CBlobField::ReadSizedBytes(std::vector<uint8_t>& bytes)
{
    bytes.clear();
    int32_t count;
    if (!ReadInt32(count))
        return false;
    if (count < 0 || static_cast<uint32_t>(count) > GetRemaining())
        return false;
    bytes.resize(static_cast<size_t>(count));
    return Take(bytes.data(), bytes.size());
}

bool CBlobField::ReadSizedBuffer(std::unique_ptr<uint8_t[]>& data, uint32_t& n)
{
    int32_t count;
    if (!ReadInt32(count))
        return false;
    if (count < 0 || static_cast<uint32_t>(count) > GetRemaining())
        return false;
    if (!ReadBytesAlloc(static_cast<uint32_t>(count), data))
        return false;
    n = static_cast<uint32_t>(count);
    return true;
}

bool CBlobField::ReadBytesInto(uint32_t n, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (!Fits(n))
        return false;
    bytes.resize(n);
    return Take(bytes.data(), n);
}

bool CBlobField::ReadBytesAlloc(uint32_t n, std::unique_ptr<uint8_t[]>& data)
{
    data.reset();
    if (!Fits(n))
        return false;
    data.reset(new (std::nothrow) uint8_t[n ? n : 1]);
    if (!data)
        return false;
    return Take(data.get(), n);
}

bool CBlobField::WriteSystemTime(const SYSTEMTIME& t)
{
    if (Fits(kBlobSystemTimeSize))
    {
        uint8_t* out = m_buffer.get() + m_position;
        const uint16_t fields[] = {t.wYear, t.wMonth,  t.wDayOfWeek, t.wDay,
                                   t.wHour, t.wMinute, t.wSecond,    t.wMilliseconds};
        for (size_t i = 0; i < 8; ++i)
            Store(out + 2 * i, fields[i]);
        m_position += kBlobSystemTimeSize;
        return true;
    }
    // A cut write keeps the fields that fit.
    return WriteInt16(static_cast<int16_t>(t.wYear)) && WriteInt16(static_cast<int16_t>(t.wMonth))
        && WriteInt16(static_cast<int16_t>(t.wDayOfWeek)) && WriteInt16(static_cast<int16_t>(t.wDay))
        && WriteInt16(static_cast<int16_t>(t.wHour)) && WriteInt16(static_cast<int16_t>(t.wMinute))
        && WriteInt16(static_cast<int16_t>(t.wSecond)) && WriteInt16(static_cast<int16_t>(t.wMilliseconds));
}

bool CBlobField::ReadSystemTime(SYSTEMTIME& t)
{
    uint16_t* const order[] = {&t.wYear,   &t.wMonth,  &t.wDayOfWeek, &t.wDay,
                               &t.wHour,   &t.wMinute, &t.wSecond,    &t.wMilliseconds};
    if (Fits(kBlobSystemTimeSize))
    {
        const uint8_t* in = m_buffer.get() + m_position;
        for (size_t i = 0; i < 8; ++i)
            *order[i] = Load<uint16_t>(in + 2 * i);
        m_position += kBlobSystemTimeSize;
        return true;
    }
    // A cut read keeps the fields that were there.
    for (uint16_t* field : order)
    {
        int16_t v;
        if (!ReadInt16(v))
            return false;
        *field = static_cast<uint16_t>(v);
    }
    return true;
}

bool CBlobField::WriteGuid(const GUID& g)
{
    uint8_t bytes[16];
    platform::GuidToBytes(g, bytes);
    return Put(bytes, sizeof bytes);
}

bool CBlobField::ReadGuid(GUID& g)
{
    uint8_t bytes[16];
    if (!Take(bytes, sizeof bytes))
        return false;
    g = platform::GuidFromBytes(bytes);
    return true;
}

bool CBlobField::WriteTimeSpan(const CSystemTimeSpan& span)
{
    return WriteInt32(span.GetDays()) && WriteInt16(span.GetHours()) && WriteInt16(span.GetMinutes())
        && WriteInt16(span.GetSeconds()) && WriteInt16(span.GetMilliseconds());
}

bool CBlobField::ReadTimeSpan(CSystemTimeSpan& span)
{
    // Every part is attempted; a part that is missing counts as 0 and one out
    // of its range leaves the span's previous value of that part.
    int32_t days = 0;
    int16_t hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    bool ok = ReadInt32(days);
    ok = ReadInt16(hours) && ok;
    ok = ReadInt16(minutes) && ok;
    ok = ReadInt16(seconds) && ok;
    ok = ReadInt16(milliseconds) && ok;
    span.SetDays(days);
    if (hours >= -23 && hours <= 23)
        span.SetHours(hours);
    if (minutes >= -59 && minutes <= 59)
        span.SetMinutes(minutes);
    if (seconds >= -59 && seconds <= 59)
        span.SetSeconds(seconds);
    if (milliseconds >= -999 && milliseconds <= 999)
        span.SetMilliseconds(milliseconds);
    return ok;
}

namespace
{
constexpr size_t kZoneNameUnits = 32;
}

bool CBlobField::WriteTimeZone(const TIME_ZONE_INFORMATION& zone)
{
    const auto writeName = [this](const char16_t* name) {
        uint8_t bytes[kZoneNameUnits * 2];
        for (size_t i = 0; i < kZoneNameUnits; ++i)
            Store(bytes + 2 * i, static_cast<uint16_t>(name[i]));
        return Put(bytes, sizeof bytes);
    };
    return WriteInt32(zone.Bias) && writeName(zone.StandardName) && WriteSystemTime(zone.StandardDate)
        && WriteInt32(zone.StandardBias) && writeName(zone.DaylightName) && WriteSystemTime(zone.DaylightDate)
        && WriteInt32(zone.DaylightBias);
}

bool CBlobField::ReadTimeZone(TIME_ZONE_INFORMATION& zone)
{
    const auto readName = [this](char16_t* name) {
        uint8_t bytes[kZoneNameUnits * 2];
        if (!Take(bytes, sizeof bytes))
            return false;
        for (size_t i = 0; i < kZoneNameUnits; ++i)
            name[i] = static_cast<char16_t>(Load<uint16_t>(bytes + 2 * i));
        return true;
    };
    return ReadInt32(zone.Bias) && readName(zone.StandardName) && ReadSystemTime(zone.StandardDate)
        && ReadInt32(zone.StandardBias) && readName(zone.DaylightName) && ReadSystemTime(zone.DaylightDate)
        && ReadInt32(zone.DaylightBias);
}

bool CBlobField::WriteText(std::wstring_view text)
{
    // Measured first so that a string that does not fit fails without
    // encoding it; then encoded straight into the buffer after its count.
    const int32_t encoding = TextEncoding();
    size_t size;
    switch (encoding)
    {
    case StringEncodingAnsi: size = text.size(); break;
    case StringEncodingUtf8: size = platform::Utf8Length(text); break;
    default: size = platform::Utf16ByteSize(text); break;
    }
    if (size > std::numeric_limits<uint32_t>::max() - kHeaderSize || !Fits(kHeaderSize + size))
        return false;
    uint8_t* out = m_buffer.get() + m_position;
    Store(out, static_cast<uint32_t>(size));
    out += kHeaderSize;
    switch (encoding)
    {
    case StringEncodingAnsi: platform::EncodeAnsi(text, out); break;
    case StringEncodingUtf8: platform::EncodeUtf8(text, out); break;
    default: platform::EncodeUtf16LE(text, out); break;
    }
    m_position += static_cast<uint32_t>(kHeaderSize + size);
    return true;
}

bool CBlobField::ReadText(std::wstring& text)
{
    // Decoded straight from the buffer; a failed read decodes nothing, which
    // empties the target.
    const int32_t encoding = TextEncoding();
    int32_t count;
    if (!ReadInt32(count) || count < 0 || static_cast<uint32_t>(count) > GetRemaining())
    {
        text.clear();
        return false;
    }
    const uint8_t* bytes = m_buffer.get() + m_position;
    const auto size = static_cast<size_t>(count);
    switch (encoding)
    {
    case StringEncodingAnsi: text = platform::FromAnsi(std::string_view(reinterpret_cast<const char*>(bytes), size)); break;
    case StringEncodingUtf8: text = platform::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes), size)); break;
    default: platform::DecodeUtf16LE(bytes, size / 2, text); break;
    }
    m_position += static_cast<uint32_t>(count);
    return true;
}

bool CBlobField::WriteString(const std::wstring& text)
{
    return WriteText(text);
}

bool CBlobField::WriteStdString(const std::wstring& text)
{
    return WriteText(text);
}

bool CBlobField::ReadString(std::wstring& text)
{
    const bool ok = ReadText(text);
    const size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos)
        text.resize(nul);
    return ok;
}

bool CBlobField::ReadStdString(std::wstring& text)
{
    return ReadText(text);
}

CBlobField::CWritableBloblet::CWritableBloblet(CBlobField& blob) noexcept : CBloblet(blob)
{
    const uint32_t start = blob.m_position;
    if (blob.WriteUInt32(0))
        m_offset = start;
}

CBlobField::CWritableBloblet::~CWritableBloblet()
{
    if (m_offset < 0)
        return;
    const auto offset = static_cast<uint32_t>(m_offset);
    // The word is still inside the buffer unless the blob was replaced.
    if (!m_blob.m_buffer || offset > m_blob.m_size - kHeaderSize || m_blob.m_position < offset + kHeaderSize)
        return;
    Store(m_blob.m_buffer.get() + offset, m_blob.m_position - offset - kHeaderSize);
}

CBlobField::CReadableBloblet::CReadableBloblet(CBlobField& blob) noexcept : CBloblet(blob)
{
    if (blob.ReadUInt32(m_length) && m_length <= blob.GetRemaining())
    {
        m_valid = true;
        m_start = blob.m_position;
    }
    else
        blob.m_position = blob.m_size;
}

CBlobField::CReadableBloblet::~CReadableBloblet()
{
    if (!m_valid)
        return;
    if (m_blob.m_position < m_start || m_start > m_blob.m_size)
    {
        m_blob.m_position = m_blob.m_size;
        return;
    }
    const uint32_t consumed = m_blob.m_position - m_start;
    if (consumed < m_length)
        m_blob.m_position = std::min<uint32_t>(m_start + m_length, m_blob.m_size);
    else if (consumed > m_length)
        m_blob.m_position = m_blob.m_size;
}

uint32_t GetBlobStringSize(std::wstring_view text)
{
    return static_cast<uint32_t>(kHeaderSize + platform::Utf16ByteSize(text));
}

uint32_t GetBlobStringSize(std::wstring_view text, EStringEncoding encoding)
{
    return static_cast<uint32_t>(kHeaderSize + MeasuringSerializer(encoding).GetEncodedSize(text));
}
