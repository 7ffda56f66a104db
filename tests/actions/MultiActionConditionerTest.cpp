// The chain of links an outgoing multi-action package passes through.
#include "actions/MultiActionConditioner.h"

#include "actions/MultiActionRecord.h"
#include "actions/PriceDelAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using CoreActionTypes::CBaseAction;
using CoreActionTypes::CMultiActionRecord;

int32_t Order(const CBaseAction& action)
{
    return static_cast<const CPriceDelAction&>(action).GetPriceLocator().GetOrderId().Get();
}

std::unique_ptr<CBaseAction> Delete(int32_t order)
{
    return std::make_unique<CPriceDelAction>(CPriceLocator(CEngineId(1), COrderId(order)), CActionTarget(),
                                             CSystemTime(), 0);
}

// A link that writes its name and the order id it saw into a journal, and
// lets a rule decide: keep (0), drop (-1) or replace by another order id.
class CJournalLink : public CMultiActionConditioner::CLink
{
public:
    CJournalLink(std::string name, std::wstring& journal, std::function<int32_t(int32_t)> rule,
                 std::unique_ptr<CLink> next = nullptr)
        : CLink(std::move(next)), m_name(std::move(name)), m_journal(journal), m_rule(std::move(rule))
    {
    }

    std::unique_ptr<CBaseAction> ConditionAction(std::unique_ptr<CBaseAction> action) override
    {
        const int32_t order = Order(*action);
        m_journal += std::wstring(m_name.begin(), m_name.end()) + std::to_wstring(order) + L' ';
        const int32_t decision = m_rule(order);
        if (decision < 0)
            return nullptr;
        return decision == 0 ? std::move(action) : Delete(decision);
    }

private:
    std::string m_name;
    std::wstring& m_journal;
    std::function<int32_t(int32_t)> m_rule;
};

std::vector<int32_t> Orders(const CMultiActionRecord& record)
{
    std::vector<int32_t> orders;
    for (const auto& action : record.GetActions())
        orders.push_back(Order(*action));
    return orders;
}

CMultiActionRecord Package(std::initializer_list<int32_t> orders)
{
    CMultiActionRecord record(L"Zentry: Order Book");
    for (int32_t order : orders)
        record.AddAction(Delete(order));
    return record;
}

TEST(MultiActionConditioner, LinksReplaceAndDropInPlace)
{
    std::wstring journal;
    // The first link drops 2 and replaces 3 by 30; the second drops 4.
    auto second = std::make_unique<CJournalLink>("b", journal, [](int32_t order) { return order == 4 ? -1 : 0; });
    CMultiActionConditioner conditioner(std::make_unique<CJournalLink>(
        "a", journal, [](int32_t order) { return order == 2 ? -1 : order == 3 ? 30 : 0; }, std::move(second)));
    CMultiActionRecord record = Package({1, 2, 3, 4, 5});
    const CBaseAction* kept = record.GetActions()[0].get();
    conditioner.Condition(record);
    EXPECT_EQ(Orders(record), (std::vector<int32_t>{1, 30, 5}));
    EXPECT_EQ(record.GetActions()[0].get(), kept); // unchanged actions stay where they were
    // A dropped action reaches no later link.
    EXPECT_EQ(journal, L"a1 b1 a2 a3 b30 a4 b4 a5 b5 ");

    // Links that drop everything leave no actions.
    CMultiActionConditioner dropAll(std::make_unique<CJournalLink>("c", journal, [](int32_t) { return -1; }));
    dropAll.Condition(record);
    EXPECT_TRUE(record.GetActions().empty());

    // Without a chain nothing changes.
    CMultiActionRecord untouched = Package({7, 8});
    CMultiActionConditioner().Condition(untouched);
    EXPECT_EQ(Orders(untouched), (std::vector<int32_t>{7, 8}));
}
}
