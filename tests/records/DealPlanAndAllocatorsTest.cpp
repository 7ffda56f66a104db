// Deal plan nodes and the deal allocators of server-calculated prices: their
// forms against hand-built bytes, the readers' refusals and the leg walks.
#include "records/BlobField.h"
#include "records/DealInfoNode.h"
#include "records/ExternalCalDealAllocator.h"

#include "BlobBytes.h"
#include "FakeResolutionDB.h"
#include "tests/support/WireBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dealplantest
{
namespace
{
using namespace DuviZode;
using recordstest::Bytes;
using testsupport::CWireBytes;

CWireBytes& Locator(CWireBytes& bytes, uint32_t instrument, uint32_t flags, uint32_t sequence, uint32_t first,
                    uint32_t second)
{
    return bytes.Open().U8(1).U32(instrument).U32(flags).U32(sequence).U32(sequence).U32(first).U32(second).Close();
}

CWireBytes& PriceLocator(CWireBytes& bytes, uint32_t engine, int32_t order)
{
    return bytes.Open().U8(1).U32(engine).I32(order).Close();
}

// A node's bytes up to its child count (the section stays open).
CWireBytes& OpenNode(CWireBytes& bytes, int32_t kind, uint32_t engine, uint32_t instrument, uint8_t side, int32_t order,
                     int64_t price, int64_t quantity, uint32_t children, uint8_t version = 0)
{
    bytes.Open().U8(version).I32(kind).U32(engine);
    Locator(bytes, instrument, 0x105, 3, 11, 0).U8(side);
    PriceLocator(bytes, engine, order).I64(price).I64(1).I64(quantity).I64(1).U32(children);
    return bytes;
}

bool Read(CDealInfoNode& node, const Bytes& bytes)
{
    CBlobField blob(nullptr, 3);
    recordstest::Load(blob, bytes);
    return node.Read(blob);
}

Bytes Write(const CDealInfoNode& node)
{
    CBlobField blob(nullptr, 3);
    if (!blob.Allocate(node.GetSerialisedSize()) || !node.Write(blob) || blob.GetPosition() != blob.GetSize())
        return {};
    return recordstest::Written(blob);
}

// A chain of nodes nested to the depth given (1: the root alone).
Bytes Chain(uint32_t levels)
{
    CWireBytes bytes;
    for (uint32_t i = 0; i < levels; ++i)
        OpenNode(bytes, 0, 1, 100 + i, 1, 0, -1, 1, i + 1 < levels ? 1 : 0);
    for (uint32_t i = 0; i < levels; ++i)
        bytes.Close();
    return bytes;
}

std::wstring Render(const CXMLDataFormat::CXMLTag& tag)
{
    std::wstring text;
    tag.Render(text);
    return text;
}

TEST(DealInfoNodeTest, FormAgainstHandBuiltBytesAndBack)
{
    CWireBytes bytes;
    OpenNode(bytes, 5, 7, 100, 1, 42, -10, 5, 1);
    OpenNode(bytes, 0, 7, 101, 2, 0, 3, 5, 0).Close();
    bytes.Close();

    CDealInfoNode root;
    ASSERT_TRUE(Read(root, bytes));
    EXPECT_EQ(root.GetCalculationKind(), 5);
    EXPECT_EQ(root.GetEngineId(), CEngineId(7));
    EXPECT_EQ(root.GetInstLocator(), CInstLocator(100, 0x105, 3, 11, 0));
    EXPECT_EQ(root.GetSide(), 1);
    EXPECT_EQ(root.GetPriceLocator(), CPriceLocator(CEngineId(7), COrderId(42)));
    EXPECT_EQ(root.GetPrice(), CDealInfoNode::CPrice(-10));
    EXPECT_EQ(root.GetQuantity(), CDealInfoNode::CQuantity(5));
    ASSERT_EQ(root.GetChildCount(), 1u);
    EXPECT_EQ(root.GetChild(0).GetDepth(), 1u);
    EXPECT_EQ(root.GetChild(0).GetPriceLocator(), CPriceLocator(CEngineId(7), COrderId(0)));
    EXPECT_EQ(root.GetSerialisedSize(), bytes.Size());
    EXPECT_EQ(Write(root), bytes.Get());
    EXPECT_EQ(Write(CDealInfoNode(root)), bytes.Get());
    EXPECT_EQ(CDealInfoNode().GetSerialisedSize(), 92u);

    // Any version is read.
    CWireBytes versioned;
    OpenNode(versioned, 3, 1, 100, 2, 1, 1, 1, 0, 9).Close();
    EXPECT_TRUE(Read(root, versioned));
    EXPECT_EQ(root.GetChildCount(), 0u);
}

TEST(DealInfoNodeTest, RefusedNodesAndFailingPartsFailTheWholeTree)
{
    CDealInfoNode node;
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool reads;
    };
    CWireBytes side3, kind6, kindNegative, hugeCount, badChild, goodChild;
    OpenNode(side3, 0, 1, 100, 3, 1, 1, 1, 0).Close();
    OpenNode(kind6, 6, 1, 100, 1, 1, 1, 1, 0).Close();
    OpenNode(kindNegative, -1, 1, 100, 1, 1, 1, 1, 0).Close();
    OpenNode(hugeCount, 0, 1, 100, 1, 1, 1, 1, 0x7FFFFFFF).Close();
    OpenNode(badChild, 5, 1, 100, 1, 1, 1, 1, 2);
    OpenNode(badChild, 0, 1, 101, 1, 1, 1, 1, 0).Close();
    OpenNode(badChild, 0, 1, 102, 3, 1, 1, 1, 0).Close(); // the second child has side 3
    badChild.Close();
    const Bytes two = Chain(2);
    const Case cases[] = {
        {"side 3", side3, false},
        {"kind 6", kind6, false},
        {"kind -1", kindNegative, false},
        {"a count the bytes cannot hold", hugeCount, false},
        {"a failing child of the root", badChild, false},
        {"30 levels", Chain(30), true},
        {"31 levels", Chain(31), false},
        {"cut short", Bytes(two.begin(), two.end() - 1), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Read(node, c.bytes), c.reads) << c.name;
        if (!c.reads)
        {
            EXPECT_EQ(node.GetChildCount(), 0u) << c.name;
        }
    }
    // A side the form cannot carry is not written.
    CDealInfoNode wrong;
    wrong.SetSide(3);
    EXPECT_TRUE(Write(wrong).empty());
}

TEST(DealInfoNodeTest, LogElementShowsPricesAsTheUserSeesThem)
{
    CDealInfoNode root;
    root.SetInstLocator(CInstLocator(100, 0x105, 3, 11, 0));
    root.SetSide(1);
    root.SetPrice(CDealInfoNode::CPrice(-21, 2));
    root.SetQuantity(CDealInfoNode::CQuantity(5));
    CDealInfoNode& leg = root.AddChild();
    leg.SetInstLocator(CInstLocator(101, 0, 0, 0, 0));
    leg.SetSide(2);
    leg.SetPrice(CDealInfoNode::CPrice(3));
    leg.SetQuantity(CDealInfoNode::CQuantity(5));
    recordstest::CFakeResolutionDB naming;
    EXPECT_EQ(Render(*root.CreateLogElement(naming)),
              L"<DEALINFO PriceValue=\"p21/2@100\" Quantity=\"q5/1@100\">"
              L"<INSTRUMENT ID=\"100\" FirstSeqID=\"3\" FirstSeqItemID=\"11\" SecondSeqID=\"3\" SecondSeqItemID=\"0\" "
              L"BidAsk=\"Bid\">Instrument &lt;100&gt;</INSTRUMENT>"
              L"<DEALINFO PriceValue=\"p3/1@101\" Quantity=\"q5/1@101\">"
              L"<INSTRUMENT ID=\"101\" FirstSeqID=\"0\" FirstSeqItemID=\"0\" SecondSeqID=\"0\" SecondSeqItemID=\"0\" "
              L"BidAsk=\"Ask\">Instrument &lt;101&gt;</INSTRUMENT></DEALINFO></DEALINFO>");
}

// Serializer sections of an allocator: version, type, own section.
Bytes AllocatorBytes(uint8_t version, int32_t type, const Bytes& own)
{
    return CWireBytes().Open().U8(version).I32(type).Append(own).Close();
}

bool ReadAllocator(const Bytes& bytes, std::unique_ptr<CExternalCalDealAllocator>& allocator)
{
    CBlobField blob(nullptr, 3);
    recordstest::Load(blob, bytes);
    return CDealAllocatorSerializer::Read(blob, allocator);
}

TEST(DealAllocatorTest, SerializerFormsAndRefusals)
{
    const CInstLocator combination(400, 0, 0, 0, 0);
    CWireBytes indirectOwn;
    indirectOwn.Open().U8(1);
    Locator(indirectOwn, 400, 0, 0, 0, 0).Close();
    const Bytes direct = AllocatorBytes(1, 0, CWireBytes().Open().U8(1).Close());
    const Bytes indirect = AllocatorBytes(1, 1, indirectOwn);

    for (const auto& [bytes, allocator] :
         {std::pair<Bytes, std::shared_ptr<CExternalCalDealAllocator>>{
              direct, std::make_shared<CDirectlyAggressingDealAllocator>()},
          {indirect, std::make_shared<CIndirectlyAggressingDealAllocator>(combination)}})
    {
        CBlobField blob(nullptr, 3);
        ASSERT_TRUE(blob.Allocate(CDealAllocatorSerializer::GetSerialisedSize(*allocator)));
        ASSERT_TRUE(CDealAllocatorSerializer::Write(blob, *allocator));
        EXPECT_EQ(recordstest::Written(blob), bytes);
        EXPECT_EQ(blob.GetPosition(), blob.GetSize());
        std::unique_ptr<CExternalCalDealAllocator> read;
        ASSERT_TRUE(ReadAllocator(bytes, read));
        EXPECT_EQ(read->GetType(), allocator->GetType());
    }
    std::unique_ptr<CExternalCalDealAllocator> read;
    ASSERT_TRUE(ReadAllocator(indirect, read));
    EXPECT_EQ(static_cast<CIndirectlyAggressingDealAllocator&>(*read).GetCombination(), combination);
    EXPECT_EQ(CDealAllocatorSerializer::GetSerialisedSize(*read), 43u);

    const struct
    {
        const char* name;
        Bytes bytes;
    } refused[] = {
        {"type 2", AllocatorBytes(1, 2, CWireBytes().Open().U8(1).Close())},
        {"serializer version 0", AllocatorBytes(0, 0, CWireBytes().Open().U8(1).Close())},
        {"own section of version 0", AllocatorBytes(1, 0, CWireBytes().Open().U8(0).Close())},
        {"indirect without its locator", AllocatorBytes(1, 1, CWireBytes().Open().U8(1).Close())},
    };
    for (const auto& r : refused)
    {
        std::unique_ptr<CExternalCalDealAllocator> kept = std::make_unique<CDirectlyAggressingDealAllocator>();
        CExternalCalDealAllocator* before = kept.get();
        EXPECT_FALSE(ReadAllocator(r.bytes, kept)) << r.name;
        EXPECT_EQ(kept.get(), before) << r.name;
    }
}

class CAcceptorJournal
{
public:
    CDealInfoNode::CLegAcceptor Acceptor(bool answer = true)
    {
        return [this, answer](CDealInfoNode& leg, CDealInfoNode::CPayload&) {
            accepted.push_back(leg.GetInstLocator().GetInstrumentId());
            return answer;
        };
    }
    std::vector<uint32_t> accepted;
};

TEST(DealAllocatorTest, DirectlyAggressingChecksKindAndEveryLeg)
{
    const CDirectlyAggressingDealAllocator allocator;
    CDealInfoNode node;
    node.SetCalculationKind(5);
    CAcceptorJournal journal;
    EXPECT_TRUE(allocator.CheckDealPlan(node, journal.Acceptor(false))) << "no legs";
    node.AddChild().SetInstLocator(CInstLocator(1, 0, 0, 0, 0));
    node.AddChild().SetInstLocator(CInstLocator(2, 0, 0, 0, 0));
    EXPECT_TRUE(allocator.CheckDealPlan(node, journal.Acceptor()));
    EXPECT_EQ(journal.accepted, (std::vector<uint32_t>{1, 2}));
    EXPECT_FALSE(allocator.CheckDealPlan(node, journal.Acceptor(false)));
    node.SetCalculationKind(3);
    EXPECT_FALSE(allocator.CheckDealPlan(node, journal.Acceptor()));

    bool undetermined = false, ok = false;
    allocator.AdjustUndetermined(undetermined);
    allocator.AdjustCounterpartyOk(ok);
    EXPECT_FALSE(undetermined);
    EXPECT_FALSE(ok);
    const CIndirectlyAggressingDealAllocator indirect;
    indirect.AdjustUndetermined(undetermined);
    indirect.AdjustCounterpartyOk(ok);
    EXPECT_TRUE(undetermined);
    EXPECT_TRUE(ok);
}

TEST(DealAllocatorTest, IndirectlyAggressingMarksTheCombinationLegAndTheOthers)
{
    const CInstLocator combination(400, 0x105, 3, 11, 0);
    const CIndirectlyAggressingDealAllocator allocator(combination);
    CDealInfoNode node;
    node.SetCalculationKind(5);
    node.AddChild().SetInstLocator(CInstLocator(1, 0, 0, 0, 0));
    CDealInfoNode& combo = node.AddChild();
    combo.SetInstLocator(CInstLocator(400, 0x105, 3, 11, 0));
    combo.AddChild().SetInstLocator(CInstLocator(9, 0, 0, 0, 0)); // a leg of its own: goes to the acceptor
    node.AddChild().SetInstLocator(CInstLocator(3, 0, 0, 0, 0));
    CAcceptorJournal journal;
    ASSERT_TRUE(allocator.CheckDealPlan(node, journal.Acceptor()));
    EXPECT_EQ(journal.accepted, (std::vector<uint32_t>{400, 3, 1}));
    EXPECT_EQ(node.GetChild(0).GetPayload().marks, CDealInfoNode::kOtherLegMark);
    EXPECT_EQ(combo.GetPayload().marks, CDealInfoNode::kShapeLegMark);
    EXPECT_EQ(node.GetChild(2).GetPayload().marks, CDealInfoNode::kOtherLegMark);

    // A combination leg without legs exchanges payloads with the node; a
    // represented node takes the marks instead of the leg.
    CDealInfoNode plain;
    CDealInfoNode stand;
    CDealInfoNode& bare = plain.AddChild();
    bare.SetInstLocator(CInstLocator(400, 0x105, 3, 11, 0));
    bare.SetRepresentedNode(&stand);
    plain.GetPayload().ownerIndex = 7;
    ASSERT_TRUE(allocator.CheckDealPlan(plain, journal.Acceptor(false)));
    EXPECT_EQ(bare.GetPayload().ownerIndex, 7);
    EXPECT_EQ(plain.GetPayload().ownerIndex, -1);
    EXPECT_EQ(stand.GetPayload().marks, CDealInfoNode::kShapeLegMark);
    EXPECT_EQ(bare.GetPayload().marks, 0u);

    // Nothing equal to the combination: the walk passes without asking.
    CDealInfoNode unrelated;
    unrelated.AddChild().SetInstLocator(CInstLocator(1, 0, 0, 0, 0));
    journal.accepted.clear();
    EXPECT_TRUE(allocator.CheckDealPlan(unrelated, journal.Acceptor(false)));
    EXPECT_TRUE(journal.accepted.empty());
    // The node itself the combination: every leg must pass.
    unrelated.SetInstLocator(combination);
    EXPECT_FALSE(allocator.CheckDealPlan(unrelated, journal.Acceptor(false)));
    // A refused leg before the combination fails the second pass.
    EXPECT_FALSE(allocator.CheckDealPlan(node, [](CDealInfoNode& leg, CDealInfoNode::CPayload&) {
        return leg.GetInstLocator().GetInstrumentId() != 1;
    }));
}
}
}
