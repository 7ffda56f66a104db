#include "ActionTesting.h"
#include "StartUpKinds.h"

#include "actions/ActionKindRegistration.h"
#include "actions/ActionQuenched.h"
#include "actions/ActionResultFactory.h"
#include "actions/FailedActionResult.h"
#include "actions/FillActionDropped.h"
#include "actions/MultiActionFactory.h"
#include "actions/MultiActionRecord.h"
#include "actions/MultiActionResults.h"
#include "actions/PackageKindRegistration.h"
#include "packages/NetPackageFactory.h"
#include "platform/text/Guid.h"
#include "tests/packages/PackageTesting.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>


using namespace CoreActionTypes;
using actionstest::Bytes;
using actionstest::Load;
using testsupport::CWireBytes;

namespace
{
// The 16 raw bytes of a GUID in its memory layout, written by hand.
CWireBytes& Guid(CWireBytes& bytes, uint32_t d1, uint16_t d2, uint16_t d3, std::initializer_list<int> d4)
{
    bytes.U32(d1).U16(d2).U16(d3);
    for (int b : d4)
        bytes.U8(static_cast<uint32_t>(b));
    return bytes;
}

// One result: version 1, values 5 and -6, text "t", and the data bytes
// (already framed) when given, trailing 77.
Bytes Result(const Bytes* dataPart)
{
    CWireBytes bytes;
    bytes.Open().U8(1).I32(5).I32(-6).Text(L"t");
    if (dataPart)
        bytes.I32(1).Append(*dataPart);
    else
        bytes.I32(0);
    return bytes.I32(77).Close();
}

Bytes FailedData(int mustBeUnderstood, const std::wstring& message)
{
    CWireBytes bytes;
    bytes.I32(mustBeUnderstood);
    Guid(bytes, 0x7B0A9196, 0x696D, 0x4152, {0xBB, 0x80, 0x4A, 0xBC, 0x5E, 0x11, 0xB8, 0x8F});
    return bytes.Open().U8(1).Text(message).Close();
}

Bytes UnknownData(int mustBeUnderstood)
{
    CWireBytes bytes;
    bytes.I32(mustBeUnderstood);
    Guid(bytes, 0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4});
    return bytes.Open().U8(9).U32(0xABCDEF).Close();
}

std::unique_ptr<CMultiActionResults> ReadResults(const Bytes& body)
{
    actionstest::RegisterStartUpKinds();
    CSerializerContainer serializers;
    CorePackageTypes::CPackagePtr made;
    try
    {
        CorePackageTypes::GetNetPackageFactory().Create(made, CMultiActionResults::Key(), body.data(),
                                                        static_cast<uint32_t>(body.size()), serializers, 3);
    }
    catch (const CorePackageTypes::CPackage::XBadPackageData&)
    {
        return nullptr;
    }
    auto* results = dynamic_cast<CMultiActionResults*>(made.get());
    return results ? std::make_unique<CMultiActionResults>(*results) : nullptr;
}
}

TEST(MultiActionResultTest, ResultSectionsWithAndWithoutData)
{
    actionstest::RegisterStartUpKinds();
    const Bytes failed = FailedData(0, L"no room");
    const Bytes body = CWireBytes().I32(2).Append(Result(&failed)).Append(Result(nullptr));
    auto results = ReadResults(body);
    ASSERT_NE(results, nullptr);
    const auto& list = results->GetRecords();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].GetText(), L"t");
    EXPECT_EQ(list[0].GetFirstValue(), 5);
    EXPECT_EQ(list[0].GetSecondValue(), -6);
    EXPECT_EQ(list[0].GetTrailingValue(), 77);
    const auto* data = dynamic_cast<const CFailedActionResult*>(list[0].GetData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetErrorMessage(), L"no room");
    EXPECT_EQ(list[1].GetData(), nullptr);

    // Sizes: 21 plus the text without data, 41 plus the text and the data
    // with it; written back byte for byte.
    CBlobField measure(nullptr, 3);
    EXPECT_EQ(list[1].GetSerialisedSize(measure), 21u + 4 + 2);
    EXPECT_EQ(list[0].GetSerialisedSize(measure), 41u + 4 + 2 + data->GetSerialisedSize(measure));
    CSerializerContainer serializers;
    EXPECT_EQ(packagestest::Encode(*results, serializers), body);

    // Copies deep-copy the data.
    CMultiActionResult copy = list[0];
    ASSERT_NE(copy.GetData(), nullptr);
    EXPECT_NE(copy.GetData(), list[0].GetData());
}

