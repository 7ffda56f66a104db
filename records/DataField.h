#pragma once
// The system's self-describing typed value: a type code and the value's bytes
// in machine (little-endian) form. It carries registry and settings values,
// parameter lists of server packages and values shown as text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBlobField;
class CRegistryEx;
struct SYSTEMTIME;

enum EDataFieldType : int32_t
{
    DataFieldEmpty = 0,
    DataFieldInt32 = 1,
    DataFieldByte = 2,
    DataFieldDouble = 3,
    DataFieldHexWord = 4,   // a 32-bit word shown in hexadecimal
    DataFieldIntPair = 5,
    DataFieldDoublePair = 6,
    DataFieldUInt32 = 7,
    DataFieldBool = 8,
    DataFieldSystemTime = 9,
    DataFieldReserved10 = 10, // 10 to 13 are reserved: nothing creates them
    DataFieldReserved11 = 11,
    DataFieldReserved12 = 12,
    DataFieldReserved13 = 13,
    DataFieldInt64 = 14,
    DataFieldBinary = 101,
    DataFieldString = 102,
    DataFieldExpandString = 103,
    DataFieldSerialisedObject = 104, // the bytes a registry tree wrote into a blob
    DataFieldDoubleList = 105,
};

class CDataField
{
public:
    CDataField() = default;
    explicit CDataField(bool writeOnce) : m_writeOnce(writeOnce) {}
    CDataField(const CDataField& other);
    CDataField& operator=(const CDataField& other);
    CDataField(CDataField&& other) noexcept;
    CDataField& operator=(CDataField&& other) noexcept;
    virtual ~CDataField() = default;

    // Whether a value of the type may replace the current one: the base
    // accepts only the type it holds.
    virtual bool AcceptsType(int32_t type) const { return type == m_type; }

    void Clear() noexcept;
    bool IsEmpty() const noexcept { return m_type == DataFieldEmpty; }
    int32_t GetType() const noexcept { return m_type; }
    uint32_t GetSize() const noexcept { return m_size; }
    const uint8_t* GetData() const noexcept { return m_data.get(); }
    bool IsWriteOnce() const noexcept { return m_writeOnce; }

    // Stores a value. Refused when write-once and not empty, or when the
    // field holds a value of a type it does not accept.
    bool SetValue(int32_t type, uint32_t size, const void* bytes);
    bool SetInt32(int32_t value);
    bool SetByte(uint8_t value);
    bool SetDouble(double value);
    bool SetHexWord(uint32_t value);
    bool SetIntPair(int32_t first, int32_t second);
    bool SetDoublePair(double first, double second);
    bool SetUInt32(uint32_t value);
    bool SetBool(bool value);
    bool SetSystemTime(const SYSTEMTIME& value);
    bool SetInt64(int64_t value);
    // Type 101; n = 0 changes nothing and succeeds. Ignores write-once and
    // the accepted types.
    bool SetBinary(uint32_t size, const void* bytes);
    // Type 102, stored as UTF-16 with its terminating NUL; a standard string
    // is stored up to its first NUL. A null text is refused.
    bool SetString(const wchar_t* text);
    bool SetString(const std::wstring& text);
    bool SetExpandString(const wchar_t* text);
    bool SetExpandString(const std::wstring& text);
    bool SetDoubleList(const std::vector<double>& values);
    // Type 104: the bytes the registry tree writes into a blob of the global
    // serializer container; false, field unchanged, when the write fails.
    bool SetSerialisedObject(const CRegistryEx& tree);

    // Getters: false, output untouched, when the field is empty or does not
    // accept the requested type.
    bool GetBinary(uint32_t& size, const uint8_t*& bytes) const;
    bool GetString(std::wstring& text) const;
    bool GetInt32(int32_t& value) const;
    bool GetByte(uint8_t& value) const;
    bool GetDouble(double& value) const;
    bool GetHexWord(uint32_t& value) const;
    bool GetIntPair(int32_t& first, int32_t& second) const;
    bool GetDoublePair(double& first, double& second) const;
    bool GetUInt32(uint32_t& value) const;
    bool GetBool(bool& value) const;
    bool GetSystemTime(SYSTEMTIME& value) const;
    bool GetInt64(int64_t& value) const;
    // Appends the stored doubles to the list.
    bool GetDoubleList(std::vector<double>& values) const;
    // Lets the tree read itself from the stored bytes (type 104).
    bool GetSerialisedObject(CRegistryEx& tree) const;

