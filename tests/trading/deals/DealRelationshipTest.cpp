// Deal relationship trees, the relationships of deals and prices with their
// text, the role conversions and the orders of deals.

#include "tests/trading/deals/DealsTesting.h"

#include "foundation/Exception.h"
#include "records/ZQRecord.h"
#include "trading/deals/DealOrderings.h"
#include "trading/deals/DealRelationship.h"
#include "trading/deals/DealRelationshipTree.h"

#include <algorithm>

namespace
{
using namespace dealstest;

// A descriptor that groups deals: of kind 1, no deal record.
class CGroupDescriptor : public CDealDescriptor
{
public:
    std::unique_ptr<CDealRecord> Clone() const override { return nullptr; }
    int32_t GetDescriptorKind() const noexcept override { return 1; }
    std::unique_ptr<CDealDescriptor> CloneDescriptor() const override
    {
        return std::make_unique<CGroupDescriptor>(*this);
    }
    uint32_t GetSerialisedSize(CBlobField&) const override { return 0; }
    bool Serialise(CBlobField&) const override { return false; }
    bool Deserialise(CBlobField&) override { return false; }
};

template <typename Call> std::wstring ThrownText(Call call)
{
    try
    {
        call();
    }
    catch (const std::exception& e)
    {
        return GetExceptionMessage(e);
    }
    return L"nothing thrown";
}

std::unique_ptr<CDealRecord> OwnedDeal(uint32_t id)
{
    return std::unique_ptr<CDealRecord>(Deal({.id = id})->Clone());
}
}

TEST(DealRelationshipTree, DealNodesHoldPriceReferencesAndInnerNodesGroup)
{
    CDealRelationshipTree empty;
    EXPECT_EQ(ThrownText([&] { empty.GetDescriptor(); }), L"Deal relationship tree has no descriptor!");
    EXPECT_EQ(ThrownText([&] { empty.AddChild(OwnedDeal(1)); }), L"Deal relationship tree has no descriptor!");
    EXPECT_EQ(ThrownText([&] { empty.GetDeal(); }), L"Deal relationship tree node is not a deal record!");

    CDealRelationshipTree root(std::make_unique<CGroupDescriptor>());
    EXPECT_FALSE(root.IsDeal());
    EXPECT_EQ(ThrownText([&] { root.GetPriceReferences(); }), L"Deal relationship tree node is not a deal record!");
    EXPECT_TRUE(root.HasNoChildren());
    root.AddDealChild(OwnedDeal(1)).push_back(CDealPriceReference{});
    root.AddChild(std::make_unique<CGroupDescriptor>());
    EXPECT_EQ(ThrownText([&] { root.AddDealChild(std::make_unique<CGroupDescriptor>()); }),
              L"Deal relationship tree node is not a deal record!");
    EXPECT_EQ(std::distance(root.ChildrenBegin(), root.ChildrenEnd()), 3);

    // A deep copy; the node turned from a deal into a group loses its price
    // references, and back gets an empty list.
    CDealRelationshipTree copy(root);
    CDealRelationshipTree& first = **copy.ChildrenBegin();
    ASSERT_TRUE(first.IsDeal());
    EXPECT_EQ(first.GetDeal()->GetDealKey().GetDealId().Get(), 1u);
    EXPECT_EQ(first.GetPriceReferences().size(), 1u);
    EXPECT_NE(first.GetDeal(), (*root.ChildrenBegin())->GetDeal());
    first.SetDescriptor(std::make_unique<CGroupDescriptor>());
    EXPECT_FALSE(first.IsDeal());
    first.SetDescriptor(OwnedDeal(2));
    EXPECT_TRUE(first.GetPriceReferences().empty());
    copy = root;
    EXPECT_EQ((*copy.ChildrenBegin())->GetPriceReferences().size(), 1u);
}

