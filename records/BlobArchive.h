#pragma once
// One serialise routine per type serves three passes over a blob: measuring
// the bytes a value needs, writing it, and reading it back. Each value
// operation measures, writes or reads by the archive's mode; failures throw
// XBadBlob, which the archive serializers turn into a false result.

#include "foundation/Exception.h"
#include "platform/text/Guid.h"
#include "records/BlobField.h"
#include "records/RationalBlob.h"
#include "records/SerializerContainer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum EBlobArchiveMode : int32_t
{
    BlobArchiveMeasure = 0,
    BlobArchiveWrite = 1,
    BlobArchiveRead = 2,
};

class CBlobArchive
{
public:
    class XBadBlob : public kx::_std_exception<std::exception>
    {
    public:
        XBadBlob() : kx::_std_exception<std::exception>(L"Blob archive serialization failed") {}
        explicit XBadBlob(const std::wstring& message) : kx::_std_exception<std::exception>(message) {}
    };

    // Reading into a value that the routine offers only for writing.
    class XConstError : public kx::_std_exception<std::exception>
    {
    public:
        XConstError() : kx::_std_exception<std::exception>(L"Incorrect Constellation") {}
    };

    // A versioned section of the blob for the life of the object: a writable
    // one in the write pass, a readable one in the read pass, the 4 bytes of
    // its length word in the measure pass.
    class CSection
    {
    public:
        explicit CSection(CBlobArchive& archive);
        CSection(const CSection&) = delete;
        CSection& operator=(const CSection&) = delete;

    private:
        std::optional<CBlobField::CWritableBloblet> m_writable;
        std::optional<CBlobField::CReadableBloblet> m_readable;
    };

    CBlobArchive(CBlobField* blob, EBlobArchiveMode mode) noexcept : m_mode(mode), m_blob(blob) {}
    CBlobArchive(const CBlobArchive&) = delete;
    CBlobArchive& operator=(const CBlobArchive&) = delete;

    EBlobArchiveMode GetMode() const noexcept { return m_mode; }
    bool IsReading() const noexcept { return m_mode == BlobArchiveRead; }
    bool IsWriting() const noexcept { return m_mode == BlobArchiveWrite; }
    bool IsMeasuring() const noexcept { return m_mode == BlobArchiveMeasure; }
    // XBadBlob when there is no blob.
    CBlobField& GetBlob() const;
    // Measure pass only; XBadBlob in any other mode.
    int32_t GetMeasuredSize() const;
    void AddSize(int64_t n);

    [[noreturn]] static void ThrowBadBlob();
    [[noreturn]] static void ThrowBadBlob(const std::wstring& text);

    // Transferable forms: read in the read pass, write in the write pass,
    // measure otherwise.
    void Transfer(uint8_t& value);
    void Transfer(int32_t& value);
    void Transfer(uint32_t& value);
    void Transfer(int64_t& value);
    void Transfer(double& value);
    void Transfer(bool& value); // 4 bytes, non-zero reads as true
    void Transfer(std::wstring& value);
    void Transfer(GUID& value); // 16 raw bytes
    void TransferFlags(uint32_t& value);
    // 32-bit count and the bytes; a count beyond the bytes left fails before
    // anything is allocated.
    void TransferSizedBytes(std::vector<uint8_t>& bytes);
    template <typename Tag, typename Int> void Transfer(Quintrel_Numeric::CDiscriminatedRational<Tag, Int>& value);
    // A value with its own blob form: Write(blob), Read(blob), GetSerializedSize().
    template <typename T> void TransferBlobValue(T& value);
    // A nested object through the blob's serializer container.
    template <typename T> void TransferObject(int32_t typeId, T& object);

    // Writable forms: write or measure; XConstError in the read pass.
    void Offer(uint8_t value);
    void Offer(int32_t value);
    void Offer(uint32_t value);
    void Offer(int64_t value);
    void Offer(double value);
    void Offer(bool value);
    void Offer(const std::wstring& value);
    void Offer(const GUID& value);
    void OfferFlags(uint32_t value);
    void OfferSizedBytes(const std::vector<uint8_t>& bytes);
    template <typename Tag, typename Int> void Offer(const Quintrel_Numeric::CDiscriminatedRational<Tag, Int>& value);
    template <typename T> void OfferBlobValue(const T& value);
    template <typename T> void OfferObject(int32_t typeId, const T& object);

private:
    // Every value operation: measure n bytes, or run the blob primitive and
    // throw XBadBlob when it fails.
    template <typename Primitive> void Step(uint32_t measured, Primitive&& primitive)
    {
        if (m_mode == BlobArchiveMeasure)
            AddSize(measured);
        else if (!primitive(GetBlob()))
            ThrowBadBlob();
    }
    void RequireWritable() const;
    uint32_t StringSize(const std::wstring& value) const;

    EBlobArchiveMode m_mode;
    CBlobField* m_blob;
    int32_t m_measured = 0;
};

template <typename Tag, typename Int>
void CBlobArchive::Transfer(Quintrel_Numeric::CDiscriminatedRational<Tag, Int>& value)
{
    if (IsReading())
    {
        // A zero denominator is a failed read, like missing bytes.
        if (!Quintrel_Numeric::ReadRational(GetBlob(), value))
            ThrowBadBlob();
        return;
    }
    Offer(static_cast<const Quintrel_Numeric::CDiscriminatedRational<Tag, Int>&>(value));
}

template <typename Tag, typename Int>
void CBlobArchive::Offer(const Quintrel_Numeric::CDiscriminatedRational<Tag, Int>& value)
{
    RequireWritable();
    Step(Quintrel_Numeric::kBlobRationalSize,
         [&](CBlobField& blob) { return Quintrel_Numeric::WriteRational(blob, value); });
}

template <typename T> void CBlobArchive::TransferBlobValue(T& value)
{
    if (IsReading())
    {
        if (!value.Read(GetBlob()))
            ThrowBadBlob();
        return;
    }
    OfferBlobValue(static_cast<const T&>(value));
}

template <typename T> void CBlobArchive::OfferBlobValue(const T& value)
{
    RequireWritable();
    Step(value.GetSerializedSize(), [&](CBlobField& blob) { return value.Write(blob); });
}

template <typename T> void CBlobArchive::TransferObject(int32_t typeId, T& object)
{
    if (IsReading())
    {
        CBlobField& blob = GetBlob();
        if (!GetNestedSerializer<T>(blob, typeId).Read(object, blob))
            ThrowBadBlob();
        return;
    }
    OfferObject(typeId, static_cast<const T&>(object));
}

template <typename T> void CBlobArchive::OfferObject(int32_t typeId, const T& object)
{
    RequireWritable();
    CBlobField& blob = GetBlob();
    const CSerializer<T>& serializer = GetNestedSerializer<T>(blob, typeId);
    if (IsMeasuring())
        AddSize(serializer.GetSize(blob, object));
    else if (!serializer.Write(object, blob))
        ThrowBadBlob();
}
