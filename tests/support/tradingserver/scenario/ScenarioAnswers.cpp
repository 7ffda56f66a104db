#include "tests/support/tradingserver/scenario/ScenarioAnswers.h"

#include "actions/DealConfirmAction.h"
#include "actions/DealSummaryAction.h"
#include "actions/MultiActionRecord.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "packages/BPFAssociationCommand.h"
#include "packages/CompanyRecord.h"
#include "packages/GetDealsPackage.h"
#include "packages/GetDealsForInstPackage.h"
#include "packages/GetDealsResultsPackage.h"
#include "packages/ImagePackage.h"
#include "packages/InstPermissionRecord.h"
#include "packages/InstrumentPropertiesCommand.h"
#include "packages/InstrumentStatusPackages.h"
#include "packages/MarketEventActions.h"
#include "packages/MarketEventPackages.h"
#include "packages/OrderHistoryRecord.h"
#include "packages/OrderTrackingRecord.h"
#include "packages/ServerInfoRecord.h"
#include "packages/ServerInterestFields.h"
#include "packages/StaticDataLists.h"
#include "packages/TSCommand.h"
#include "packages/TimeRecord.h"
#include "packages/TradingStaticDataLists.h"
#include "packages/UserRecord.h"
#include "platform/time/SystemClock.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "platform/text/OleDateTime.h"
#include "platform/time/WinTime.h"
#include "records/BlobField.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/ZQRecord.h"
#include "staticdata/instruments/InstCollectionListPackage.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/SequenceAdaptor.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "staticdata/instruments/Unit.h"
#include "staticdata/sorting/PriceSorter.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "staticdata/tradingdb/UserRights.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

namespace testsupport
{
namespace
{
using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackagePtr;

constexpr int32_t kScenarioPriceFormat = 3;
constexpr int32_t kScenarioUnit = 1;
constexpr uint8_t kTraderType = 2;
constexpr uint8_t kBrokerType = 1;
// Instrument permission bits the users hold on every instrument: the eight
// lowest (investigate, enter and firm prices among them) and withholding
// prices (0x800), which amending a price needs.
constexpr uint32_t kEveryPermission = 0xFF | 0x800;
// Instrument property flags of a tradable instrument: tradable (0x1), volume
// dealing (0x2) and single dealing (0x8).
constexpr uint64_t kTradableProperties = 0x1 | 0x2 | 0x8;
// Basket trading allowed.
constexpr uint64_t kBasketTradingProperty = 0x10000;
// A sequential instrument with implied prices: a change of a single period
// calculates spreads and other periods (0x8), a change of a spread single
// periods (0x4).
constexpr uint32_t kImpliedAdaptorFlags = 0x4 | 0x8;

// The price formats of an instrument with additional terms, as its
// properties carry them: the server's one format as term and primary format.
InstrumentProperties::CPriceFormatsImage TermsFormatsImage()
{
    CDataTypeDefContainer format;
    format.SetFormatId(kScenarioPriceFormat);
    const PrcFmt::CDataTypeDefCollection formats(format, format);
    CBlobField blob(formats.GetSerialisedSize(), nullptr, 3);
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!formats.Serialise(blob) || !blob.GetBuffer(data, size))
        return {};
    return InstrumentProperties::CPriceFormatsImage(data, data + size);
}

ScriptedAnswer Replies(std::vector<CPackagePtr> replies)
{
    ScriptedAnswer answer;
    answer.replies = std::move(replies);
    return answer;
}

// The instrument a price is for: the instrument itself, or a single period
// of a sequential instrument.
CInstLocator PriceInstrument(const ServerScenario& scenario, const ScenarioPrice& price)
{
    if (price.item != 0)
        for (const ScenarioInstrument& instrument : scenario.instruments)
            if (instrument.id == price.instrument)
                return CInstLocator(price.instrument,
                                    CInstLocator::Sequence | CInstLocator::FirstItem | CInstLocator::SinglePeriod,
                                    instrument.sequence, price.item, 0);
    return CInstLocator(price.instrument, 0, 0, 0, 0);
}

// A firm order of the counterparty on engine 1, as a price insert.
std::unique_ptr<CPriceInsAction> PriceInsert(const ServerScenario& scenario, const ScenarioPrice& price, int32_t order)
{
    auto record = std::make_unique<CZQRecord>();
    record->SetPriceLocator(CPriceLocator(CEngineId(kScenarioEngine), COrderId(order)));
    record->SetInstLocator(PriceInstrument(scenario, price));
    record->SetSide(price.side);
    record->SetBidAskPrice(price.side, CZQRecord::CPrice(price.numerator, price.denominator));
    record->SetQuantity(CZQRecord::CQuantity(price.quantity));
    record->SetState(ZQS_FIRM);
    record->SetCompanyId(kScenarioCounterparty);
    record->SetDateTime(CSystemTime::Now());
    // A tradable instrument's prices may be traded by the users, and the
    // counterparty accepts them.
    if (std::any_of(scenario.instruments.begin(), scenario.instruments.end(),
                    [&price](const ScenarioInstrument& given) { return given.id == price.instrument && given.tradable; }))
    {
        record->SetPermittedActions(0x2 | 0x4 | CZQRecord::kPermitTrade);
        record->SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
    }
    return std::make_unique<CPriceInsAction>(std::move(record), 1);
}

ScriptedAnswer Refusal(const std::wstring& text)
{
    ScriptedAnswer answer;
    answer.completion = HandshakeAnswer{2, false, 0, 0, text};
    return answer;
}

}

uint8_t ScenarioPriceDecimals(const ServerScenario& scenario, uint32_t instrument)
{
    uint8_t decimals = 2;
    const auto widen = [&decimals](int64_t denominator) {
        uint8_t digits = 0;
        for (; denominator > 1; denominator /= 10)
            ++digits;
        decimals = std::max(decimals, digits);
    };
    for (const ScenarioPrice& price : scenario.prices)
        if (price.instrument == instrument)
            widen(price.denominator);
    for (const ScenarioDeal& deal : scenario.deals)
        if (deal.instrument == instrument)
            widen(deal.denominator);
    return decimals;
}

