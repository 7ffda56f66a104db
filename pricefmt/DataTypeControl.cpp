#include "pricefmt/DataTypeControl.h"

#include "pricefmt/DataTypeControlChoicesList.h"
#include "pricefmt/DataTypeControlFixed.h"
#include "pricefmt/FieldReads.h"
#include "records/BlobField.h"

namespace
{
// Value traits of the choice lists: blob form, field form, size, equality and
// the CDataField type of the list's values.
template <typename T> struct ChoiceTraits;

template <> struct ChoiceTraits<int32_t>
{
    static constexpr int32_t kFieldType = DataFieldInt32;
    static bool Write(CBlobField& blob, int32_t v) { return blob.WriteInt32(v); }
    static bool Read(CBlobField& blob, int32_t& v) { return blob.ReadInt32(v); }
    static uint32_t Size(int32_t) { return 4; }
    static uint32_t MinSize() { return 4; }
    static bool Take(const CDataFieldVector& f, size_t& i, int32_t& v) { return PrcFmt::TakeInt32Field(f, i, v); }
    static bool Equal(int32_t a, int32_t b) { return a == b; }
    static bool FromField(const CDataField& f, int32_t& v) { return f.GetInt32(v); }
    static constexpr bool kAbsentCompares = false;
};

template <> struct ChoiceTraits<double>
{
    static constexpr int32_t kFieldType = DataFieldDouble;
    static bool Write(CBlobField& blob, double v) { return blob.WriteDouble(v); }
    static bool Read(CBlobField& blob, double& v) { return blob.ReadDouble(v); }
    static uint32_t Size(double) { return 8; }
    static uint32_t MinSize() { return 8; }
    static bool Take(const CDataFieldVector& f, size_t& i, double& v) { return PrcFmt::TakeDoubleField(f, i, v); }
    static bool Equal(double a, double b) { return a == b; }
    static bool FromField(const CDataField& f, double& v) { return f.GetDouble(v); }
    static constexpr bool kAbsentCompares = false;
};

template <> struct ChoiceTraits<bool>
{
    static constexpr int32_t kFieldType = DataFieldBool;
    static bool Write(CBlobField& blob, bool v) { return blob.WriteInt32(v ? 1 : 0); }
    static bool Read(CBlobField& blob, bool& v) { return blob.ReadBool(v); }
    static uint32_t Size(bool) { return 4; }
    static uint32_t MinSize() { return 4; }
    static bool Take(const CDataFieldVector& f, size_t& i, bool& v) { return PrcFmt::TakeBoolField(f, i, v); }
    static bool Equal(bool a, bool b) { return a == b; }
    static bool FromField(const CDataField& f, bool& v) { return f.GetBool(v); }
    static constexpr bool kAbsentCompares = false;
};

template <> struct ChoiceTraits<std::wstring>
{
    static constexpr int32_t kFieldType = DataFieldString;
    static bool Write(CBlobField& blob, const std::wstring& v) { return blob.WriteString(v); }
    static bool Read(CBlobField& blob, std::wstring& v) { return blob.ReadString(v); }
    static uint32_t Size(const std::wstring& v) { return GetBlobStringSize(v); }
    static uint32_t MinSize() { return 4; }
    static bool Take(const CDataFieldVector& f, size_t& i, std::wstring& v)
    {
        return PrcFmt::TakeStringField(f, i, v);
    }
    static bool Equal(const std::wstring& a, const std::wstring& b) { return a == b; }
    static bool FromField(const CDataField& f, std::wstring& v) { return f.GetString(v); }
    // A value that is absent or of another kind compares as the empty text.
    static constexpr bool kAbsentCompares = true;
};

template <> struct ChoiceTraits<CSystemTime>
{
    static constexpr int32_t kFieldType = DataFieldSystemTime;
    static bool Write(CBlobField& blob, const CSystemTime& v) { return blob.WriteSystemTime(v); }
    static bool Read(CBlobField& blob, CSystemTime& v) { return blob.ReadSystemTime(v); }
    static uint32_t Size(const CSystemTime&) { return kBlobSystemTimeSize; }
    static uint32_t MinSize() { return kBlobSystemTimeSize; }
    static bool Take(const CDataFieldVector& f, size_t& i, CSystemTime& v)
    {
        return PrcFmt::TakeDateTimeField(f, i, v);
    }
    static bool Equal(const CSystemTime& a, const CSystemTime& b) { return a == b; }
    static bool FromField(const CDataField& f, CSystemTime& v) { return f.GetSystemTime(v); }
    // A value that is absent or of another kind compares as the all-zero date.
    static constexpr bool kAbsentCompares = true;
};

// Opens a section and reads its version byte, which must not be 0.
bool ReadVersion(CBlobField& blob)
{
    uint8_t version;
    return blob.ReadUInt8(version) && version != 0;
}
}

