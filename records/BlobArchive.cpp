#include "records/BlobArchive.h"

#include <climits>

CBlobArchive::CSection::CSection(CBlobArchive& archive)
{
    switch (archive.GetMode())
    {
    case BlobArchiveWrite:
        m_writable.emplace(archive.GetBlob());
        if (!m_writable->IsValid())
            ThrowBadBlob();
        break;
    case BlobArchiveRead:
        m_readable.emplace(archive.GetBlob());
        if (!m_readable->IsValid())
            ThrowBadBlob();
        break;
    case BlobArchiveMeasure:
        archive.AddSize(4);
        break;
    }
}

CBlobField& CBlobArchive::GetBlob() const
{
    if (!m_blob)
        ThrowBadBlob();
    return *m_blob;
}

int32_t CBlobArchive::GetMeasuredSize() const
{
    if (m_mode != BlobArchiveMeasure)
        ThrowBadBlob();
    return m_measured;
}

void CBlobArchive::AddSize(int64_t n)
{
    if (m_mode != BlobArchiveMeasure)
        ThrowBadBlob();
    // A size beyond what a 32-bit blob can hold cannot be written either.
    const int64_t total = static_cast<int64_t>(m_measured) + n;
    if (n < 0 || total > INT32_MAX)
        ThrowBadBlob();
    m_measured = static_cast<int32_t>(total);
}

void CBlobArchive::ThrowBadBlob()
{
    throw XBadBlob();
}

void CBlobArchive::ThrowBadBlob(const std::wstring& text)
{
    throw XBadBlob(text);
}

void CBlobArchive::RequireWritable() const
{
    if (m_mode == BlobArchiveRead)
        throw XConstError();
}

uint32_t CBlobArchive::StringSize(const std::wstring& value) const
{
    return m_blob ? m_blob->GetStringSize(value) : GetBlobStringSize(value);
}

void CBlobArchive::Transfer(uint8_t& value)
{
    if (IsReading())
        Step(1, [&](CBlobField& blob) { return blob.ReadUInt8(value); });
    else
        Offer(value);
}

void CBlobArchive::Transfer(int32_t& value)
{
    if (IsReading())
        Step(4, [&](CBlobField& blob) { return blob.ReadInt32(value); });
    else
        Offer(value);
}

void CBlobArchive::Transfer(uint32_t& value)
{
    if (IsReading())
        Step(4, [&](CBlobField& blob) { return blob.ReadUInt32(value); });
    else
        Offer(value);
}

void CBlobArchive::Transfer(int64_t& value)
{
    if (IsReading())
        Step(8, [&](CBlobField& blob) { return blob.ReadInt64(value); });
    else
        Offer(value);
}

void CBlobArchive::Transfer(double& value)
{
    if (IsReading())
        Step(8, [&](CBlobField& blob) { return blob.ReadDouble(value); });
    else
        Offer(value);
}

void CBlobArchive::Transfer(bool& value)
{
    if (IsReading())
        Step(4, [&](CBlobField& blob) { return blob.ReadBool(value); });
    else
        Offer(value);
}

void CBlobArchive::Transfer(std::wstring& value)
{
    if (IsReading())
        Step(0, [&](CBlobField& blob) { return blob.ReadString(value); });
    else
        Offer(value);
}

void CBlobArchive::TransferFlags(uint32_t& value)
{
    if (IsReading())
        Step(4, [&](CBlobField& blob) { return blob.ReadFlags32(value); });
    else
        OfferFlags(value);
}

void CBlobArchive::TransferSizedBytes(std::vector<uint8_t>& bytes)
{
    if (IsReading())
        Step(0, [&](CBlobField& blob) { return blob.ReadSizedBytes(bytes); });
    else
        OfferSizedBytes(bytes);
}

void CBlobArchive::Offer(uint8_t value)
{
    RequireWritable();
    Step(1, [&](CBlobField& blob) { return blob.WriteUInt8(value); });
}

void CBlobArchive::Offer(int32_t value)
{
    RequireWritable();
    Step(4, [&](CBlobField& blob) { return blob.WriteInt32(value); });
}

void CBlobArchive::Offer(uint32_t value)
{
    RequireWritable();
    Step(4, [&](CBlobField& blob) { return blob.WriteUInt32(value); });
}

void CBlobArchive::Offer(int64_t value)
{
    RequireWritable();
    Step(8, [&](CBlobField& blob) { return blob.WriteInt64(value); });
}

void CBlobArchive::Offer(double value)
{
    RequireWritable();
    Step(8, [&](CBlobField& blob) { return blob.WriteDouble(value); });
}

void CBlobArchive::Offer(bool value)
{
    RequireWritable();
    Step(4, [&](CBlobField& blob) { return blob.WriteInt32(value ? 1 : 0); });
}

void CBlobArchive::Offer(const std::wstring& value)
{
    RequireWritable();
    Step(StringSize(value), [&](CBlobField& blob) { return blob.WriteString(value); });
}

void CBlobArchive::OfferFlags(uint32_t value)
{
    RequireWritable();
    Step(4, [&](CBlobField& blob) { return blob.WriteFlags32(value); });
}

void CBlobArchive::OfferSizedBytes(const std::vector<uint8_t>& bytes)
{
    RequireWritable();
    if (bytes.size() > UINT32_MAX - 4)
        ThrowBadBlob();
    Step(GetSizedBytesSize(static_cast<uint32_t>(bytes.size())), [&](CBlobField& blob) {
        return blob.WriteSizedBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    });
}

void CBlobArchive::Transfer(GUID& value)
{
    if (IsReading())
        Step(0, [&](CBlobField& blob) { return blob.ReadGuid(value); });
    else
        Offer(value);
}

void CBlobArchive::Offer(const GUID& value)
{
    RequireWritable();
    Step(kBlobGuidSize, [&](CBlobField& blob) { return blob.WriteGuid(value); });
}