GUID ScenarioGroupGuid(int32_t groupId)
{
    GUID guid{};
    guid.Data1 = static_cast<uint32_t>(groupId) + 1;
    guid.Data2 = kScenarioGroupGuidMark;
    return guid;
}

CInstCollection ScenarioInstruments(const ServerScenario& scenario)
{
    CInstCollection collection(L"ORDO");
    collection.ResetIdCounters();
    const CSystemTime start = CSystemTime::Now();
    // Every instrument is traded in lots (an instrument without a unit takes
    // no manual deals).
    auto lots = std::make_unique<CUnit>(kScenarioUnit, L"LOT", L"Lots");
    collection.AddUnit(lots);
    for (const ScenarioSequence& described : scenario.sequences)
    {
        auto sequence = std::make_unique<CSequenceUserDefined>(described.id, described.name);
        uint16_t position = 0;
        for (const ScenarioSequenceItem& entry : described.items)
        {
            auto item = std::make_unique<CSequenceItem>(entry.id, entry.name);
            item->SetPosition(++position);
            item->SetTradingWindow(start + CSystemTimeSpan(entry.fromDays, 0, 0, 0, 0),
                                   start + CSystemTimeSpan(entry.toDays, 0, 0, 0, 0));
            sequence->GetItems().Add(item);
        }
        std::unique_ptr<CSequence> added = std::move(sequence);
        collection.AddSequence(added);
    }
    for (const ScenarioInstrument& instrument : scenario.instruments)
    {
        std::unique_ptr<CInstTypeBase> atomic;
        if (instrument.sequence != 0)
        {
            auto sequential = std::make_unique<CInstTypeSequential>(instrument.id, instrument.code, instrument.name);
            // Spreads and single periods calculated from each other where
            // the scenario asks for implied prices.
            auto adaptor = std::make_unique<CSequenceAdaptor>(static_cast<int32_t>(instrument.sequence),
                                                              CSequenceAdaptor::FormSingle | CSequenceAdaptor::FormSpread,
                                                              instrument.implied ? kImpliedAdaptorFlags : 0);
            sequential->AddSequenceAdaptor(adaptor, false);
            // Complete enough to report itself valid (the price sheet wizard
            // offers only such instruments).
            sequential->SetEngineId(CEngineId(kScenarioEngine));
            sequential->SetValueC(1);
            sequential->SetPriceSorterId(1);
            sequential->SetAliasBundleId(1);
            atomic = std::move(sequential);
        }
        else
            atomic = std::make_unique<CInstTypeAtomic>(instrument.id, instrument.code, instrument.name);
        // A tradable instrument trades on the market's engine, as its prices
        // do: the client grants the trade right only on an instrument whose
        // engine it knows.
        if (instrument.tradable)
            atomic->SetEngineId(CEngineId(kScenarioEngine));
        atomic->SetUnitId(kScenarioUnit);
        // The scenario's market trades its instruments.
        atomic->SetFlags(atomic->GetFlags() | CInstTypeBase::FlagLiveInstrument);
        // Its implied prices are calculated from its own prices.
        if (instrument.implied)
            atomic->SetFlags(atomic->GetFlags() | CInstTypeBase::FlagHaveGeneratedPrices |
                             CInstTypeBase::FlagCanGeneratePrices);
        collection.AddInstrument(atomic);
    }
    if (!scenario.groups.empty())
    {
        // The root first, then its groups: the list's depth-first order.
        std::vector<InstrumentGroups::CInstrumentGroup> groups;
        groups.emplace_back(kScenarioRootGroup, L"All Instruments", -1, 0, -1, ScenarioGroupGuid(kScenarioRootGroup));
        for (const ScenarioGroup& described : scenario.groups)
        {
            groups.emplace_back(described.id, described.name, kScenarioRootGroup, 0, -1,
                                ScenarioGroupGuid(described.id));
            groups.back().GetMembers().assign(described.members.begin(), described.members.end());
        }
        CBlobField blob(4096, nullptr, 3);
        blob.WriteInt32(static_cast<int32_t>(groups.size()));
        bool written = true;
        for (const InstrumentGroups::CInstrumentGroup& group : groups)
            written = written && group.Serialise(blob);
        blob.SeekToBegin();
        if (!written || !collection.GetInstrumentGroups().Read(blob))
            collection.GetInstrumentGroups().Clear();
    }
    GUID revision{};
    revision.Data1 = 1;
    collection.SetRevisionGuid(revision);
    return collection;
}

