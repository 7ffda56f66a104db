#include "tests/support/tradingserver/scenario/ScenarioOrders.h"

#include "actions/DealConfirmAction.h"
#include "actions/DealPriceAction.h"
#include "actions/DealVolumeAction.h"
#include "actions/FailedActionResult.h"
#include "actions/MultiActionResults.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceMatcherAction.h"
#include "actions/PriceUpdAction.h"
#include "platform/text/Text.h"
#include "tests/support/tradingserver/scenario/ScenarioAnswers.h"

#include <algorithm>
#include <sstream>

namespace testsupport
{
namespace
{
using CorePackageTypes::AdoptPackage;

// The rights of an entered order's owner: update and delete, and state
// changes.
constexpr uint32_t kOwnerRights = 0x2 | 0x4;
// The code of a change a deal made to an order.
constexpr int32_t kDealtUpdate = 3;

void KeepInserts(const CorePackageTypes::CPackagePtr& package, std::map<int32_t, std::unique_ptr<CZQRecord>>& orders)
{
    const auto* inserts = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(package.get());
    if (!inserts)
        return;
    for (const auto& action : inserts->GetActions())
        if (const auto* insert = dynamic_cast<const CPriceInsAction*>(action.get()); insert && insert->GetRecord())
            orders[insert->GetRecord()->GetPriceLocator().GetOrderId().Get()] = insert->GetRecord()->Clone();
}

void NameOrder(CMultiActionResult& result, const CZQRecord& order)
{
    const CPriceLocator& locator = order.GetPriceLocator();
    result.SetValues(static_cast<int32_t>(locator.GetEngineId().Get()), locator.GetOrderId().Get(),
                     order.GetPersistentOrderId());
}
}

std::string DecimalText(int64_t numerator, int64_t denominator, int minimumDecimals)
{
    if (denominator <= 0)
        return std::to_string(numerator) + "/" + std::to_string(denominator);
    int64_t scale = 1;
    int places = 0;
    while ((scale % denominator != 0 || places < minimumDecimals) && places < 18)
    {
        scale *= 10;
        ++places;
    }
    if (scale % denominator != 0)
        return std::to_string(numerator) + "/" + std::to_string(denominator);
    const __int128 scaled = static_cast<__int128>(numerator) * (scale / denominator);
    const bool negative = scaled < 0;
    unsigned __int128 magnitude = negative ? static_cast<unsigned __int128>(-scaled) : static_cast<unsigned __int128>(scaled);
    std::string digits;
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (places > 0)
    {
        if (digits.size() <= static_cast<size_t>(places))
            digits.insert(0, static_cast<size_t>(places) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(places), ".");
    }
    return (negative ? "-" : "") + digits;
}

std::string TimeInForceText(int32_t timeInForce)
{
    switch (timeInForce)
    {
    case TIF_GoodTillCancelled: return "Good Till Cancelled";
    case TIF_FillOrKill: return "Fill Or Kill";
    case TIF_FillAndKill: return "Fill And Kill";
    case TIF_GoodForDay: return "Good For Day";
    case TIF_GoodTillDate: return "Good Till Date";
    case TIF_MarketOrder: return "Market Order";
    default: return std::to_string(timeInForce);
    }
}

ScenarioOrders::ScenarioOrders(const ServerScenario& scenario) : m_scenario(scenario)
{
    KeepInserts(ScenarioPricesPackage(scenario), m_orders);
    for (size_t index = 0; index < scenario.pushedPrices.size(); ++index)
        KeepInserts(ScenarioPushedPricePackage(scenario, index), m_orders);
    m_nextOrder = static_cast<int32_t>(scenario.prices.size() + scenario.pushedPrices.size() + 1);
    // Numbered after the day's deals, the voice deals and the noticed ones.
    m_nextDeal = static_cast<uint32_t>(scenario.deals.size() + scenario.confirmations.size() + scenario.notices.size() + 1);
}

const CZQRecord* ScenarioOrders::Find(int32_t orderId) const
{
    const auto found = m_orders.find(orderId);
    return found == m_orders.end() ? nullptr : found->second.get();
}

ScenarioOrders::Outcome ScenarioOrders::Apply(const std::wstring& user,
                                              const CoreActionTypes::CMultiActionRecord& request)
{
    // A deal the market cannot make leaves everything as it was.
    std::map<int32_t, std::unique_ptr<CZQRecord>> before;
    for (const auto& [id, order] : m_orders)
        before[id] = order->Clone();
    const int32_t nextOrder = m_nextOrder;
    const uint32_t nextDeal = m_nextDeal;
    Outcome outcome = ApplyActions(user, request);
    if (!outcome.refusal.empty())
    {
        m_orders = std::move(before);
        m_nextOrder = nextOrder;
        m_nextDeal = nextDeal;
        outcome.published = nullptr;
        outcome.lines.clear();
    }
    return outcome;
}

ScenarioOrders::Outcome ScenarioOrders::ApplyActions(const std::wstring& user,
                                                     const CoreActionTypes::CMultiActionRecord& request)
{
    Outcome outcome;
    std::vector<std::string> dealLines;
    auto results = AdoptPackage(new CMultiActionResults());
    auto published = AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    const auto refuse = [](CMultiActionResult& result, const wchar_t* why = kNoSuchOrder) {
        result.SetData(std::make_unique<CFailedActionResult>(why));
    };
    // An order the user may change, or the reason the change is refused.
    const auto changeable = [&](const CPriceLocator& locator) -> std::pair<decltype(m_orders)::iterator, const wchar_t*> {
        const auto kept = m_orders.find(locator.GetOrderId().Get());
        if (kept == m_orders.end() || !(kept->second->GetPriceLocator() == locator))
            return {m_orders.end(), kNoSuchOrder};
        if (!ScenarioUserMayActFor(m_scenario, user, kept->second->GetCompanyId()))
            return {m_orders.end(), kNotYourOrder};
        return {kept, nullptr};
    };
    for (const auto& action : request.GetActions())
    {
        CMultiActionResult& result = results->GetRecords().emplace_back();
        if (const auto* insert = dynamic_cast<const CPriceInsAction*>(action.get()))
        {
            if (!insert->GetRecord())
                continue;
            std::unique_ptr<CZQRecord> order = insert->GetRecord()->Clone();
            const int32_t id = m_nextOrder++;
            order->SetPriceLocator(CPriceLocator(CEngineId(kScenarioEngine), COrderId(id)));
            order->SetPersistentOrderId(id);
            if (order->GetCompanyId() == 0)
                order->SetCompanyId(kScenarioOwnCompany);
            order->SetDateTime(CSystemTime::Now());
            order->SetPermittedActions(order->GetPermittedActions() | kOwnerRights);
            NameOrder(result, *order);
            published->AddAction(std::make_unique<CPriceInsAction>(order->Clone(), insert->GetOrderState()));
            m_orders[id] = std::move(order);
        }
        else if (const auto* update = dynamic_cast<const CPriceUpdAction*>(action.get()))
        {
            const CPriceLocator& locator = update->GetOldPriceLocator();
            const auto [kept, why] = changeable(locator);
            if (!update->GetNewRecord() || why)
            {
                refuse(result, why ? why : kNoSuchOrder);
                continue;
            }
            const CZQRecord& before = *kept->second;
            std::unique_ptr<CZQRecord> order = update->GetNewRecord()->Clone();
            order->SetPriceLocator(before.GetPriceLocator());
            order->SetPersistentOrderId(before.GetPersistentOrderId());
            order->SetCompanyId(before.GetCompanyId());
            order->SetPermittedActions(before.GetPermittedActions());
            order->SetDateTime(CSystemTime::Now());
            NameOrder(result, *order);
            auto change = std::make_unique<CPriceUpdAction>(std::shared_ptr<CZQRecord>(kept->second.release()),
                                                            order->Clone(), update->GetOrderState());
            change->SetOldPriceLocator(locator);
            published->AddAction(std::move(change));
            kept->second = std::move(order);
        }
        else if (const auto* remove = dynamic_cast<const CPriceDelAction*>(action.get()))
        {
            const CPriceLocator& locator = remove->GetPriceLocator();
            const auto [kept, why] = changeable(locator);
            if (why)
            {
                refuse(result, why);
                continue;
            }
            auto change = std::make_unique<CPriceDelAction>(locator, remove->GetTarget(), CSystemTime::Now(),
                                                            remove->GetOrderState());
            change->SetDeletedRecord(std::shared_ptr<CZQRecord>(kept->second.release()));
            published->AddAction(std::move(change));
            m_orders.erase(kept);
        }
        else if (const auto* matcher = dynamic_cast<const CPriceMatcherAction*>(action.get()))
            ApplyMatcher(user, *matcher, *published);
        else if (const auto* volume = dynamic_cast<const CDealVolumeAction*>(action.get()))
        {
            // The prices of the side, best first, up to the quantity, at an
            // average no worse than the one sent.
            const int32_t company = volume->GetInstructedBy().GetCompanyId() > 0 ? volume->GetInstructedBy().GetCompanyId()
                                                                                 : ScenarioCompanyOf(m_scenario, user);
            std::vector<const CZQRecord*> side;
            for (const auto& [id, order] : m_orders)
                if (order->GetInstLocator() == volume->GetInstrument() && order->GetSide() == volume->GetSide() &&
                    order->GetState() == ZQS_FIRM && order->GetCompanyId() != company)
                    side.push_back(order.get());
            // Stored prices: the lower the better on either side.
            std::stable_sort(side.begin(), side.end(),
                             [](const CZQRecord* a, const CZQRecord* b) { return a->GetPrice() < b->GetPrice(); });
            std::vector<int32_t> orders;
            for (const CZQRecord* order : side)
                orders.push_back(order->GetPriceLocator().GetOrderId().Get());
            outcome.refusal = Deal(user, orders, volume->GetQuantity(), &volume->GetPrice(), *published, dealLines);
        }
        else if (const auto* single = dynamic_cast<const CDealPriceAction*>(action.get()))
        {
            const auto kept = m_orders.find(single->GetPriceLocator().GetOrderId().Get());
            const bool dealable = kept != m_orders.end() && kept->second->GetPriceLocator() == single->GetPriceLocator() &&
                                  kept->second->GetState() == ZQS_FIRM;
            outcome.refusal = dealable ? Deal(user, {kept->first}, single->GetQuantity(), nullptr, *published, dealLines)
                                       : std::wstring(kPriceGone);
        }
        if (!outcome.refusal.empty())
            return outcome;
    }
    size_t deal = 0;
    for (const auto& action : published->GetActions())
        outcome.lines.push_back(dynamic_cast<const CDealConfirmAction*>(action.get()) && deal < dealLines.size()
                                    ? dealLines[deal++]
                                    : DescribeAction(*action));
    outcome.results = results;
    if (!published->GetActions().empty())
        outcome.published = published;
    return outcome;
}

void ScenarioOrders::ApplyMatcher(const std::wstring& user, const CPriceMatcherAction& action,
                                  CoreActionTypes::CMultiActionRecord& published)
{
    const uint32_t kind = action.GetKind();
    if (action.GetEngineId() != CEngineId(kScenarioEngine) ||
        (kind != CPriceMatcherAction::DEL && kind != CPriceMatcherAction::UPD))
        return;
    // Only the orders of companies the user may act for are his to change.
    for (auto kept = m_orders.begin(); kept != m_orders.end();)
    {
        if (!action.GetMatcher().Matches(*kept->second) ||
            !ScenarioUserMayActFor(m_scenario, user, kept->second->GetCompanyId()))
        {
            ++kept;
            continue;
        }
        const CPriceLocator locator = kept->second->GetPriceLocator();
        std::shared_ptr<CZQRecord> before(kept->second.release());
        if (kind == CPriceMatcherAction::DEL)
        {
            auto change = std::make_unique<CPriceDelAction>(locator, CActionTarget(), CSystemTime::Now(), 2);
            change->SetDeletedRecord(std::move(before));
            published.AddAction(std::move(change));
            kept = m_orders.erase(kept);
            continue;
        }
        std::unique_ptr<CZQRecord> order = before->Clone();
        order->SetState(action.GetNewPriceState());
        order->SetDateTime(CSystemTime::Now());
        kept->second = order->Clone();
        published.AddAction(std::make_unique<CPriceUpdAction>(std::move(before), std::move(order), 2));
        ++kept;
    }
}

std::wstring ScenarioOrders::Deal(const std::wstring& user, const std::vector<int32_t>& orders,
                                   const CZQRecord::CQuantity& quantity, const CZQRecord::CPrice* limit,
                                   CoreActionTypes::CMultiActionRecord& published, std::vector<std::string>& lines)
{
    using CQuantity = CZQRecord::CQuantity;
    using CPrice = CZQRecord::CPrice;
    if (!Quintrel_Numeric::IsPositive(quantity))
        return kPriceGone;
    std::vector<std::pair<int32_t, CQuantity>> fills;
    CQuantity left = quantity;
    CPrice value(0);
    for (const int32_t id : orders)
    {
        if (!Quintrel_Numeric::IsPositive(left))
            break;
        const CZQRecord& order = *m_orders.at(id);
        const CQuantity take = std::min(left, order.GetQuantity());
        if (!Quintrel_Numeric::IsPositive(take))
            continue;
        fills.emplace_back(id, take);
        value = value + order.GetPrice() * CPrice(take.numerator(), take.denominator());
        left = left - take;
    }
    if (Quintrel_Numeric::IsPositive(left))
        return kPriceGone;
    if (limit && value / CPrice(quantity.numerator(), quantity.denominator()) > *limit)
        return kPriceMoved;
    for (const auto& [id, take] : fills)
    {
        auto kept = m_orders.find(id);
        std::shared_ptr<CZQRecord> dealt(kept->second.release());
        const CPriceLocator locator = dealt->GetPriceLocator();
        const CQuantity rest = dealt->GetQuantity() - take;
        // The order's company initiated the deal (it sold what it offered,
        // bought what it bid); the user dealt it as the aggressor.
        ScenarioDeal entry;
        entry.instrument = static_cast<uint32_t>(dealt->GetInstLocator().GetInstrumentId());
        entry.side = dealt->GetSide() == kAskSide ? 2 : 1;
        entry.numerator = dealt->GetPriceValue().numerator();
        entry.denominator = dealt->GetPriceValue().denominator();
        entry.quantity = take.numerator() / std::max<int64_t>(take.denominator(), 1);
        const uint32_t dealId = m_nextDeal++;
        auto deal = ScenarioDealOf(m_scenario, entry, user, ScenarioCompanyOf(m_scenario, user), dealt->GetCompanyId(),
                                   CSystemTime::Now(), dealId);
        std::swap(deal->GetInitiator(), deal->GetAggressor());
        std::ostringstream line;
        line << "deal " << dealId << ": " << platform::ToUtf8(user) << (entry.side == 2 ? " bought " : " sold ")
             << DecimalText(take.numerator(), take.denominator()) << " of order " << id << " at "
             << DecimalText(entry.numerator, entry.denominator,
                            ScenarioPriceDecimals(m_scenario, static_cast<uint32_t>(entry.instrument)));
        lines.push_back(line.str());
        if (Quintrel_Numeric::IsPositive(rest))
        {
            std::unique_ptr<CZQRecord> order = dealt->Clone();
            order->SetQuantity(rest);
            order->SetDateTime(CSystemTime::Now());
            kept->second = order->Clone();
            published.AddAction(std::make_unique<CPriceUpdAction>(std::move(dealt), std::move(order), kDealtUpdate));
        }
        else
        {
            auto change = std::make_unique<CPriceDelAction>(locator, CActionTarget(), CSystemTime::Now(), kDealtUpdate);
            change->SetDeletedRecord(std::move(dealt));
            published.AddAction(std::move(change));
            m_orders.erase(kept);
        }
        published.AddAction(std::make_unique<CDealConfirmAction>(*deal));
    }
    return {};
}

std::string ScenarioOrders::DescribeAction(const CoreActionTypes::CBaseAction& action) const
{
    const char* what = nullptr;
    const CZQRecord* order = nullptr;
    if (const auto* insert = dynamic_cast<const CPriceInsAction*>(&action))
    {
        what = "insert";
        order = insert->GetRecord();
    }
    else if (const auto* update = dynamic_cast<const CPriceUpdAction*>(&action))
    {
        what = "update";
        order = update->GetNewRecord();
    }
    else if (const auto* remove = dynamic_cast<const CPriceDelAction*>(&action))
    {
        what = "delete";
        order = remove->GetDeletedRecord().get();
    }
    if (!what || !order)
        return "other action";
    std::ostringstream line;
    line << what << " order " << order->GetPriceLocator().GetOrderId().Get() << ": ";
    const CInstLocator& instrument = order->GetInstLocator();
    std::string code = std::to_string(instrument.GetInstrumentId());
    for (const ScenarioInstrument& known : m_scenario.instruments)
        if (known.id == instrument.GetInstrumentId())
            code = platform::ToUtf8(known.code);
    if (instrument.GetFirstItemId() != 0)
        code += ":" + std::to_string(instrument.GetFirstItemId());
    line << code << (order->GetSide() == kAskSide ? " ask " : " bid ")
         << (order->HasPresence(ZQP_PRICE)
                 ? DecimalText(order->GetPriceValue().GetValue().numerator(), order->GetPriceValue().GetValue().denominator(),
                               ScenarioPriceDecimals(m_scenario, instrument.GetInstrumentId()))
                 : std::string("(no price)"))
         << " x "
         << DecimalText(order->GetQuantity().GetValue().numerator(), order->GetQuantity().GetValue().denominator())
         << ", " << TimeInForceText(order->GetTimeInForce());
    if (order->GetTimeInForce() == TIF_GoodTillDate)
        line << " (" << order->GetDuration() << " s)";
    if (order->IsWithheld())
        line << ", withheld";
    return line.str();
}

void ScenarioOrderDesk::Serve(ScriptedTradingServer& server)
{
    server.SetRequestResponder([this](const std::wstring& user,
                                      const CorePackageTypes::CPackage& request) -> std::optional<ScriptedAnswer> {
        const auto* actions = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(&request);
        if (!actions)
            return std::nullopt;
        std::lock_guard<std::mutex> lock(m_lock);
        ScenarioOrders::Outcome outcome = m_orders.Apply(user, *actions);
        ScriptedAnswer answer;
        if (!outcome.refusal.empty())
        {
            // The package is refused whole, with the reason.
            answer.completion = HandshakeAnswer{5, false, 0, 0, outcome.refusal};
            return answer;
        }
        if (outcome.published)
            m_published.push_back({actions->GetActions().size(), outcome.published, std::move(outcome.lines)});
        answer.replies.push_back(outcome.results);
        return answer;
    });
}

std::vector<std::string> ScenarioOrderDesk::PushPublished(ScriptedTradingServer& server)
{
    std::deque<Published> published;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        published.swap(m_published);
    }
    std::vector<std::string> lines;
    for (Published& change : published)
    {
        server.Push(change.package);
        lines.push_back("Pushed back the orders of a package of " + std::to_string(change.actions) + " actions");
        for (std::string& line : change.lines)
            lines.push_back("  " + line);
    }
    return lines;
}
}
