#include "records/DataField.h"

#include "platform/text/Text.h"
#include "foundation/SystemTime.h"
#include "platform/time/WinTime.h"
#include "records/BlobField.h"
#include "foundation/PrecisionDouble.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "data fields hold values in little-endian machine form");

using Quintrel_Numeric::kDoubleTolerance;

namespace
{

std::wstring Format(const char* format, ...)
{
    char small[64];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string text;
    if (length < 0)
    {
        va_end(again);
        return {};
    }
    if (static_cast<size_t>(length) < sizeof small)
        text.assign(small, static_cast<size_t>(length));
    else
    {
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return std::wstring(text.begin(), text.end());
}

template <typename T> T Load(const uint8_t* bytes, size_t offset = 0)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Lexicographic order of the stored UTF-16 units (the terminating NUL makes a
// prefix less).
bool Utf16Less(const uint8_t* a, uint32_t aSize, const uint8_t* b, uint32_t bSize)
{
    const size_t aCount = aSize / 2;
    const size_t bCount = bSize / 2;
    for (size_t i = 0; i < aCount && i < bCount; ++i)
    {
        const auto x = Load<uint16_t>(a, i * 2);
        const auto y = Load<uint16_t>(b, i * 2);
        if (x != y)
            return x < y;
    }
    return aCount < bCount;
}

CSystemTime LoadSystemTime(const uint8_t* bytes)
{
    SYSTEMTIME time;
    std::memcpy(&time, bytes, sizeof time);
    return CSystemTime(time);
}
}

CDataField::CDataField(const CDataField& other)
    : m_type(other.m_type), m_size(other.m_size), m_writeOnce(other.m_writeOnce)
{
    if (other.m_data)
    {
        m_data = std::make_unique<uint8_t[]>(m_size);
        std::memcpy(m_data.get(), other.m_data.get(), m_size);
    }
}

CDataField& CDataField::operator=(const CDataField& other)
{
    if (this != &other)
    {
        CDataField copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CDataField::CDataField(CDataField&& other) noexcept
    : m_type(other.m_type), m_size(other.m_size), m_data(std::move(other.m_data)), m_writeOnce(other.m_writeOnce)
{
    other.m_type = DataFieldEmpty;
    other.m_size = 0;
}

CDataField& CDataField::operator=(CDataField&& other) noexcept
{
    if (this != &other)
    {
        m_type = other.m_type;
        m_size = other.m_size;
        m_data = std::move(other.m_data);
        m_writeOnce = other.m_writeOnce;
        other.m_type = DataFieldEmpty;
        other.m_size = 0;
    }
    return *this;
}

void CDataField::Clear() noexcept
{
    m_data.reset();
    m_type = DataFieldEmpty;
    m_size = 0;
}

int CDataField::FixedSize(int32_t type) noexcept
{
    switch (type)
    {
    case DataFieldEmpty: return 0;
    case DataFieldInt32: return 4;
    case DataFieldByte: return 1;
    case DataFieldDouble: return 8;
    case DataFieldHexWord: return 4;
    case DataFieldIntPair: return 8;
    case DataFieldDoublePair: return 16;
    case DataFieldUInt32: return 4;
    case DataFieldBool: return 1;
    case DataFieldSystemTime: return 16;
    case DataFieldReserved10:
    case DataFieldReserved11:
    case DataFieldReserved12: return 0;
    case DataFieldReserved13: return 2;
    case DataFieldInt64: return 8;
    default: return -1;
    }
}

bool CDataField::IsKnownType(int32_t type) noexcept
{
    return (type >= DataFieldEmpty && type <= DataFieldInt64) ||
           (type >= DataFieldBinary && type <= DataFieldDoubleList);
}

// A value whose bytes a blob reader could not take back is refused: an unknown
// or empty type, a fixed-size type with another size, or a double list whose
// count disagrees with its bytes.
bool CDataField::IsValidValue(int32_t type, uint32_t size, const void* bytes) noexcept
{
    if (type == DataFieldEmpty || !IsKnownType(type) || (size > 0 && !bytes))
        return false;
    const int fixed = FixedSize(type);
    if (fixed >= 0)
        return size == static_cast<uint32_t>(fixed);
    if (type == DataFieldDoubleList)
    {
        if (size < 4)
            return false;
        int32_t count;
        std::memcpy(&count, bytes, 4);
        return count >= 0 && static_cast<uint64_t>(count) * 8 == size - 4;
    }
    return true;
}

bool CDataField::SetValue(int32_t type, uint32_t size, const void* bytes)
{
    if (m_writeOnce ? !IsEmpty() : (!IsEmpty() && !AcceptsType(type)))
        return false;
    if (!IsValidValue(type, size, bytes))
        return false;
    std::unique_ptr<uint8_t[]> data;
    if (size > 0)
    {
        data = std::make_unique<uint8_t[]>(size);
        std::memcpy(data.get(), bytes, size);
    }
    m_type = type;
    m_size = size;
    m_data = std::move(data);
    return true;
}

template <typename T> bool CDataField::SetFixed(int32_t type, const T& value)
{
    return SetValue(type, sizeof value, &value);
}

template <typename T> bool CDataField::GetFixed(int32_t type, T& value) const
{
    if (IsEmpty() || !AcceptsType(type) || m_size != sizeof value)
        return false;
    std::memcpy(&value, m_data.get(), sizeof value);
    return true;
}

bool CDataField::SetInt32(int32_t value) { return SetFixed(DataFieldInt32, value); }
bool CDataField::SetByte(uint8_t value) { return SetFixed(DataFieldByte, value); }
bool CDataField::SetDouble(double value) { return SetFixed(DataFieldDouble, value); }
bool CDataField::SetHexWord(uint32_t value) { return SetFixed(DataFieldHexWord, value); }
bool CDataField::SetUInt32(uint32_t value) { return SetFixed(DataFieldUInt32, value); }
bool CDataField::SetInt64(int64_t value) { return SetFixed(DataFieldInt64, value); }

static_assert(sizeof(SYSTEMTIME) == 16, "a date-time is eight 16-bit fields");

bool CDataField::SetSystemTime(const SYSTEMTIME& value) { return SetFixed(DataFieldSystemTime, value); }
bool CDataField::GetSystemTime(SYSTEMTIME& value) const { return GetFixed(DataFieldSystemTime, value); }

bool CDataField::SetBool(bool value)
{
    const uint8_t byte = value ? 1 : 0;
    return SetFixed(DataFieldBool, byte);
}

bool CDataField::SetIntPair(int32_t first, int32_t second)
{
    const int32_t pair[2] = {first, second};
    return SetValue(DataFieldIntPair, sizeof pair, pair);
}

bool CDataField::SetDoublePair(double first, double second)
{
    const double pair[2] = {first, second};
    return SetValue(DataFieldDoublePair, sizeof pair, pair);
}

bool CDataField::SetBinary(uint32_t size, const void* bytes)
{
    if (size == 0)
        return true;
    if (!bytes)
        return false;
    auto data = std::make_unique<uint8_t[]>(size);
    std::memcpy(data.get(), bytes, size);
    m_type = DataFieldBinary;
    m_size = size;
    m_data = std::move(data);
    return true;
}

bool CDataField::StoreString(int32_t type, std::wstring_view text)
{
    if (!IsEmpty() && (m_writeOnce || !AcceptsType(DataFieldString)))
        return false;
    const std::u16string units = platform::ToUtf16(text.substr(0, text.find(L'\0')));
    const uint32_t size = static_cast<uint32_t>((units.size() + 1) * 2);
    auto data = std::make_unique<uint8_t[]>(size);
    std::memcpy(data.get(), units.c_str(), size); // c_str() ends in the NUL unit
    m_type = type;
    m_size = size;
    m_data = std::move(data);
    return true;
}

bool CDataField::SetString(const wchar_t* text)
{
    return text && StoreString(DataFieldString, text);
}

bool CDataField::SetString(const std::wstring& text)
{
    return StoreString(DataFieldString, text);
}

bool CDataField::SetExpandString(const wchar_t* text)
{
    return text && StoreString(DataFieldExpandString, text);
}

bool CDataField::SetExpandString(const std::wstring& text)
{
    return StoreString(DataFieldExpandString, text);
}

bool CDataField::SetDoubleList(const std::vector<double>& values)
{
    if (values.size() > (UINT32_MAX - 4) / 8)
        return false;
    std::vector<uint8_t> bytes(4 + 8 * values.size());
    const auto count = static_cast<int32_t>(values.size());
    std::memcpy(bytes.data(), &count, 4);
    if (!values.empty())
        std::memcpy(bytes.data() + 4, values.data(), 8 * values.size());
    return SetValue(DataFieldDoubleList, static_cast<uint32_t>(bytes.size()), bytes.data());
}

bool CDataField::GetBinary(uint32_t& size, const uint8_t*& bytes) const
{
    if (IsEmpty() || !AcceptsType(DataFieldBinary))
        return false;
    size = m_size;
    bytes = m_data.get();
    return true;
}

bool CDataField::GetString(std::wstring& text) const
{
    if (IsEmpty() || !AcceptsType(DataFieldString))
        return false;
    return GetStoredText(text);
}

// The stored UTF-16 text up to its terminating NUL.
bool CDataField::GetStoredText(std::wstring& text) const
{
    if (m_type != DataFieldString && m_type != DataFieldExpandString)
        return false;
    std::u16string stored(m_size / 2, u'\0');
    if (!stored.empty())
        std::memcpy(stored.data(), m_data.get(), stored.size() * 2);
    text = platform::FromUtf16(std::u16string_view(stored.c_str()));
    return true;
}

bool CDataField::GetInt32(int32_t& value) const { return GetFixed(DataFieldInt32, value); }
bool CDataField::GetByte(uint8_t& value) const { return GetFixed(DataFieldByte, value); }
bool CDataField::GetDouble(double& value) const { return GetFixed(DataFieldDouble, value); }
bool CDataField::GetHexWord(uint32_t& value) const { return GetFixed(DataFieldHexWord, value); }
bool CDataField::GetUInt32(uint32_t& value) const { return GetFixed(DataFieldUInt32, value); }
bool CDataField::GetInt64(int64_t& value) const { return GetFixed(DataFieldInt64, value); }

bool CDataField::GetBool(bool& value) const
{
    uint8_t byte = 0;
    if (!GetFixed(DataFieldBool, byte))
        return false;
    value = byte != 0;
    return true;
}

bool CDataField::GetIntPair(int32_t& first, int32_t& second) const
{
    int32_t pair[2];
    if (!GetFixed(DataFieldIntPair, pair))
        return false;
    first = pair[0];
    second = pair[1];
    return true;
}

bool CDataField::GetDoublePair(double& first, double& second) const
{
    double pair[2];
    if (!GetFixed(DataFieldDoublePair, pair))
        return false;
    first = pair[0];
    second = pair[1];
    return true;
}

// The stored count of a double list, bounded by the bytes actually held.
size_t CDataField::DoubleListCount() const noexcept
{
    if (m_type != DataFieldDoubleList || m_size < 4)
        return 0;
    const auto count = Load<int32_t>(m_data.get());
    if (count <= 0)
        return 0;
    return std::min<size_t>(static_cast<size_t>(count), (m_size - 4) / 8);
}

double CDataField::DoubleListAt(size_t index) const noexcept
{
    return Load<double>(m_data.get(), 4 + index * 8);
}

bool CDataField::GetDoubleList(std::vector<double>& values) const
{
    if (IsEmpty() || !AcceptsType(DataFieldDoubleList))
        return false;
    const size_t count = DoubleListCount();
    values.reserve(values.size() + count);
    for (size_t i = 0; i < count; ++i)
        values.push_back(DoubleListAt(i));
    return true;
}

bool CDataField::ToString(std::wstring& text) const
{
    const uint8_t* d = m_data.get();
    const int fixed = FixedSize(m_type);
    if (m_type != DataFieldEmpty && fixed > 0 && m_size < static_cast<uint32_t>(fixed))
        return false;
    switch (m_type)
    {
    case DataFieldInt32:
        text += Format("%d", Load<int32_t>(d));
        return true;
    case DataFieldByte:
        text += Format("%d", static_cast<int>(Load<int8_t>(d)));
        return true;
    case DataFieldDouble:
    {
        std::wstring number = Format("%f", Load<double>(d));
        if (number.find(L'.') != std::wstring::npos)
        {
            number.erase(number.find_last_not_of(L'0') + 1);
            if (!number.empty() && number.back() == L'.')
                number.pop_back();
        }
        text += number;
        return true;
    }
    case DataFieldHexWord:
        text += Format("0x%08x", Load<uint32_t>(d));
        return true;
    case DataFieldIntPair:
        text += Format("%d,%d", Load<int32_t>(d), Load<int32_t>(d, 4));
        return true;
    case DataFieldDoublePair:
        text += Format("%f,%f", Load<double>(d), Load<double>(d, 8));
        return true;
    case DataFieldUInt32:
        text += Format("%u", Load<uint32_t>(d));
        return true;
    case DataFieldBool:
        text += d[0] ? L"True" : L"False";
        return true;
    case DataFieldSystemTime:
        text += LoadSystemTime(d).FormatCompact();
        return true;
    case DataFieldReserved10:
    case DataFieldReserved11:
    case DataFieldReserved12:
    case DataFieldReserved13:
    case DataFieldBinary:
        text += L"[Binary]";
        return true;
    case DataFieldInt64:
        text += Format("%" PRId64, Load<int64_t>(d));
        return true;
    case DataFieldString:
    case DataFieldExpandString:
    {
        std::wstring stored;
        GetStoredText(stored);
        text += stored;
        return true;
    }
    case DataFieldSerialisedObject:
    case DataFieldDoubleList:
        return true;
    default:
        return false;
    }
}

uint32_t CDataField::GetSerialisedSize() const noexcept
{
    if (m_type >= DataFieldBinary)
        return 5 + m_size;
    const int fixed = FixedSize(m_type);
    return 1 + static_cast<uint32_t>(fixed > 0 ? fixed : 0);
}

bool CDataField::operator==(const CDataField& other) const
{
    if (m_type != other.m_type || m_size != other.m_size)
        return false;
    if (m_type == DataFieldDoubleList)
    {
        const size_t count = DoubleListCount();
        if (count != other.DoubleListCount())
            return false;
        for (size_t i = 0; i < count; ++i)
            if (!(std::fabs(DoubleListAt(i) - other.DoubleListAt(i)) < kDoubleTolerance))
                return false;
        return true;
    }
    if (m_type == DataFieldDouble && m_size == 8)
        return std::fabs(Load<double>(m_data.get()) - Load<double>(other.m_data.get())) < kDoubleTolerance;
    return m_size == 0 || std::memcmp(m_data.get(), other.m_data.get(), m_size) == 0;
}

// Two registry trees carried by type-104 fields, in the trees' order
// (records/RegistryEx.cpp).
bool SerialisedObjectLess(const CDataField& a, const CDataField& b);

bool CDataField::operator<(const CDataField& other) const
{
    if (m_type != other.m_type)
        return false;
    const uint8_t* a = m_data.get();
    const uint8_t* b = other.m_data.get();
    const int fixed = FixedSize(m_type);
    if (fixed > 0 && (m_size < static_cast<uint32_t>(fixed) || other.m_size < static_cast<uint32_t>(fixed)))
        return false;
    switch (m_type)
    {
    case DataFieldInt32: return Load<int32_t>(a) < Load<int32_t>(b);
    case DataFieldByte:
    case DataFieldBool: return a[0] < b[0];
    case DataFieldDouble: return Load<double>(b) - Load<double>(a) >= kDoubleTolerance;
    case DataFieldHexWord:
    case DataFieldUInt32: return Load<uint32_t>(a) < Load<uint32_t>(b);
    case DataFieldIntPair:
    {
        const auto x = Load<int32_t>(a), y = Load<int32_t>(b);
        return x != y ? x < y : Load<int32_t>(a, 4) < Load<int32_t>(b, 4);
    }
    case DataFieldDoublePair:
    {
        const auto x = Load<double>(a), y = Load<double>(b);
        return x != y ? x < y : Load<double>(a, 8) < Load<double>(b, 8);
    }
    case DataFieldSystemTime: return LoadSystemTime(a) < LoadSystemTime(b);
    case DataFieldReserved13: return Load<uint16_t>(a) < Load<uint16_t>(b);
    case DataFieldInt64: return Load<int64_t>(a) < Load<int64_t>(b);
    case DataFieldString: return Utf16Less(a, m_size, b, other.m_size);
    case DataFieldSerialisedObject: return SerialisedObjectLess(*this, other);
    case DataFieldDoubleList:
    {
        const size_t aCount = DoubleListCount();
        const size_t bCount = other.DoubleListCount();
        for (size_t i = 0; i < aCount && i < bCount; ++i)
        {
            const double x = DoubleListAt(i), y = other.DoubleListAt(i);
            if (x != y)
                return x < y;
        }
        return aCount < bCount;
    }
    default: return false;
    }
}

bool DataFieldVectorToString(const CDataFieldVector& fields, std::wstring& text)
{
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (i > 0)
            text += L", ";
        if (!fields[i].ToString(text))
            return false;
    }
    return true;
}

namespace
{
template <typename Setter> bool AppendField(CDataFieldVector& fields, Setter&& set)
{
    fields.emplace_back();
    if (set(fields.back()))
        return true;
    fields.pop_back();
    return false;
}
}

bool AppendDataFieldInt32(CDataFieldVector& fields, int32_t value)
{
    return AppendField(fields, [&](CDataField& f) { return f.SetInt32(value); });
}

bool AppendDataFieldByte(CDataFieldVector& fields, uint8_t value)
{
    return AppendField(fields, [&](CDataField& f) { return f.SetByte(value); });
}

bool AppendDataFieldHexWord(CDataFieldVector& fields, uint32_t value)
{
    return AppendField(fields, [&](CDataField& f) { return f.SetHexWord(value); });
}

bool AppendDataFieldUInt32(CDataFieldVector& fields, uint32_t value)
{
    return AppendField(fields, [&](CDataField& f) { return f.SetUInt32(value); });
}

bool AppendDataFieldBinary(CDataFieldVector& fields, uint32_t size, const void* bytes)
{
    return AppendField(fields, [&](CDataField& f) { return f.SetBinary(size, bytes); });
}

bool GetDataFieldBinaryAt(const CDataFieldVector& fields, size_t index, uint32_t& size, const uint8_t*& bytes)
{
    return index < fields.size() && fields[index].GetType() == DataFieldBinary &&
           fields[index].GetBinary(size, bytes);
}

bool CDataField::Write(CBlobField& blob) const
{
    if (!blob.WriteUInt8(static_cast<uint8_t>(m_type)))
        return false;
    switch (m_type)
    {
    case DataFieldEmpty:
        return true;
    case DataFieldString:
    case DataFieldExpandString:
    {
        std::wstring text;
        if (!GetStoredText(text))
            return false;
        text.push_back(L'\0');
        return blob.WriteStdString(text);
    }
    case DataFieldBinary:
    case DataFieldSerialisedObject:
    case DataFieldDoubleList:
        return blob.WriteSizedBytes(m_data.get(), m_size);
    default:
        return m_size == 0 || blob.WriteBytes(m_data.get(), m_size);
    }
}

bool CDataField::Read(CBlobField& blob)
{
    Clear();
    uint8_t type = 0;
    if (!blob.ReadUInt8(type) || !IsKnownType(type))
        return false;
    bool read = false;
    switch (type)
    {
    case DataFieldEmpty:
        return true;
    case DataFieldString:
    case DataFieldExpandString:
    {
        std::wstring text;
        read = blob.ReadStdString(text) &&
               (type == DataFieldString ? SetString(text) : SetExpandString(text));
        break;
    }
    case DataFieldBinary:
    case DataFieldSerialisedObject:
    case DataFieldDoubleList:
    {
        std::unique_ptr<uint8_t[]> bytes;
        uint32_t size = 0;
        read = blob.ReadSizedBuffer(bytes, size) && static_cast<int32_t>(size) >= 0 &&
               (type == DataFieldBinary ? SetBinary(size, bytes.get()) : SetValue(type, size, bytes.get()));
        break;
    }
    default:
    {
        const auto size = static_cast<uint32_t>(FixedSize(type));
        uint8_t bytes[16] = {};
        read = (size == 0 || blob.ReadBytes(bytes, size)) && SetValue(type, size, bytes);
        break;
    }
    }
    if (!read)
        Clear();
    return read;
}

namespace
{
constexpr uint8_t kDataFieldVectorVersion = 2;
constexpr uint8_t kFirstUtf16DataFieldVectorVersion = 2;
}

bool WriteDataFieldVector(const CDataFieldVector& fields, CBlobField& blob)
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || fields.size() > INT32_MAX)
        return false;
    if (!blob.WriteUInt8(kDataFieldVectorVersion) || !blob.WriteInt32(static_cast<int32_t>(fields.size())))
        return false;
    // The texts in the encoding the version stands for, as the reader takes
    // them (and as GetDataFieldVectorSize measured them), whatever encoding
    // the blob had.
    blob.SetStringEncodingForVersion(kDataFieldVectorVersion, kFirstUtf16DataFieldVectorVersion);
    for (const CDataField& field : fields)
        if (!field.Write(blob))
            return false;
    return true;
}

uint32_t GetDataFieldVectorSize(const CDataFieldVector& fields, const CBlobField&)
{
    uint32_t size = 9;
    for (const CDataField& field : fields)
        size += field.GetSerialisedSize();
    return size;
}

bool ReadDataFieldVector(CDataFieldVector& fields, CBlobField& blob)
{
    fields.clear();
    CBlobField::CReadableBloblet section(blob);
    if (!section.IsValid())
        return false;
    uint8_t version = 0;
    int32_t count = 0;
    if (!blob.ReadUInt8(version) || version == 0 || !blob.ReadInt32(count) || count < 0)
        return false;
    blob.SetStringEncodingForVersion(version, kFirstUtf16DataFieldVectorVersion);
    // Nothing is reserved for the count: every field takes at least one byte,
    // so the walk ends at the first field the remaining bytes cannot hold, or
    // where the fields made would hold too much for the bytes they took.
    const uint32_t start = blob.GetPosition();
    for (int32_t i = 0; i < count; ++i)
    {
        if (static_cast<uint32_t>(i) >=
            kDataFieldVectorFreeFields + (blob.GetPosition() - start) / kDataFieldVectorBytesPerField)
            return false;
        fields.emplace_back();
        if (!fields.back().Read(blob))
            return false;
    }
    return true;
}
