#pragma once
// A package whose body is a sequence of records: a list or vector of record
// values, a list of owned records, or a map from a key to a 32-bit value.
//
// Two body forms; each kind uses one:
// - plain: the 32-bit element count, then the elements;
// - extended: one section with version 1, the label, the count, the extra
//   fields, then the elements.
// A client may ask for a whole list by sending an empty container of the
// wanted kind whose label holds the command text; the reply is a filled
// container of the same kind.
//
// A container of owned records deletes them with itself; a consumer that
// keeps records moves them out first. Kinds of family 0 and type id 0 only
// travel as parts of other bodies.

#include "packages/ContainerElement.h"
#include "packages/Package.h"
#include "packages/PackageBody.h"
#include "records/BlobField.h"
#include "records/DataField.h"

#include <cstdint>
#include <string>
#include <utility>

namespace CorePackageTypes
{
enum class EContainerForm
{
    Plain,
    Extended,
};

template <typename Container, uint8_t Family, uint8_t TypeId, EContainerForm Form = EContainerForm::Plain>
class CContainerRecord : public CPackage
{
    using Shape = CContainerShape<Container>;

public:
    using container_type = Container;
    static constexpr uint8_t kFamily = Family;
    static constexpr uint8_t kTypeId = TypeId;
    static constexpr EContainerForm kForm = Form;
    static constexpr uint8_t kExtendedVersion = 1;
    static constexpr PackageKey Key() noexcept { return PackageKey(Family, TypeId); }

    // The read failure of this kind.
    class XBadPackageData : public CPackage::XBadPackageData
    {
    };

    CContainerRecord() : CPackage(Family, TypeId) {}
    // An empty request whose label names what is asked for.
    explicit CContainerRecord(std::wstring label) : CPackage(Family, TypeId), m_label(std::move(label)) {}
    // Reads a received body; throws this kind's XBadPackageData when it
    // cannot be read.
    CContainerRecord(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                     const int32_t& encoding)
        : CPackage(Family, TypeId)
    {
        CBlobField blob(&serializers, encoding);
        bool read = false;
        {
            CLentBuffer lent(blob, data, length);
            read = CContainerRecord::Read(blob);
        }
        if (!read)
            throw XBadPackageData();
    }
    // Copies every element (owned records into new records).
    CContainerRecord(const CContainerRecord& other)
        : CPackage(other), m_records(Shape::Copy(other.m_records)), m_label(other.m_label),
          m_extraFields(other.m_extraFields)
    {
    }
    ~CContainerRecord() override = default;

    CPackagePtr Clone() const override { return AdoptPackage<CPackage>(new CContainerRecord(*this)); }

    bool Serialise(CYouLaterAllocator& allocator, uint32_t& length, CSerializerContainer& serializers,
                   const int32_t& encoding) override
    {
        CBlobField blob(&serializers, encoding);
        return SerialiseIntoAllocation(blob, allocator, GetSerialisedSize(blob), length,
                                       [this](CBlobField& target) { return Write(target); });
    }

    // The body's size with the blob's string encoding.
    virtual uint32_t GetSerialisedSize(CBlobField& blob) const
    {
        uint32_t size = 4 + Shape::GetSize(blob, m_records);
        if constexpr (Form == EContainerForm::Extended)
            size += 5 + blob.GetStringSize(m_label) + GetDataFieldVectorSize(m_extraFields, blob);
        return size;
    }

    virtual bool Write(CBlobField& blob) const
    {
        if (m_records.size() > INT32_MAX)
            return false;
        if constexpr (Form == EContainerForm::Extended)
        {
            CBlobField::CWritableBloblet section(blob);
            return section.IsValid() && blob.WriteUInt8(kExtendedVersion) && blob.WriteStdString(m_label) &&
                   WriteElements(blob);
        }
        else
            return WriteElements(blob);
    }

    // Empties the container, the label and the extra fields, then reads. A
    // failed read keeps the whole elements read before the failure.
    virtual bool Read(CBlobField& blob)
    {
        Clear();
        if constexpr (Form == EContainerForm::Extended)
        {
            CBlobField::CReadableBloblet section(blob);
            uint8_t version = 0;
            return section.IsValid() && blob.ReadUInt8(version) && version >= kExtendedVersion &&
                   blob.ReadStdString(m_label) && ReadElements(blob);
        }
        else
            return ReadElements(blob);
    }

    // Frees owned records and empties the container, the label and the extra
    // fields.
    void Clear() noexcept
    {
        m_records.clear();
        m_label.clear();
        m_extraFields.clear();
    }

    Container& GetRecords() noexcept { return m_records; }
    const Container& GetRecords() const noexcept { return m_records; }
    const std::wstring& GetLabel() const noexcept { return m_label; }
    void SetLabel(std::wstring label) { m_label = std::move(label); }
    CDataFieldVector& GetExtraFields() noexcept { return m_extraFields; }
    const CDataFieldVector& GetExtraFields() const noexcept { return m_extraFields; }

private:
    // Count, extra fields (extended form only), elements.
    bool WriteElements(CBlobField& blob) const
    {
        if (!blob.WriteInt32(static_cast<int32_t>(m_records.size())))
            return false;
        if constexpr (Form == EContainerForm::Extended)
            if (!WriteDataFieldVector(m_extraFields, blob))
                return false;
        return Shape::Write(blob, m_records);
    }

    bool ReadElements(CBlobField& blob)
    {
        int32_t count = 0;
        if (!blob.ReadInt32(count) || count < 0)
            return false;
        if constexpr (Form == EContainerForm::Extended)
            if (!ReadDataFieldVector(m_extraFields, blob))
                return false;
        // Every element takes bytes: a count beyond what the body can hold
        // fails before anything is made for it.
        if (static_cast<uint64_t>(count) * Shape::kMinimumSize > blob.GetRemaining())
            return false;
        if constexpr (requires { m_records.reserve(size_t{}); })
            m_records.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            if (!Shape::ReadOne(blob, m_records))
                return false;
        return true;
    }

    Container m_records;
    std::wstring m_label;
    CDataFieldVector m_extraFields;
};
}