namespace
{
CInstCollection Instruments(const ServerScenario& scenario) { return ScenarioInstruments(scenario); }

const ScenarioInstrument* FindInstrument(const ServerScenario& scenario, uint32_t id)
{
    for (const ScenarioInstrument& instrument : scenario.instruments)
        if (instrument.id == id)
            return &instrument;
    return nullptr;
}

// The user's id by the order of the names; the first id for a name the
// scenario does not list (a server that accepts anyone).
int32_t UserIdOf(const ServerScenario& scenario, const std::wstring& name)
{
    int32_t id = kScenarioFirstUserId;
    for (const auto& [user, password] : scenario.users)
    {
        if (user == name)
            return id;
        ++id;
    }
    return kScenarioFirstUserId;
}

uint8_t UserTypeOf(const ServerScenario& scenario, const std::wstring& name)
{
    return scenario.brokers.contains(name) ? kBrokerType : kTraderType;
}

int32_t CompanyOf(const ServerScenario& scenario, const std::wstring& name)
{
    return scenario.counterpartyUsers.contains(name) ? kScenarioCounterparty : kScenarioOwnCompany;
}

CPackagePtr UserRecord(const ServerScenario& scenario, const std::wstring& name)
{
    auto user = AdoptPackage(new CUserRecord());
    user->SetUserId(UserIdOf(scenario, name));
    user->SetCompanyId(CompanyOf(scenario, name));
    user->SetUserType(UserTypeOf(scenario, name));
    user->SetUserName(name);
    return user;
}

CPackagePtr Permissions(const ServerScenario& scenario, const std::wstring& user)
{
    auto list = AdoptPackage(new CPermissionsListPackage());
    auto permissions = std::make_unique<CPermissionsMgr>();
    permissions->SetIdentity(UserIdOf(scenario, user), CompanyOf(scenario, user), UserTypeOf(scenario, user));
    for (int32_t right : scenario.rights)
        permissions->AddMask(CPermissionsMgr::KindUserRight, UserRightKey(right, 1), CPermissionsMgr::kUserRightBit);
    if (const auto rights = scenario.userRights.find(user); rights != scenario.userRights.end())
        for (const ScenarioRight& held : rights->second)
            permissions->AddMask(CPermissionsMgr::KindUserRight, UserRightKey(held.right, held.level),
                                 CPermissionsMgr::kUserRightBit);
    // Every user of the market may be dealt with, with every user permission
    // (a firm order names its trader, who needs them).
    for (const auto& [name, password] : scenario.users)
        permissions->AddMask(CPermissionsMgr::KindUser, UserIdOf(scenario, name), kEveryPermission);
    // Both companies may be listed and dealt with as trading companies and as
    // broker companies (the counterparty is the one that acts as a broker, so
    // a manual deal is reported through it).
    // A broker who may act for no company lacks the acting bit (0x10).
    const uint32_t companyMask =
        scenario.brokersForNoCompany.contains(user) ? kEveryPermission & ~0x10u : kEveryPermission;
    for (const int32_t company : {kScenarioOwnCompany, kScenarioCounterparty})
    {
        permissions->AddMask(CPermissionsMgr::KindCompany, company, companyMask);
        permissions->AddMask(CPermissionsMgr::KindBrokerCompany, company, kEveryPermission);
    }
    CInstPermissionRecord all(CInstLocator(INT_MAX, 0, 0, 0, 0), 0, 0, 0);
    all.SetPermissionMask(kEveryPermission);
    permissions->AddPendingRecord(all);
    // A manager is written with the records of its tree.
    const CInstCollection instruments = Instruments(scenario);
    permissions->SetInstCollection(&instruments);
    permissions->BuildInstrumentTree();
    permissions->SetInstCollection(nullptr);
    list->GetRecords().push_back(std::move(permissions));
    return list;
}

CPackagePtr InstrumentProperties(const ServerScenario& scenario)
{
    auto command = AdoptPackage(new InstrumentProperties::CCommand(L"GET ALL INSTRUMENT PROPERTIES"));
    for (const ScenarioInstrument& instrument : scenario.instruments)
    {
        auto record = std::make_unique<InstrumentProperties::CRecord>();
        // A sequential instrument's record covers every period and spread of
        // it: its sequence and items are wildcards.
        const uint32_t below = instrument.sequence != 0 ? CInstLocator::kWildcard : 0;
        record->Locator = CInstLocator(instrument.id, 0, below, below, below);
        record->SectionMask = InstrumentProperties::Quantities | InstrumentProperties::Prices;
        record->QuantityDisplayFormat = {0, 0};
        // Orders may be entered firm, indicative or withheld.
        record->AllowedPriceStates = ZQS_FIRM | ZQS_INDICATIVE | ZQS_WITHHELD;
        if (instrument.tradable || instrument.goodForDay || instrument.goodTillDate)
        {
            record->SectionMask |= InstrumentProperties::CorePropertyFlags;
            record->PropertyFlags = (instrument.tradable ? kTradableProperties : 0) |
                                    (instrument.basket ? kBasketTradingProperty : 0) |
                                    (instrument.goodForDay ? InstrumentProperties::Flags::ALLOW_GOOD_FOR_DAY : 0) |
                                    (instrument.goodTillDate ? InstrumentProperties::Flags::ALLOW_GOOD_TILL_DATE : 0);
        }
        if (instrument.terms)
        {
            record->SectionMask |= InstrumentProperties::InstrumentDefinition;
            record->PriceFormats = TermsFormatsImage();
        }
        const uint8_t decimals = ScenarioPriceDecimals(scenario, instrument.id);
        record->PriceDisplayFormat = {decimals, decimals};
        command->Records.push_back(std::move(record));
    }
    command->VersionGuid.Data1 = 1;
    return command;
}

// The locator of an instrument's state: a sequential instrument's state is
// its sequence's, as its periods and spreads are looked up.
CInstLocator StateLocator(const ServerScenario& scenario, uint32_t instrumentId)
{
    for (const ScenarioInstrument& instrument : scenario.instruments)
        if (instrument.id == instrumentId && instrument.sequence != 0)
            return CInstLocator(instrument.id, CInstLocator::Sequence, instrument.sequence, 0, 0);
    return CInstLocator(instrumentId, 0, 0, 0, 0);
}

CPackagePtr InstrumentStates(const ServerScenario& scenario)
{
    auto states = AdoptPackage(new CInstrumentStatusPackage());
    for (const ScenarioInstrument& instrument : scenario.instruments)
        states->GetStates().SetInstrumentStatus(StateLocator(scenario, instrument.id), 0x3, L"Open");
    return states;
}

CMarketEventActionPtr MakeEventAction(const ScenarioEventAction& action)
{
    switch (action.kind)
    {
    case ScenarioEventAction::Message:
        return std::make_shared<CSendMessageAction>(action.text);
    case ScenarioEventAction::Status:
        return std::make_shared<CSetInstrumentStatusAction>(action.mask, action.text);
    case ScenarioEventAction::Override:
        return std::make_shared<CSetOverriddenStatusAction>(CSetInstrumentStatusAction(action.mask, action.text));
    case ScenarioEventAction::Revert:
        return std::make_shared<CRevertAction>();
    case ScenarioEventAction::Auction:
        return std::make_shared<CSetAuctionInProgressAction>(action.on);
    case ScenarioEventAction::NewDay:
        break;
    }
    return std::make_shared<CNewDayAction>();
}

// A results package of one pair with the code.
CPackagePtr ResultsPackage(MarketEventResult code)
{
    auto package = AdoptPackage(new CMarketEventResultsPackage());
    package->GetResults().Add(0, code);
    return package;
}

// The answers that are the same for every user.
void ScriptLoad(ScriptedTradingServer& server, const ServerScenario& scenario)
{
    auto info = AdoptPackage(new ServerInfoPackages::CServerInfoRecord());
    info->SetVersionPart1(1);
    info->SetServerVersion(scenario.versionWord);
    info->SetVersionPart3(2);
    info->SetServerFlags(scenario.serverFlags);
    server.ScriptAlways(L"GET SERVER INFO", Replies({info}));

    // Both companies are live (0x1: the company choosers list only those);
    // 0x4 marks the users' own company, 0x2 the counterparty as a broker.
    server.ScriptAlways(L"GET COMPANIES",
                        Replies({AdoptPackage(new CCompanyRecord(kScenarioOwnCompany, L"SCR", L"Scripted Trading",
                                                                 L"", 0x5)),
                                 AdoptPackage(new CCompanyRecord(kScenarioCounterparty, L"CPY", L"Counterparty",
                                                                 L"", 0x3))}));
    std::vector<CPackagePtr> users;
    for (const auto& [name, password] : scenario.users)
        users.push_back(UserRecord(scenario, name));
    server.ScriptAlways(L"GET USERS", Replies(users));

    auto formats = AdoptPackage(new CPriceFormatListPackage());
    auto format = std::make_unique<CPriceFormatRecord>();
    format->GetDefinition().SetFormatId(kScenarioPriceFormat);
    formats->GetRecords().push_back(std::move(format));
    server.ScriptAlways(L"GET PRICE FORMAT RECORDS", Replies({formats}));

    auto instruments = AdoptPackage(new CInstCollectionListPackage());
    instruments->GetRecords().push_back(std::make_unique<CInstCollection>(Instruments(scenario)));
    server.ScriptAlways(L"GET INSTRUMENTS", Replies({instruments}));

    server.ScriptAlways(L"GET ACCOUNTS", Replies({}));
    server.ScriptAlways(L"GET SERVER INTEREST FIELDS", Replies({}));
    server.ScriptAlways(L"GET ALL INSTRUMENT PROPERTIES", Replies({InstrumentProperties(scenario)}));

    auto engines = AdoptPackage(new CEngineInstanceListPackage());
    engines->GetRecords().emplace_back(3, CEngineId(kScenarioEngine), L"Scripted");
    server.ScriptAlways(L"GET TRANSACTION ENGINE INSTANCES COLLECTION", Replies({engines}));
    server.ScriptAlways(L"DO SORTERS ACTION", Replies({AdoptPackage(new CPriceSorterListPackage())}));
    server.ScriptAlways(L"DO ZQVERBS ACTION", Replies({AdoptPackage(new CAliasBundleListPackage())}));
    server.ScriptAlways(L"GET ALL SOS", Replies({AdoptPackage(new CSeriesOfSessionsListPackage())}));
    server.ScriptAlways(L"GET UPGRADE PACKAGES", Replies({}));
    server.ScriptAlways(L"DO GROUP ACTION", Replies({AdoptPackage(new CGroupListPackage())}));
    server.ScriptAlways(L"GET ALL PRICES", Replies({ScenarioPricesPackage(scenario)}));
    // The market keeps no workbooks: a file query is refused at once rather
    // than accepted with no bytes and never closed.
    server.ScriptAlways(L"GET HOME PAGE", Refusal(L"No home page."));
    server.ScriptAlways(L"GET SERVER WORKBOOK", Refusal(L"No such workbook."));
}

// "'YYYYMMDD HH:MM:SS:mmm'" as the client writes it; false for anything else.
bool ParseQueryTime(const std::wstring& text, CSystemTime& time)
{
    unsigned year, month, day, hour, minute, second, millisecond;
    wchar_t end = 0;
    if (std::swscanf(text.c_str(), L"'%4u%2u%2u %2u:%2u:%2u:%3u%lc", &year, &month, &day, &hour, &minute, &second,
                     &millisecond, &end) != 8 ||
        end != L'\'' || text.size() != 23)
        return false;
    time = CSystemTime(static_cast<uint16_t>(year), static_cast<uint16_t>(month), 0, static_cast<uint16_t>(day),
                       static_cast<uint16_t>(hour), static_cast<uint16_t>(minute), static_cast<uint16_t>(second),
                       static_cast<uint16_t>(millisecond));
    return true;
}

CPackagePtr DealsPackage(const std::vector<std::shared_ptr<CDealRecord>>& deals)
{
    auto package = AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    for (const auto& deal : deals)
        package->AddAction(std::make_unique<CDealConfirmAction>(*deal));
    return package;
}

// "GET DEALS": a history of the current deals from the first time (down to
// the second when given), the changes since the first time; the scenario
// has no deleted deals and none awaiting confirmation.
ScriptedAnswer AnswerGetDeals(const CorePackageTypes::CTSCommand& command,
                              const std::vector<std::shared_ptr<CDealRecord>>& deals)
{
    const int32_t kind = command.IntegerArgs[0];
    CSystemTime from;
    CSystemTime to(9999, 12, 0, 31, 23, 59, 59, 999);
    if (kind <= 2)
    {
        if (!ParseQueryTime(command.StringArgs[0], from) ||
            (!command.StringArgs[1].empty() && !ParseQueryTime(command.StringArgs[1], to)))
            return Refusal(L"Invalid time.");
    }
    else if (kind > 4)
        return Refusal(L"Invalid request.");
    std::vector<std::shared_ptr<CDealRecord>> answered;
    for (const auto& deal : deals)
    {
        const CSystemTime& time = kind == 2 ? deal->GetLastUpdateTime() : deal->GetDealTime();
        if (kind != 1 && kind <= 2 && !(time < from) && !(to < time))
            answered.push_back(deal);
    }
    return Replies({DealsPackage(answered)});
}

// The per-instrument deals query: the instrument's deals, newest first, at
// most the count asked for (none asked: all of them).
ScriptedAnswer AnswerDealsForInstrument(const CGetDealsForInstPackage& request,
                                        const std::vector<std::shared_ptr<CDealRecord>>& deals)
{
    std::vector<std::shared_ptr<CDealRecord>> answered;
    for (const auto& deal : deals)
        if (deal && deal->GetInstLocator() == request.GetInstrument())
            answered.push_back(deal);
    // Newest first; among deals of one time the higher deal locator first,
    // as the client orders and trims an instrument's deals.
    std::sort(answered.begin(), answered.end(), [](const auto& a, const auto& b) {
        if (a->GetDealTime() < b->GetDealTime() || b->GetDealTime() < a->GetDealTime())
            return b->GetDealTime() < a->GetDealTime();
        const CDealLocator& left = a->GetDealKey();
        const CDealLocator& right = b->GetDealKey();
        if (left.GetEngineId() != right.GetEngineId())
            return right.GetEngineId() < left.GetEngineId();
        return right.GetDealId().Get() < left.GetDealId().Get();
    });
    if (request.GetDealCount() != 0 && answered.size() > request.GetDealCount())
        answered.resize(request.GetDealCount());
    auto results = AdoptPackage(new CGetDealsResultsPackage());
    results->GetDeals() = std::move(answered);
    return Replies({results});
}

// The deals query: the deals of the filter's time range and instruments
// (current deals only: the scenario has no others).
ScriptedAnswer AnswerDealsQuery(const CGetDealsPackage& request,
                                const std::vector<std::shared_ptr<CDealRecord>>& deals)
{
    const CDealsQueryRecord& filter = request.GetQuery();
    auto results = AdoptPackage(new CGetDealsResultsPackage());
    const int32_t selector = filter.GetStateSelector();
    for (const auto& deal : deals)
    {
        const CSystemTime& time = filter.GetUseLastUpdateTime() ? deal->GetLastUpdateTime() : deal->GetDealTime();
        bool instrument = filter.GetInstruments().empty();
        for (const CInstLocator& pattern : filter.GetInstruments())
            instrument = instrument || pattern.Matches(deal->GetInstLocator());
        if ((selector == 0 || selector == 3) && instrument && !(time < filter.GetFromTime()) &&
            !(filter.GetToTime() < time))
            results->GetDeals().push_back(deal);
    }
    return Replies({results});
}
}