bool CDataTypeControl::Equals(const CDataTypeControl& other) const
{
    return m_kind == other.m_kind;
}

bool CDataTypeControl::Query(int32_t) const
{
    return false;
}

bool CDataTypeControl::ReadFromFields(const CDataFieldVector& fields, size_t& index)
{
    uint8_t marker;
    if (!PrcFmt::TakeByteField(fields, index, marker) || marker == 0)
        return false;
    return PrcFmt::TakeInt32Field(fields, index, m_kind);
}

bool CDataTypeControl::IsChoiceList() const
{
    return false;
}

bool CDataTypeControl::IsValidChoice(const CDataField&) const
{
    return false;
}

std::unique_ptr<CDataTypeControl> CreateDataTypeControl(int32_t kind, uint32_t valueType)
{
    switch (kind)
    {
    case CDataTypeControl::KindText:
        return std::make_unique<CDataTypeControlText>();
    case CDataTypeControl::KindCheckbox:
        return std::make_unique<CDataTypeControlCheck>();
    case CDataTypeControl::KindCalendar:
        return std::make_unique<CDataTypeControlCalendar>();
    case CDataTypeControl::KindDateTime:
        return std::make_unique<CDataTypeControlDateTime>();
    case CDataTypeControl::KindListbox:
    case CDataTypeControl::KindCombobox:
        switch (valueType)
        {
        case 1:
            return std::make_unique<CDataTypeControlChoicesList<int32_t>>(kind);
        case 2:
            return std::make_unique<CDataTypeControlChoicesList<double>>(kind);
        case 3:
            return std::make_unique<CDataTypeControlChoicesList<std::wstring>>(kind);
        case 4:
            return std::make_unique<CDataTypeControlChoicesList<bool>>(kind);
        case 5:
            return std::make_unique<CDataTypeControlChoicesList<CSystemTime>>(kind);
        default:
            return nullptr;
        }
    default:
        return nullptr;
    }
}

// Fixed kinds.

template <int32_t Kind> std::unique_ptr<CDataTypeControl> CDataTypeControlFixed<Kind>::Clone() const
{
    return std::make_unique<CDataTypeControlFixed<Kind>>(*this);
}

template <int32_t Kind> bool CDataTypeControlFixed<Kind>::Equals(const CDataTypeControl& other) const
{
    return CDataTypeControl::Equals(other);
}

template <int32_t Kind> bool CDataTypeControlFixed<Kind>::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet outer(blob);
    if (!outer.IsValid() || !blob.WriteUInt8(1))
        return false;
    CBlobField::CWritableBloblet inner(blob);
    return inner.IsValid() && blob.WriteUInt8(1) && blob.WriteInt32(m_kind);
}

template <int32_t Kind> bool CDataTypeControlFixed<Kind>::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet outer(blob);
    if (!outer.IsValid() || !ReadVersion(blob))
        return false;
    CBlobField::CReadableBloblet inner(blob);
    return inner.IsValid() && ReadVersion(blob) && blob.ReadInt32(m_kind);
}

template <int32_t Kind> bool CDataTypeControlFixed<Kind>::ReadFromFields(const CDataFieldVector& fields, size_t& index)
{
    uint8_t marker;
    return CDataTypeControl::ReadFromFields(fields, index) && PrcFmt::TakeByteField(fields, index, marker) &&
           marker != 0;
}

template class CDataTypeControlFixed<CDataTypeControl::KindText>;
template class CDataTypeControlFixed<CDataTypeControl::KindCheckbox>;
template class CDataTypeControlFixed<CDataTypeControl::KindCalendar>;
template class CDataTypeControlFixed<CDataTypeControl::KindDateTime>;

