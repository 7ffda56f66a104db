#include "records/ArchiveSerializer.h"
#include "records/BlobArchive.h"
#include "records/InstLocator.h"

#include "BlobBytes.h"

#include <gtest/gtest.h>

using recordstest::Bytes;

namespace
{
// A versioned value: version 2 adds a text after the number and the locator.
struct CArchiveSample
{
    uint32_t number = 0;
    CInstLocator locator;
    std::wstring text;
    std::vector<uint8_t> bytes;
    Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag> price;
};

class CSampleSerializer : public IArchiveSerializer<CArchiveSample>
{
public:
    void Serialize(CArchiveSample& sample, CBlobArchive& archive) const override
    {
        CBlobArchive::CSection section(archive);
        uint8_t version = 2;
        archive.Transfer(version);
        if (version == 0)
            CBlobArchive::ThrowBadBlob(L"Unsupported sample");
        archive.Transfer(sample.number);
        archive.TransferBlobValue(sample.locator);
        if (version >= 2)
        {
            archive.Transfer(sample.text);
            archive.TransferSizedBytes(sample.bytes);
            archive.Transfer(sample.price);
        }
    }
    void Serialize(const CArchiveSample& sample, CBlobArchive& archive) const override
    {
        CBlobArchive::CSection section(archive);
        archive.Offer(uint8_t{2});
        archive.Offer(sample.number);
        archive.OfferBlobValue(sample.locator);
        archive.Offer(sample.text);
        archive.OfferSizedBytes(sample.bytes);
        archive.Offer(sample.price);
    }
};

CArchiveSample MakeSample()
{
    CArchiveSample sample;
    sample.number = 0x01020304;
    sample.locator = CInstLocator(5, 0x105, 3, 10, 0);
    sample.text = L"Ab";
    sample.bytes = {9, 8};
    sample.price = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>(3, 4);
    return sample;
}
}

TEST(BlobArchive, MeasureOfVersionAndOneWordIsNineBytes)
{
    CBlobArchive archive(nullptr, BlobArchiveMeasure);
    {
        CBlobArchive::CSection section(archive);
        archive.Offer(uint8_t{1});
        archive.Offer(uint32_t{7});
    }
    EXPECT_EQ(archive.GetMeasuredSize(), 9);

    CBlobField blob(9, nullptr, 0);
    CBlobArchive writer(&blob, BlobArchiveWrite);
    EXPECT_THROW(writer.GetMeasuredSize(), CBlobArchive::XBadBlob);
    EXPECT_THROW(writer.AddSize(1), CBlobArchive::XBadBlob);
    CBlobArchive noBlob(nullptr, BlobArchiveWrite);
    EXPECT_THROW(noBlob.GetBlob(), CBlobArchive::XBadBlob);
    EXPECT_EQ(GetExceptionMessage(CBlobArchive::XBadBlob()), L"Blob archive serialization failed");
    EXPECT_EQ(GetExceptionMessage(CBlobArchive::XConstError()), L"Incorrect Constellation");
}

TEST(BlobArchive, MeasureWriteAndReadPassesAgree)
{
    const CSampleSerializer serializer;
    const CArchiveSample sample = MakeSample();
    CBlobField measureBlob;
    const uint32_t size = serializer.GetSize(measureBlob, sample);
    // 4 + 1 + 4 + 29 + (4 + 4) + (4 + 2) + 16
    EXPECT_EQ(size, 68u);

    CBlobField blob(size, nullptr, 0);
    ASSERT_TRUE(serializer.Write(sample, blob));
    EXPECT_EQ(blob.GetPosition(), size);
    const Bytes written = recordstest::Written(blob);
    const Bytes head = {0x40, 0, 0, 0, 0x02, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 9), head);
    const Bytes tail = {4, 0, 0, 0, 'A', 0, 'b', 0, 2, 0, 0, 0, 9, 8, 3, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(written.end() - 30, written.end()), tail);

    blob.SeekToBegin();
    CArchiveSample back;
    ASSERT_TRUE(serializer.Read(back, blob));
    EXPECT_EQ(back.number, sample.number);
    EXPECT_EQ(back.locator, sample.locator);
    EXPECT_EQ(back.text, sample.text);
    EXPECT_EQ(back.bytes, sample.bytes);
    EXPECT_EQ(back.price, sample.price);

    // Writing it again gives the same bytes.
    CBlobField again(size, nullptr, 0);
    ASSERT_TRUE(serializer.Write(back, again));
    EXPECT_EQ(recordstest::Written(again), written);
}

TEST(BlobArchive, FailuresBecomeFalse)
{
    const CSampleSerializer serializer;
    const CArchiveSample sample = MakeSample();
    CBlobField measure;
    const uint32_t size = serializer.GetSize(measure, sample);

    CBlobField tooSmall(size - 1, nullptr, 0);
    EXPECT_FALSE(serializer.Write(sample, tooSmall));

    CBlobField blob(size, nullptr, 0);
    ASSERT_TRUE(serializer.Write(sample, blob));
    Bytes bytes = recordstest::Written(blob);

    // A section longer than the bytes that remain.
    Bytes longer = bytes;
    longer[0] = 0x41;
    CBlobField reader;
    recordstest::Load(reader, longer);
    CArchiveSample back;
    EXPECT_FALSE(serializer.Read(back, reader));

    // A zero denominator is a malformed blob, not an exception.
    Bytes zero = bytes;
    std::fill(zero.end() - 8, zero.end(), uint8_t{0});
    recordstest::Load(reader, zero);
    EXPECT_FALSE(serializer.Read(back, reader));

    // A byte count beyond the blob.
    Bytes count = bytes;
    count[4 + 1 + 4 + 29 + 8] = 0xFF;
    recordstest::Load(reader, count);
    EXPECT_FALSE(serializer.Read(back, reader));

    // Reading into a write-only value is a programming error that propagates.
    recordstest::Load(reader, bytes);
    CBlobArchive archive(&reader, BlobArchiveRead);
    EXPECT_THROW(archive.Offer(uint8_t{2}), CBlobArchive::XConstError);
}

TEST(BlobArchive, NestedObjectsNeedTheirSerializer)
{
    CBlobField blob(80, &GetGlobalSerializerContainer(), 0);
    CBlobArchive archive(&blob, BlobArchiveWrite);
    EXPECT_THROW(archive.OfferObject(7, MakeSample()), XSerializerException);

    CSerializerContainer container;
    container.Insert(7, std::make_shared<CSampleSerializer>());
    blob.SetSerializerContainer(&container);
    archive.OfferObject(7, MakeSample());
    CBlobArchive measure(&blob, BlobArchiveMeasure);
    measure.OfferObject(7, MakeSample());
    EXPECT_EQ(measure.GetMeasuredSize(), 68);
    EXPECT_EQ(blob.GetPosition(), 68u);

    blob.SeekToBegin();
    CBlobArchive reader(&blob, BlobArchiveRead);
    CArchiveSample back;
    reader.TransferObject(7, back);
    EXPECT_EQ(back.text, L"Ab");
    // A serializer of another type under the id is not found either.
    EXPECT_THROW(reader.TransferObject(7, back.locator), XSerializerException);
}