TEST(MultiActionResultTest, VersionZeroHasNoTrailingValue)
{
    const Bytes body = CWireBytes().I32(1).Open().U8(0).I32(1).I32(2).Text(L"").I32(0).Close();
    auto results = ReadResults(body);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->GetRecords().at(0).GetTrailingValue(), 0);
}

TEST(MultiActionResultTest, UnknownDataKinds)
{
    const Bytes skippable = UnknownData(0);
    auto results = ReadResults(CWireBytes().I32(1).Append(Result(&skippable)));
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->GetRecords().at(0).GetData(), nullptr);
    EXPECT_EQ(results->GetRecords().at(0).GetTrailingValue(), 77);

    const Bytes required = UnknownData(1);
    EXPECT_EQ(ReadResults(CWireBytes().I32(1).Append(Result(&required))), nullptr);
}

TEST(MultiActionResultTest, MalformedResultPackages)
{
    const Bytes failed = FailedData(0, L"x");
    Bytes failedVersionZero = failed;
    failedVersionZero[4 + 16 + 4] = 0; // the version byte after flag, GUID and section length
    Bytes cutData = Result(&failed);
    cutData.resize(cutData.size() - 9);
    const struct
    {
        const char* name;
        Bytes body;
    } cases[] = {
        {"no count", CWireBytes().U8(1)},
        {"count beyond the results", CWireBytes().I32(2).Append(Result(nullptr))},
        {"huge count", CWireBytes().I32(0x7FFFFFFF).Append(Result(nullptr))},
        {"result section beyond the body", CWireBytes().I32(1).U32(1000).Zeros(30)},
        {"failed data of version 0", CWireBytes().I32(1).Append(Result(&failedVersionZero))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadResults(c.body), nullptr) << c.name;
    // The failed data's own section is bounded by the result's.
    CMultiActionResult result;
    CBlobField blob(nullptr, 3);
    Load(blob, cutData);
    EXPECT_FALSE(result.Deserialise(blob));
}

TEST(MultiActionResultTest, AllSucceeded)
{
    auto with = [](std::unique_ptr<CMultiActionResult::CResultData> data) {
        CMultiActionResult result;
        result.SetData(std::move(data));
        return result;
    };
    const std::vector<CMultiActionResult> plain(2);
    EXPECT_TRUE(CMultiActionResult::AllSucceeded(plain, 2));
    EXPECT_TRUE(CMultiActionResult::AllSucceeded({}, 0));

    std::vector<CMultiActionResult> failed(1);
    failed.push_back(with(std::make_unique<CFailedActionResult>()));
    EXPECT_FALSE(CMultiActionResult::AllSucceeded(failed, 2));

    std::vector<CMultiActionResult> quenched(1);
    quenched.push_back(with(std::make_unique<CActionQuenched>(1500, true)));
    EXPECT_FALSE(CMultiActionResult::AllSucceeded(quenched, 2));

    // Fewer results than actions: not a success.
    EXPECT_FALSE(CMultiActionResult::AllSucceeded(plain, 3));
    EXPECT_FALSE(CMultiActionResult::AllSucceeded({}, 1));
}

TEST(PackageKindRegistrationTest, ContainerAndActionKindsAreKnownAfterStartUp)
{
    CorePackageTypes::INetPackageFactory packages;
    CActionResultFactory results;
    RegisterTradingDBPackageKinds(packages);
    RegisterActionPackageKinds(packages, results);
    for (uint8_t typeId : {40, 57, 61, 70, 84})
        EXPECT_TRUE(packages.IsRegistered(CorePackageTypes::PackageKey(3, typeId))) << int(typeId);
    EXPECT_TRUE(results.IsRegistered(CFailedActionResult::kTypeId));
    EXPECT_TRUE(results.IsRegistered(CFillActionDropped::kTypeId));
    // Result kinds register once; the set-up runs once.
    EXPECT_THROW(RegisterActionPackageKinds(packages, results), CMultiActionResult::XRegistered);
}

namespace
{
Bytes FillDroppedData(int type)
{
    CWireBytes bytes;
    bytes.I32(0);
    Guid(bytes, 0x205E6936, 0xE548, 0x4DB8, {0xA0, 0x6E, 0x59, 0x37, 0xD7, 0x14, 0x7B, 0xC8});
    return bytes.Append({2, 0, 0, 0, 1, type});
}

Bytes WriteData(const CMultiActionResult::CResultData& data)
{
    CBlobField measure(nullptr, 3);
    CBlobField blob(data.GetSerialisedSize(measure), nullptr, 3);
    EXPECT_TRUE(data.Serialise(blob));
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    blob.GetBuffer(bytes, size);
    return Bytes(bytes, bytes + size);
}
}

TEST(FillActionDroppedTest, ReadFromARepliesResultsWithItsText)
{
    const Bytes killed = FillDroppedData(2);
    const auto results = ReadResults(CWireBytes().I32(1).Append(Result(&killed)));
    ASSERT_TRUE(results);
    const auto* dropped = dynamic_cast<const CFillActionDropped*>(results->GetRecords().at(0).GetData());
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->GetText(), L"The Fill and Kill price matched nothing and was dropped.");
    EXPECT_FALSE(dropped->MustBeUnderstood());
    // A price result is no failure.
    EXPECT_TRUE(CMultiActionResult::AllSucceeded(results->GetRecords(), 1));

    EXPECT_EQ(WriteData(*dropped), (Bytes{2, 0, 0, 0, 1, 2}));
    const auto clone = dropped->Clone();
    EXPECT_EQ(WriteData(*clone), (Bytes{2, 0, 0, 0, 1, 2}));
    EXPECT_EQ(static_cast<const CPriceResult&>(*clone).GetText(), dropped->GetText());

    CXmlElement element(L"RESULT", 0);
    dropped->WriteLogAttributes(element);
    EXPECT_EQ(element.GetAttributeText(), L" FillActionType=\"2\"");
}