void RegisterScenarioServerKinds(ScriptedTradingServer& server)
{
    CorePackageTypes::INetPackageFactory& factory = server.GetFactory();
    RegisterMarketEventPackages(factory);
    CorePackageTypes::RegisterPackageKind<CBPFAssociationCommand>(factory);
    CorePackageTypes::RegisterPackageKind<CGetDealsPackage>(factory);
    CorePackageTypes::RegisterPackageKind<CGetDealsForInstPackage>(factory);
    CorePackageTypes::RegisterPackageKind<CoreActionTypes::CMultiActionRecord>(factory);
}

CorePackageTypes::CPackagePtr ScenarioPricesPackage(const ServerScenario& scenario)
{
    return ScenarioPriceInsertsPackage(scenario, scenario.prices, 1);
}

CorePackageTypes::CPackagePtr ScenarioPriceInsertsPackage(const ServerScenario& scenario,
                                                          const std::vector<ScenarioPrice>& prices, int32_t firstOrder)
{
    auto package = AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    int32_t order = firstOrder;
    for (const ScenarioPrice& price : prices)
        package->AddAction(PriceInsert(scenario, price, order++));
    return package;
}

CorePackageTypes::CPackagePtr ScenarioPushedPricePackage(const ServerScenario& scenario, size_t index)
{
    if (index >= scenario.pushedPrices.size())
        return nullptr;
    const ScenarioPrice& price = scenario.pushedPrices[index];
    auto package = AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    // Numbered after the prices the subscription starts with.
    package->AddAction(PriceInsert(scenario, price, static_cast<int32_t>(scenario.prices.size() + index + 1)));
    return package;
}