TEST(DealRelationship, TheRelationshipOfADealOrPriceAndItsText)
{
    auto deal = Deal({.id = 1});
    deal->SetInitiatorCompany(6, L"Own");
    deal->SetAggressorCompany(9, L"Other");
    deal->GetInitiator().AccountId = 31;
    deal->SetInstrument(CInstLocator(5, 0x105, 7, 1, 2), L"I5");
    const CDealRelationship bought({1, 2}, *deal);
    EXPECT_EQ(bought.GetFirstRole(), DealRoleBuyer);
    EXPECT_EQ(bought.GetBuyerCompanyId(), 6);
    EXPECT_EQ(bought.GetSellerCompanyId(), 9);
    EXPECT_EQ(DealRelationshipToString(bought),
              L"1stParty: 6, 2ndParty: 9, Instrument: InstLocator(5,0x00000105,7,7,1,2), 1stPartyRole: Buyer, "
              L"1stAccount: 31, 2ndAccount: , ");
    deal->SetSide(2);
    EXPECT_EQ(CDealRelationship({1, 2}, *deal).GetBuyerCompanyId(), 9);
    deal->SetSide(3);
    EXPECT_EQ(ThrownText([&] { CDealRelationship({1, 2}, *deal); }), L"enum values of EBuySell changed");

    recordstest::EnsurePriceRecordTypes();
    CZQRecord offer;
    offer.SetCompanyId(4);
    offer.SetSide(2);
    const CDealRelationship priced({3, 4}, offer, 8);
    EXPECT_EQ(priced.GetFirstRole(), DealRoleSeller);
    EXPECT_EQ(priced.GetBuyerCompanyId(), 8);
    EXPECT_EQ(priced.GetSellerCompanyId(), 4);
    EXPECT_EQ(CDealRelationship({5, 6}, priced).GetIds(), (CDealRelationship::CIdPair{5, 6}));
    offer.SetSide(0);
    EXPECT_EQ(ThrownText([&] { CDealRelationship({3, 4}, offer, 8); }), L"price isn't Bid or Ask");

    std::wostringstream named;
    CDealRelationshipText(bought, L"=", L";", L"Own", L"Other", L"Bund").Write(named);
    EXPECT_EQ(named.str(), L"1stParty=Own;2ndParty=Other;Instrument=Bund;1stPartyRole=Buyer;1stAccount=31;2ndAccount=;");
}

TEST(DealRelationship, RolesAndOrders)
{
    EXPECT_EQ(RoleFromBuySell(1), DealRoleBuyer);
    EXPECT_EQ(RoleFromBuySell(2), DealRoleSeller);
    EXPECT_EQ(ThrownText([] { RoleFromBuySell(0); }), L"enum values of EBuySell changed");
    int32_t role = DealRoleBuyer;
    EXPECT_EQ(FlipRole(role), DealRoleSeller);
    EXPECT_EQ(role, DealRoleSeller);
    EXPECT_EQ(ThrownText([] { OtherRole(2); }), L"bad role enum");
    EXPECT_TRUE(IsSellSide(2) && IsSellSide(0) && !IsSellSide(1));
    EXPECT_EQ(RoleName(0), L"Buyer");
    EXPECT_EQ(RoleName(5), L"");

    // Equal times order by broker server id (signed), then deal id (unsigned).
    std::vector<std::shared_ptr<CDealRecord>> deals = {
        Deal({.id = 0x80000000u, .time = At(10, 0), .engine = 1}), Deal({.id = 2, .time = At(10, 0), .engine = 1}),
        Deal({.id = 9, .time = At(10, 0), .engine = -1}), Deal({.id = 1, .time = At(9, 0), .engine = 5})};
    std::sort(deals.begin(), deals.end(), DealTimeLess());
    EXPECT_EQ(Ids(deals), (std::vector<uint32_t>{1, 9, 2, 0x80000000u}));
    EXPECT_TRUE(DealLastUpdateLess()(*deals[0], *deals[1]));
    EXPECT_TRUE(DealLocatorLess()(*deals[1], *deals[0]));
}