TEST(FillActionDroppedTest, TypesAndRefusedSections)
{
    struct Case
    {
        Bytes section;
        bool reads;
        const wchar_t* text;
    };
    const Case cases[] = {
        {{2, 0, 0, 0, 1, 1}, true, L"The Fill or Kill price did not match entirely and was dropped."},
        {{2, 0, 0, 0, 1, 3}, true, L"The Market Order matched nothing and was dropped."},
        {{3, 0, 0, 0, 5, 1, 9}, true, L"The Fill or Kill price did not match entirely and was dropped."},
        {{2, 0, 0, 0, 1, 4}, false, L"The price's type was invalid."},
        {{2, 0, 0, 0, 1, 0}, false, L"The price's type was invalid."},
        {{2, 0, 0, 0, 0, 1}, false, L"The price's type was invalid."},
        {{1, 0, 0, 0, 1}, false, L"The price's type was invalid."},
    };
    for (const Case& c : cases)
    {
        CFillActionDropped result;
        CBlobField blob(nullptr, 3);
        blob.AssignCopy(c.section.data(), static_cast<uint32_t>(c.section.size()), 3);
        EXPECT_EQ(result.Deserialise(blob), c.reads);
        EXPECT_EQ(result.GetText(), c.text);
    }
    // A failed read keeps the type it had.
    CFillActionDropped market(CFillActionDropped::MarketOrder);
    const Bytes refused{2, 0, 0, 0, 1, 4};
    CBlobField blob(nullptr, 3);
    blob.AssignCopy(refused.data(), 6, 3);
    EXPECT_FALSE(market.Deserialise(blob));
    EXPECT_EQ(market.GetFillActionType(), CFillActionDropped::MarketOrder);
}