namespace
{
std::shared_ptr<CDealRecord> MakeScenarioDeal(const ServerScenario& scenario, const ScenarioDeal& entry,
                                              const CSystemTime& time, uint32_t id)
{
    const std::wstring firstUser = scenario.users.empty() ? std::wstring(L"trader") : scenario.users.begin()->first;
    return ScenarioDealOf(scenario, entry, firstUser, kScenarioOwnCompany, kScenarioCounterparty, time, id);
}
}

std::shared_ptr<CDealRecord> ScenarioDealOf(const ServerScenario& scenario, const ScenarioDeal& entry,
                                            const std::wstring& firstUser, int32_t company, int32_t counterparty,
                                            const CSystemTime& time, uint32_t id)
{
    auto deal = std::make_shared<CDealRecord>();
    deal->SetDealKey(kScenarioEngine, CDealId(id));
    const ScenarioInstrument* instrument = FindInstrument(scenario, entry.instrument);
    deal->SetInstrument(CInstLocator(entry.instrument, 0, 0, 0, 0), instrument ? instrument->name : L"");
    deal->SetDealTime(time);
    deal->SetLastUpdateTime(time);
    const double price = static_cast<double>(entry.numerator) / static_cast<double>(entry.denominator);
    uint8_t decimals = 0;
    for (int64_t d = entry.denominator; d > 1; d /= 10)
        ++decimals;
    // The stored price has its sign reversed unless the initiator sold.
    deal->SetSideAndPrice(entry.side,
                          Quintrel_Numeric::CPrecisionDouble(entry.side == 2 ? price : -price, decimals));
    deal->SetQuantityAndUnit(Quintrel_Numeric::CPrecisionDouble(static_cast<double>(entry.quantity), 0), L"Lots");
    const auto companyName = [](int32_t company) {
        return company == kScenarioCounterparty ? L"Counterparty" : L"Scripted Trading";
    };
    deal->SetInitiatorCompany(company, companyName(company));
    deal->SetInitiatorTrader(UserIdOf(scenario, firstUser), firstUser);
    deal->SetInitiatorUser(UserIdOf(scenario, firstUser), firstUser);
    deal->SetAggressorCompany(counterparty, companyName(counterparty));
    deal->SetChangeKind(DealChangeInsert);
    return deal;
}