// Choice lists.

template <typename T> std::unique_ptr<CDataTypeControl> CDataTypeControlChoicesList<T>::Clone() const
{
    return std::make_unique<CDataTypeControlChoicesList<T>>(*this);
}

template <typename T> bool CDataTypeControlChoicesList<T>::Equals(const CDataTypeControl& other) const
{
    if (!CDataTypeControl::Equals(other))
        return false;
    const auto* list = dynamic_cast<const CDataTypeControlChoicesList<T>*>(&other);
    if (!list || list->m_choices.size() != m_choices.size())
        return false;
    for (size_t i = 0; i < m_choices.size(); ++i)
        if (!ChoiceTraits<T>::Equal(m_choices[i].value, list->m_choices[i].value) ||
            m_choices[i].name != list->m_choices[i].name)
            return false;
    return true;
}

template <typename T> bool CDataTypeControlChoicesList<T>::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(1) || !blob.WriteInt32(static_cast<int32_t>(m_choices.size())))
        return false;
    for (const CChoice& choice : m_choices)
        if (!ChoiceTraits<T>::Write(blob, choice.value) || !blob.WriteString(choice.name))
            return false;
    return true;
}

template <typename T> int32_t CDataTypeControlChoicesList<T>::GetSerialisedSize() const
{
    uint32_t size = 9;
    for (const CChoice& choice : m_choices)
        size += ChoiceTraits<T>::Size(choice.value) + GetBlobStringSize(choice.name);
    return static_cast<int32_t>(size);
}

template <typename T> bool CDataTypeControlChoicesList<T>::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    int32_t count;
    if (!section.IsValid() || !ReadVersion(blob) || !blob.ReadInt32(count) || count < 0)
        return false;
    // Every choice takes at least its value and a name's count word: a count
    // that the bytes left cannot hold is refused before anything is read.
    if (static_cast<uint64_t>(count) * (ChoiceTraits<T>::MinSize() + 4) > blob.GetRemaining())
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        CChoice choice{};
        if (!ChoiceTraits<T>::Read(blob, choice.value) || !blob.ReadString(choice.name))
            return false;
        m_choices.push_back(std::move(choice));
    }
    return true;
}

template <typename T>
bool CDataTypeControlChoicesList<T>::ReadFromFields(const CDataFieldVector& fields, size_t& index)
{
    uint8_t marker;
    int32_t count;
    if (!CDataTypeControl::ReadFromFields(fields, index) || !PrcFmt::TakeByteField(fields, index, marker) ||
        marker == 0 || !PrcFmt::TakeInt32Field(fields, index, count) || count < 0)
        return false;
    // Two fields a choice.
    if (static_cast<uint64_t>(count) * 2 > PrcFmt::FieldsLeft(fields, index))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        CChoice choice{};
        if (!ChoiceTraits<T>::Take(fields, index, choice.value) || !PrcFmt::TakeStringField(fields, index, choice.name))
            return false;
        m_choices.push_back(std::move(choice));
    }
    return true;
}

template <typename T>
const typename CDataTypeControlChoicesList<T>::CChoice* CDataTypeControlChoicesList<T>::FindChoice(const T& value) const
{
    for (const CChoice& choice : m_choices)
        if (ChoiceTraits<T>::Equal(choice.value, value))
            return &choice;
    return nullptr;
}

template <typename T> bool CDataTypeControlChoicesList<T>::IsValidChoice(const CDataField& field) const
{
    T value{};
    const bool present = field.GetType() == ChoiceTraits<T>::kFieldType && ChoiceTraits<T>::FromField(field, value);
    if (!present)
    {
        if (!ChoiceTraits<T>::kAbsentCompares)
            return false;
        value = T{};
    }
    return FindChoice(value) != nullptr;
}

template class CDataTypeControlChoicesList<int32_t>;
template class CDataTypeControlChoicesList<double>;
template class CDataTypeControlChoicesList<std::wstring>;
template class CDataTypeControlChoicesList<bool>;
template class CDataTypeControlChoicesList<CSystemTime>;