    // Appends the text form; false for the empty field and unknown types.
    bool ToString(std::wstring& text) const;

    // Blob form of one field: the type code as a byte, then the value.
    bool Write(CBlobField& blob) const;
    // Reads one field; on any failure the field is left empty.
    bool Read(CBlobField& blob);
    uint32_t GetSerialisedSize() const noexcept;

    bool operator==(const CDataField& other) const;
    bool operator!=(const CDataField& other) const { return !(*this == other); }
    bool operator<(const CDataField& other) const;
    bool operator>(const CDataField& other) const { return other < *this; }
    bool operator<=(const CDataField& other) const { return !(other < *this); }
    bool operator>=(const CDataField& other) const { return !(*this < other); }

    // The fixed byte size of types 1 to 14 (0 for the reserved 10 to 12),
    // or -1 for a type without one.
    static int FixedSize(int32_t type) noexcept;
    static bool IsKnownType(int32_t type) noexcept;

private:
    template <typename T> bool SetFixed(int32_t type, const T& value);
    template <typename T> bool GetFixed(int32_t type, T& value) const;
    static bool IsValidValue(int32_t type, uint32_t size, const void* bytes) noexcept;
    bool StoreString(int32_t type, std::wstring_view text);
    bool GetStoredText(std::wstring& text) const;
    size_t DoubleListCount() const noexcept;
    double DoubleListAt(size_t index) const noexcept;

    int32_t m_type = DataFieldEmpty;
    uint32_t m_size = 0;
    std::unique_ptr<uint8_t[]> m_data;
    bool m_writeOnce = false;
};

using CDataFieldVector = std::vector<CDataField>;

// Versioned vector form: a section with version byte 2, a 32-bit count and
// each field. Strings of version 1 were stored in the ANSI code page, those of
// version 2 in UTF-16: reading and writing a vector installs that encoding in
// the blob, and it stays installed for what follows.
bool WriteDataFieldVector(const CDataFieldVector& fields, CBlobField& blob);
uint32_t GetDataFieldVectorSize(const CDataFieldVector& fields, const CBlobField& blob);
// Empties the vector first; stops at the first field that cannot be read,
// which stays in the vector, empty. A field costs far more memory than the
// one byte an empty field takes in a blob, so the read also fails, keeping
// the fields read so far, where a further field would make more than
// kDataFieldVectorFreeFields fields plus one for every
// kDataFieldVectorBytesPerField bytes the fields took, so that the fields
// made stay within a small multiple of the bytes they were read from.
inline constexpr uint32_t kDataFieldVectorFreeFields = 2048;
inline constexpr uint32_t kDataFieldVectorBytesPerField = 4;
bool ReadDataFieldVector(CDataFieldVector& fields, CBlobField& blob);

// The fields' text forms joined by ", "; false at the first field without one.
bool DataFieldVectorToString(const CDataFieldVector& fields, std::wstring& text);

// Each appends a field holding the value; a refused value is removed again.
bool AppendDataFieldInt32(CDataFieldVector& fields, int32_t value);
bool AppendDataFieldByte(CDataFieldVector& fields, uint8_t value);
bool AppendDataFieldHexWord(CDataFieldVector& fields, uint32_t value);
bool AppendDataFieldUInt32(CDataFieldVector& fields, uint32_t value);
bool AppendDataFieldBinary(CDataFieldVector& fields, uint32_t size, const void* bytes);

// False for an index beyond the end or a field that is not binary.
bool GetDataFieldBinaryAt(const CDataFieldVector& fields, size_t index, uint32_t& size, const uint8_t*& bytes);