std::vector<std::shared_ptr<CDealRecord>> ScenarioDeals(const ServerScenario& scenario, const CSystemTime& day)
{
    std::vector<std::shared_ptr<CDealRecord>> deals;
    uint32_t id = 1;
    for (const ScenarioDeal& entry : scenario.deals)
        deals.push_back(MakeScenarioDeal(scenario, entry, CSystemTime(day.wYear, day.wMonth, 0, day.wDay, entry.hour,
                                                                      entry.minute, entry.second, entry.millisecond),
                                         id++));
    return deals;
}

CPackagePtr ScenarioDealSummariesPackage(const ServerScenario& scenario, const CSystemTime& day)
{
    using R = CDealSummaryRecord;
    using Rational = OptionalRational::Rational;
    if (scenario.deals.empty())
        return nullptr;
    // The day's deals in the order they were dealt.
    std::vector<const ScenarioDeal*> deals;
    for (const ScenarioDeal& entry : scenario.deals)
        deals.push_back(&entry);
    const auto timeOf = [](const ScenarioDeal* deal) {
        return std::make_tuple(deal->hour, deal->minute, deal->second, deal->millisecond);
    };
    std::stable_sort(deals.begin(), deals.end(),
                     [&timeOf](const ScenarioDeal* a, const ScenarioDeal* b) { return timeOf(a) < timeOf(b); });

    struct CInstrumentDay
    {
        CDealSummary summary;
        // The previous deal of the instrument: the last aggregated trade
        // grows while deals of one side follow each other at one price.
        const ScenarioDeal* previous = nullptr;
    };
    std::map<uint32_t, CInstrumentDay> days;
    for (const ScenarioDeal* deal : deals)
    {
        auto [found, added] = days.try_emplace(deal->instrument);
        CInstrumentDay& instrumentDay = found->second;
        CDealSummary& summary = instrumentDay.summary;
        if (added)
            summary = CDealSummary(CInstLocator(deal->instrument, 0, 0, 0, 0));
        // A buyer lifts the ask (a paid trade), a seller hits the bid.
        const uint8_t block = deal->side == 1 ? 2 : 1;
        CDealSummary::CSideBlock& side = summary.GetSide(block);
        R& current = side.current;
        const Rational price(deal->numerator, deal->denominator);
        const Rational quantity(deal->quantity);
        const CSystemTime time(day.wYear, day.wMonth, 0, day.wDay, deal->hour, deal->minute, deal->second,
                               deal->millisecond);
        const auto valueOf = [&current](size_t field) {
            Rational value;
            return current.GetField(field).Get(value) ? std::optional<Rational>(value) : std::nullopt;
        };
        const std::optional<Rational> high = valueOf(R::HighPrice);
        const std::optional<Rational> low = valueOf(R::LowPrice);
        current.SetField(R::LastPrice, price);
        current.SetField(R::LastQuantity, quantity);
        current.SetField(R::TotalQuantity, valueOf(R::TotalQuantity).value_or(Rational(0)) + quantity);
        current.SetField(R::TotalValue, valueOf(R::TotalValue).value_or(Rational(0)) + price * quantity);
        current.SetField(R::HighPrice, high && *high > price ? *high : price);
        current.SetField(R::LowPrice, low && *low < price ? *low : price);
        current.SetField(R::TradeCount, valueOf(R::TradeCount).value_or(Rational(0)) + Rational(1));
        current.SetLastTradeTime(time);
        const ScenarioDeal* previous = instrumentDay.previous;
        Rational aggregated = quantity;
        if (previous && previous->side == deal->side && Rational(previous->numerator, previous->denominator) == price)
            if (OptionalRational::Rational held; side.values[1].Get(held))
                aggregated = held + quantity;
        side.values[0] = price;
        side.values[1] = aggregated;
        summary.SetPrice(CDealSummary::LastTradedPrice, price, time);
        summary.SetLastTradeSide(block);
        summary.SetLastTradeTime(time);
        instrumentDay.previous = deal;
    }
    auto package = AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    for (const auto& [instrument, instrumentDay] : days)
    {
        auto action = std::make_unique<CDealSummaryAction>();
        action->SetSummary(instrumentDay.summary);
        package->AddAction(std::move(action));
    }
    return package;
}

CPackagePtr ScenarioConfirmationPackage(const ServerScenario& scenario, size_t index, const CSystemTime& now)
{
    if (index >= scenario.confirmations.size())
        return nullptr;
    const ScenarioDeal& entry = scenario.confirmations[index];
    // Numbered after the day's deals.
    auto deal = MakeScenarioDeal(scenario, entry, now, static_cast<uint32_t>(scenario.deals.size() + index + 1));
    const int32_t user = UserIdOf(scenario, entry.confirmingUser);
    deal->SetAggressorTrader(user, entry.confirmingUser);
    deal->SetAggressorUser(user, entry.confirmingUser);
    // Awaiting the counterparty's answer.
    deal->SetConfirmState(0x100);
    return DealsPackage({deal});
}

