#include "records/BlobField.h"
#include "records/DealPriceReference.h"

#include "BlobBytes.h"

#include <gtest/gtest.h>

using recordstest::Bytes;

namespace
{
// Section of 19 bytes after the length: version 1, kind 2, reference value
// -2, then the price locator (engine 5, order 6) in its own 13-byte section.
const Bytes kReference = {19, 0, 0, 0, 1, 2, 0xFE, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0, 1, 5, 0, 0, 0, 6, 0, 0, 0};
}

TEST(DealPriceReference, BlobFormOfTwentyThreeBytes)
{
    CDealPriceReference reference;
    reference.Kind = CDealPriceReference::AggressorOrder;
    reference.ReferenceValue = -2;
    reference.Locator = CPriceLocator(CEngineId(5), COrderId(6));
    reference.MemoryValue = 99;

    CBlobField blob(64, nullptr, StringEncodingUtf16);
    ASSERT_TRUE(reference.Write(blob));
    EXPECT_EQ(recordstest::Written(blob), kReference);
    EXPECT_EQ(CDealPriceReference::GetSerializedSize(), kReference.size());

    CDealPriceReference back;
    back.MemoryValue = 7;
    CBlobField in;
    recordstest::Load(in, kReference);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.Kind, 2);
    EXPECT_EQ(back.ReferenceValue, -2);
    EXPECT_EQ(back.Locator, reference.Locator);
    EXPECT_EQ(back.MemoryValue, 7); // never travels
    EXPECT_NE(back, reference);
    back.MemoryValue = 99;
    EXPECT_EQ(back, reference);
}

TEST(DealPriceReference, ReaderRules)
{
    // A newer version with a trailing byte is read and the tail skipped.
    Bytes newer = kReference;
    newer[0] = 20;
    newer[4] = 3;
    newer.push_back(0xAA);
    newer.push_back(0x77);
    CBlobField in;
    recordstest::Load(in, newer);
    CDealPriceReference reference;
    EXPECT_TRUE(reference.Read(in));
    EXPECT_EQ(reference.Kind, 2);
    uint8_t next = 0;
    EXPECT_TRUE(in.ReadUInt8(next));
    EXPECT_EQ(next, 0x77);

    // Version 0 fails; a locator cut short fails and the kind stays.
    Bytes zero = kReference;
    zero[4] = 0;
    Bytes cut(kReference.begin(), kReference.end() - 2);
    cut[0] = 17;
    for (const Bytes& bad : {zero, cut})
    {
        CBlobField blob;
        recordstest::Load(blob, bad);
        CDealPriceReference failed;
        EXPECT_FALSE(failed.Read(blob));
        EXPECT_EQ(failed.Kind, 0);
    }
}