CPackagePtr ScenarioNoticePackage(const ServerScenario& scenario, size_t index, const CSystemTime& now)
{
    if (index >= scenario.notices.size())
        return nullptr;
    // Numbered after the day's deals and the voice deals.
    auto deal = MakeScenarioDeal(scenario, scenario.notices[index], now,
                                 static_cast<uint32_t>(scenario.deals.size() + scenario.confirmations.size() + index + 1));
    auto package = AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    auto action = std::make_unique<CDealConfirmAction>(*deal);
    action->SetDealFlags(CDealConfirmAction::PopupConfirm);
    package->AddAction(std::move(action));
    return package;
}

std::map<int32_t, CMarketEventPtr> ScenarioMarketEvents(const ServerScenario& scenario)
{
    std::map<int32_t, CMarketEventPtr> events;
    for (const ScenarioEvent& described : scenario.events)
    {
        auto event = std::make_shared<CMarketEvent>();
        event->SetId(described.id);
        event->SetName(described.name);
        event->SetStatus(described.status);
        event->SetScheduledTime(platform::FileTimeFromValue(
            platform::FileTimeToValue(platform::GetSystemClock().GetSystemTimeAsFileTime()) +
            platform::kFileTimeUnitsPerDay / 24));
        for (uint32_t target : described.targets)
            event->AddTarget(StateLocator(scenario, target));
        for (const ScenarioEventAction& action : described.actions)
            event->AddAction(MakeEventAction(action));
        events[described.id] = event;
    }
    return events;
}

CorePackageTypes::CPackagePtr MarketEventsPackage(const std::map<int32_t, CMarketEventPtr>& events)
{
    auto package = CorePackageTypes::AdoptPackage(new CMarketEventsPackage());
    for (const auto& entry : events)
        package->AddEvent(entry.second);
    return package;
}

namespace
{
constexpr int32_t kScenarioFirstOrderState = 1000;
constexpr int32_t kFirstFinalState = 57006;

// The day's states of the user's orders, each of an order of its own
// (numbered from 1000): orders of the own company entered by its first
// user, stamped with the time of the state.
std::vector<OrderTrackingTypes::COrderTrackingRecord> ScenarioOrderStates(const ServerScenario& scenario,
                                                                          const CSystemTime& day)
{
    const std::wstring firstUser = scenario.users.empty() ? std::wstring(L"trader") : scenario.users.begin()->first;
    std::vector<OrderTrackingTypes::COrderTrackingRecord> states;
    int32_t order = kScenarioFirstOrderState;
    for (const ScenarioOrderState& entry : scenario.orderStates)
    {
        const ScenarioDeal& o = entry.order;
        CZQRecord record;
        // Each state is an order of its own, whose id survives amendments
        // as its price id does not; here they are the same.
        record.SetPriceLocator(CPriceLocator(CEngineId(kScenarioEngine), COrderId(order)));
        record.SetPersistentOrderId(order++);
        record.SetInstLocator(CInstLocator(o.instrument, 0, 0, 0, 0));
        record.SetSide(o.side);
        record.SetBidAskPrice(o.side, CZQRecord::CPrice(o.numerator, o.denominator));
        record.SetQuantity(CZQRecord::CQuantity(o.quantity));
        record.SetState(ZQS_FIRM);
        record.SetCompanyId(kScenarioOwnCompany);
        record.SetPriceOwnerId(UserIdOf(scenario, firstUser));
        const CSystemTime time(day.wYear, day.wMonth, 0, day.wDay, o.hour, o.minute, o.second, o.millisecond);
        record.SetDateTime(time);
        states.emplace_back(OrderTrackingTypes::COrderStateRecord(record, entry.state), time);
    }
    return states;
}

CPackagePtr OrderStatesPackage(const std::vector<OrderTrackingTypes::COrderTrackingRecord>& states,
                               const std::function<bool(const OrderTrackingTypes::COrderTrackingRecord&)>& wanted)
{
    auto package = AdoptPackage(new OrderTrackingTypes::COrderTrackingPackage());
    for (const auto& state : states)
        if (wanted(state))
            package->GetRecords().push_back(state);
    return package;
}

// Whether the command leaves every argument slot from the given ones on at
// its empty default.
bool OtherSlotsEmpty(const CorePackageTypes::CTSCommand& command, size_t integers, size_t strings, size_t doubles)
{
    for (size_t slot = integers; slot < command.IntegerArgs.size(); ++slot)
        if (command.IntegerArgs[slot] != 0)
            return false;
    for (size_t slot = strings; slot < command.StringArgs.size(); ++slot)
        if (!command.StringArgs[slot].empty())
            return false;
    for (size_t slot = doubles; slot < command.DoubleArgs.size(); ++slot)
        if (command.DoubleArgs[slot] != 0.0)
            return false;
    return true;
}

// "GET ORDERS" in one of its two forms, any other refused: with only
// "HISTORICAL QUERY" (string 1) the finished orders of the company
// (integer 1) and, unless it is 0, of the price owner (integer 2); with
// only the company (integer 1) and a period, the states of the company's
// orders (every company's for 0 or below) stamped from the first double (a
// UTC date, inclusive) to the second (exclusive).
ScriptedAnswer AnswerGetOrders(const CorePackageTypes::CTSCommand& command,
                               const std::vector<OrderTrackingTypes::COrderTrackingRecord>& states)
{
    const int32_t company = command.IntegerArgs[0];
    if (command.StringArgs[0] == L"HISTORICAL QUERY")
    {
        if (!OtherSlotsEmpty(command, 2, 1, 0))
            return Refusal(L"Invalid request.");
        const int32_t owner = command.IntegerArgs[1];
        return Replies({OrderStatesPackage(states, [company, owner](const auto& state) {
            return state.GetStateCode() >= kFirstFinalState && state.GetRecord().GetCompanyId() == company &&
                   (owner == 0 || state.GetRecord().GetPriceOwnerId() == owner);
        })});
    }
    const double from = command.DoubleArgs[0];
    const double to = command.DoubleArgs[1];
    if (!OtherSlotsEmpty(command, 1, 0, 2) || !std::isfinite(from) || !std::isfinite(to))
        return Refusal(L"Invalid request.");
    return Replies({OrderStatesPackage(states, [company, from, to](const auto& state) {
        double stamp = 0;
        return (company <= 0 || state.GetRecord().GetCompanyId() == company) &&
               platform::SystemTimeToVariantTime(state.GetStamp(), stamp) && stamp >= from && stamp < to;
    })});
}

// "GET ORDER HISTORY": the states of the order of that id (integer 1).
ScriptedAnswer AnswerGetOrderHistory(const CorePackageTypes::CTSCommand& command,
                                     const std::vector<OrderTrackingTypes::COrderTrackingRecord>& states)
{
    auto package = AdoptPackage(new OrderTrackingTypes::COrderHistoryPackage());
    for (const auto& state : states)
        if (state.GetRecord().GetPriceLocator().GetOrderId().Get() == command.IntegerArgs[0])
            package->GetRecords().emplace_back(state);
    return Replies({package});
}
}

CPackagePtr ScenarioHistoryPackage(const ServerScenario& scenario, const CSystemTime& day)
{
    const auto states = ScenarioOrderStates(scenario, day);
    return OrderStatesPackage(states, [](const auto&) { return true; });
}

int32_t ScenarioCompanyOf(const ServerScenario& scenario, const std::wstring& user)
{
    return CompanyOf(scenario, user);
}

bool ScenarioUserMayActFor(const ServerScenario& scenario, const std::wstring& user, int32_t company)
{
    return company == CompanyOf(scenario, user) ||
           (scenario.brokers.contains(user) && !scenario.brokersForNoCompany.contains(user));
}

void ScenarioUserView(const ServerScenario& scenario, const std::wstring& user, CorePackageTypes::CPackage& package)
{
    constexpr uint32_t kChangeRights = 0x2 | 0x4 | 0x800;
    auto* actions = dynamic_cast<CoreActionTypes::CMultiActionRecord*>(&package);
    if (!actions)
        return;
    for (const auto& action : actions->GetActions())
    {
        CZQRecord* order = nullptr;
        if (auto* insert = dynamic_cast<CPriceInsAction*>(action.get()))
            order = insert->GetRecord();
        else if (auto* update = dynamic_cast<CPriceUpdAction*>(action.get()))
            order = update->GetNewRecord();
        if (order && !ScenarioUserMayActFor(scenario, user, order->GetCompanyId()))
            order->SetPermittedActions(order->GetPermittedActions() & ~kChangeRights);
    }
}

void ServeScenario(ScriptedTradingServer& server, const ServerScenario& scenario, const CSystemTime& day)
{
    ScriptLoad(server, scenario);
    server.SetUserView([scenario](const std::wstring& user, CorePackageTypes::CPackage& package) {
        ScenarioUserView(scenario, user, package);
    });
    // Today's history of the user's orders, for the ticker.
    server.ScriptAlways(L"GET TODAYS HISTORY", Replies({ScenarioHistoryPackage(scenario, day)}));
    server.ScriptPackageAlways(CGetMarketEventsPackage::Key(),
                               Replies({MarketEventsPackage(ScenarioMarketEvents(scenario))}));
    for (const CorePackageTypes::PackageKey key :
         {CInsertMarketEventsPackage::Key(), CUpdateMarketEventStatusPackage::Key(), CDeleteMarketEventsPackage::Key()})
        server.ScriptPackageAlways(key, Replies({ResultsPackage(scenario.eventResult)}));
    const auto deals = ScenarioDeals(scenario, day);
    const auto orderStates = ScenarioOrderStates(scenario, day);
    server.SetResponder([scenario, deals, orderStates](const std::wstring& user,
                                          const CorePackageTypes::CPackage& request) -> std::optional<ScriptedAnswer> {
        if (const auto* command = dynamic_cast<const CorePackageTypes::CTSCommand*>(&request))
        {
            if (command->Command == L"GET MY USERREC")
                return Replies({UserRecord(scenario, user)});
            if (command->Command == L"GET PERMISSIONS")
                return Replies({Permissions(scenario, user)});
            if (command->Command == L"GET DEALS")
                return AnswerGetDeals(*command, deals);
            if (command->Command == L"GET ORDERS")
                return AnswerGetOrders(*command, orderStates);
            if (command->Command == L"GET ORDER HISTORY")
                return AnswerGetOrderHistory(*command, orderStates);
            if (command->Command == L"GET GMT")
            {
                auto time = AdoptPackage(new CTimeRecord());
                time->SetServerSystemTime(CSystemTime::Now());
                return Replies({time});
            }
            return std::nullopt;
        }
        if (const auto* query = dynamic_cast<const CGetDealsPackage*>(&request))
            return AnswerDealsQuery(*query, deals);
        if (const auto* query = dynamic_cast<const CGetDealsForInstPackage*>(&request))
            return AnswerDealsForInstrument(*query, deals);
        if (dynamic_cast<const CGetInstrumentStatusPackage*>(&request))
            return Replies({InstrumentStates(scenario)});
        if (dynamic_cast<const CBPFAssociationCommand*>(&request))
            return Replies({AdoptPackage(new CBPFAssociationListPackage())});
        return std::nullopt;
    });
}
}
