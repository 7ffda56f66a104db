#pragma once
// An in-memory session for the implied-price engine's tests and benchmark:
// an instrument collection built in code, instrument properties, the price
// registry under the built-in sorter, the session's package store, and the
// engine and external implied-price client over them. Prices are pushed as a
// server would push them; the packages the engine and the external client
// queue are drained the way the session drains them: each insert and delete
// reaches the registry and is reported back, and is written to a journal
// that tests read ("+7:1-2 bid 1 #3", "-7:1-2 #3").

#include "actions/CalDelAction.h"
#include "actions/CalInsAction.h"
#include "actions/MultiActionRecord.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "foundation/SystemTime.h"
#include "prices/implied/CalsController.h"
#include "prices/implied/CalsTradingData.h"
#include "prices/implied/CalsSession.h"
#include "prices/implied/FrontEndCalsClient.h"
#include "prices/implied/OrdoSessionImpliedPrices.h"
#include "prices/implied/RelationSupport.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/CalculatedZqRecord.h"
#include "records/InstrumentPropertiesRecord.h"
#include "session/ClientPackageStorage.h"
#include "staticdata/properties/ClientInstrumentPropertiesDB.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeCombination.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/sorting/PriceSortingAlgorithm.h"
#include "staticdata/sorting/PriceSortingAlgorithmDB.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "tests/records/PriceRecordTypes.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport
{
// The record types' start-up, once per process.
inline void EnsureImpliedPriceTypes()
{
    recordstest::EnsurePriceRecordTypes();
    recordstest::EnsureInstrumentPropertyTypes();
}

// A date of the far future (periods still trading) or past (ended).
inline CSystemTime Day(uint16_t year, uint16_t month, uint16_t day = 1)
{
    return CSystemTime(year, month, 0, day, 0, 0, 0, 0);
}

struct CPeriod
{
    uint32_t itemId;
    CSystemTime start;
    CSystemTime end;
    CSystemTime tradingEnd;
    int32_t weightNumerator = 1;
    int32_t weightDenominator = 1;
};

// Months of 2099 from the month given (items numbered from the first id).
inline std::vector<CPeriod> Months(uint32_t firstItemId, uint16_t firstMonth, uint16_t count, uint16_t year = 2099)
{
    std::vector<CPeriod> periods;
    for (uint16_t i = 0; i < count; ++i)
    {
        const uint16_t month = static_cast<uint16_t>((firstMonth - 1 + i) % 12 + 1);
        const uint16_t y = static_cast<uint16_t>(year + (firstMonth - 1 + i) / 12);
        const uint16_t nextMonth = static_cast<uint16_t>(month % 12 + 1);
        const uint16_t nextYear = static_cast<uint16_t>(month == 12 ? y + 1 : y);
        periods.push_back({firstItemId + i, Day(y, month), Day(nextYear, nextMonth), Day(y, month)});
    }
    return periods;
}

class CImpliedTradingData : public DuviZode::ICalsTradingData, public PriceSorting::IPriceSortingAlgorithmDB
{
public:
    CImpliedTradingData()
        : collection(L"ORDO"), properties(collection),
          algorithm(PriceSorting::CPriceSortingAlgorithm::CreateSystemDefault())
    {
        collection.ResetIdCounters();
    }

    const CInstCollection* GetInstCollection() const override { return &collection; }
    CClientInstrumentPropertiesDB& GetInstrumentPropertiesDB() override { return properties; }
    const IInstrumentPropertiesLookup& GetInstrumentPropertiesLookup() const override { return properties; }
    PriceSorting::IPriceSortingAlgorithmDB& GetPriceSortingAlgorithms() override { return *this; }
    uint32_t GetServerVersion() const override { return serverVersion; }
    uint32_t GetServerCapabilityFlags() const override { return capabilities; }
    int32_t GetOwnCompanyId() const override { return ownCompany; }
    void ListStatesAllowingImpliedPrices(std::vector<CInstLocator>& keys) const override
    {
        keys.insert(keys.end(), statesAllowingImplied.begin(), statesAllowingImplied.end());
    }
    boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> GetAlgorithm(const CInstLocator&) override
    {
        return algorithm;
    }

    bool AddSequence(uint32_t sequenceId, const std::vector<CPeriod>& periods)
    {
        std::unique_ptr<CSequence> sequence = std::make_unique<CSequenceUserDefined>(sequenceId, L"S" + std::to_wstring(sequenceId));
        uint32_t position = 1;
        for (const CPeriod& period : periods)
        {
            auto item = std::make_unique<CSequenceItem>(period.itemId, L"P" + std::to_wstring(period.itemId));
            item->SetPosition(position++);
            item->SetPeriod(period.start, period.end);
            item->SetTradingWindow(period.start, period.tradingEnd);
            item->SetWeight(period.weightNumerator, period.weightDenominator);
            if (!sequence->GetItems().Add(item))
                return false;
        }
        return collection.AddSequence(sequence);
    }

    bool AddAtomic(uint32_t id, uint32_t flags)
    {
        std::unique_ptr<CInstTypeBase> instrument =
            std::make_unique<CInstTypeAtomic>(id, L"I" + std::to_wstring(id), L"I" + std::to_wstring(id));
        instrument->SetFlags(flags);
        return collection.AddInstrument(instrument);
    }

    struct CAdaptor
    {
        int32_t sequenceId;
        uint32_t forms;
        uint32_t flags;
        std::vector<uint32_t> aggregates;
    };
    bool AddSequential(uint32_t id, uint32_t flags, uint32_t underlying, const std::vector<CAdaptor>& adaptors)
    {
        auto instrument = std::make_unique<CInstTypeSequential>(id, L"I" + std::to_wstring(id), L"I" + std::to_wstring(id));
        instrument->SetFlags(flags);
        instrument->SetUnderlying(CInstDeviator(0, CInstLocator(underlying, 0, 0, 0, 0)));
        for (const CAdaptor& spec : adaptors)
        {
            auto adaptor = std::make_unique<CSequenceAdaptor>(spec.sequenceId, spec.forms, spec.flags);
            for (uint32_t aggregate : spec.aggregates)
                adaptor->AddConverter(std::make_unique<CSequenceConverter>(aggregate, 0));
            if (!instrument->AddSequenceAdaptor(adaptor, false))
                return false;
        }
        std::unique_ptr<CInstTypeBase> base = std::move(instrument);
        return collection.AddInstrument(base);
    }

    struct CLeg
    {
        uint32_t instrument;
        int32_t numerator;
        int32_t denominator;
        uint32_t flags;
    };
    bool AddCombination(uint32_t id, uint32_t flags, const std::vector<CLeg>& legs)
    {
        auto instrument = std::make_unique<CInstTypeCombination>(id, L"I" + std::to_wstring(id), L"I" + std::to_wstring(id));
        instrument->SetFlags(flags);
        for (const CLeg& spec : legs)
        {
            auto leg = std::make_unique<CInstDeviator>(spec.flags, CInstLocator(spec.instrument, 0, 0, 0, 0));
            if (!leg->SetRatio(spec.numerator, spec.denominator))
                return false;
            instrument->AddLeg(std::move(leg));
        }
        std::unique_ptr<CInstTypeBase> base = std::move(instrument);
        return collection.AddInstrument(base);
    }

    // Every instrument trades implied prices at the decimals given (whole
    // numbers of quantity), unless set apart.
    void SetPriceDecimals(uint32_t instrumentId, uint8_t decimals, uint64_t flags = kImpliedTrading)
    {
        auto record = std::make_unique<InstrumentProperties::CRecord>();
        const bool sequential = collection.IsSequentialInstrument(instrumentId);
        const uint32_t any = CInstLocator::kWildcard;
        record->Locator = sequential ? CInstLocator(instrumentId, 0, any, any, any) : CInstLocator(instrumentId, 0, 0, 0, 0);
        record->SectionMask = InstrumentProperties::CorePropertyFlags | InstrumentProperties::Quantities |
                              InstrumentProperties::Prices;
        record->PropertyFlags = flags;
        record->PriceDisplayFormat = {0, decimals};
        record->QuantityIncrement = CZQRecord::CQuantity(1);
        record->MinQuantity = CZQRecord::CQuantity(1);
        m_properties.push_back(std::move(record));
        properties.ReplaceOwnRecords(m_properties, GUID{});
    }

    static constexpr uint64_t kImpliedTrading = InstrumentProperties::Flags::TRADEABLE |
                                                InstrumentProperties::Flags::ALLOW_SINGLE_DEALING |
                                                InstrumentProperties::Flags::TRADE_IMPLIED_PRICES;

    CInstCollection collection;
    CClientInstrumentPropertiesDB properties;
    boost::shared_ptr<const PriceSorting::CPriceSortingAlgorithm> algorithm;
    uint32_t serverVersion = kWholeImpliedDealVersion;
    uint32_t capabilities = 0;
    int32_t ownCompany = 5;
    // The instrument-state keys that let the engine's prices show.
    std::vector<CInstLocator> statesAllowingImplied;

private:
    std::vector<std::unique_ptr<InstrumentProperties::CRecord>> m_properties;
};

// The session's own side: its connector, package store, loading flag and
// server time.
class CImpliedSessionStandIn : public DuviZode::ICalsSession
{
public:
    explicit CImpliedSessionStandIn(CClientPackageStorage& store) : m_store(store) {}
    bool IsLoading() const override { return loading; }
    uint32_t GetOwnerId() const override { return 7; }
    IStorePackages& GetPackageStore() override { return m_store; }
    CSystemTime GetServerTime() const override { return serverTime; }

    bool loading = false;
    CSystemTime serverTime = Day(2099, 1);

private:
    CClientPackageStorage& m_store;
};

class CImpliedPriceSession
{
public:
    CImpliedPriceSession()
        : registry(data, false), session(store), implied(session, data, registry),
          engine(implied.GetFrontEndClient()), external(implied.GetExternalClient())
    {
        EnsureImpliedPriceTypes();
    }

    // Turns the engine on with the depth and registers the relations.
    void Start(int32_t depth = 10, bool indicative = false)
    {
        engine.ConfigureImpliedPrices(depth, indicative, false);
        engine.RegisterRelations();
    }

    // A server price: locator, side, shown price, order (engine 1).
    static std::unique_ptr<CZQRecord> MakePrice(const CInstLocator& locator, int32_t side, const CZQRecord::CPrice& price,
                                                int32_t order, int64_t quantity = 10)
    {
        EnsureImpliedPriceTypes();
        auto record = std::make_unique<CZQRecord>(locator, side);
        record->SetBidAskPrice(side, price);
        record->SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(order)));
        record->SetQuantity(CZQRecord::CQuantity(quantity));
        record->SetState(ZQS_FIRM);
        record->SetCompanyId(9);
        record->SetControlFlag(ZQQ_COUNTERPARTY_OK, true);
        return record;
    }

    // A pushed insert, as the session applies it.
    const CZQRecord* Insert(std::unique_ptr<CZQRecord> record)
    {
        CZQRecord* inserted = registry.Insert(record);
        if (inserted)
            implied.OnPriceInserted(*inserted);
        return inserted;
    }
    const CZQRecord* Insert(const CInstLocator& locator, int32_t side, const CZQRecord::CPrice& price, int32_t order)
    {
        return Insert(MakePrice(locator, side, price, order));
    }
    // A pushed update of the price under the old locator.
    void Update(const CPriceLocator& old, std::unique_ptr<CZQRecord> record)
    {
        std::unique_ptr<CZQRecord> previous = registry.FindCopy(old);
        CZQRecord* current = registry.Replace(old, std::move(record));
        if (current)
            implied.OnPriceUpdated(previous.get(), *current);
    }
    void Delete(const CPriceLocator& price)
    {
        if (std::unique_ptr<CZQRecord> removed = registry.Extract(price))
            implied.NotifyPrice(*removed);
    }

    // Drains the store as the window thread would; true when something came.
    bool Drain()
    {
        bool any = false;
        CorePackageTypes::CPackagePtr package;
        while (store.TakeNextPackage(package))
        {
            any = true;
            auto* actions = dynamic_cast<CoreActionTypes::CMultiActionRecord*>(package.get());
            if (!actions)
                continue;
            ++packages;
            for (auto& action : actions->GetActions())
                Apply(*action);
        }
        return any;
    }

    // The end of a batch and the calls that follow while work is reported.
    void EndOfBatch(int limit = 100)
    {
        Drain();
        for (int round = 0; round < limit; ++round)
        {
            const bool busy = !implied.RunDeferredWork();
            Drain();
            if (!busy)
                break;
        }
    }

    // The journal since the last call.
    std::vector<std::string> TakeJournal()
    {
        std::vector<std::string> taken;
        taken.swap(journal);
        return taken;
    }

    // The best price the registry holds for the locator and side.
    const CZQRecord* FindBest(const CInstLocator& locator, int32_t side)
    {
        CInstPriceList* list = registry.FindInstPriceList(locator);
        return list ? list->FirstOnSide(side) : nullptr;
    }
    // Its shown price, or "none".
    std::string Best(const CInstLocator& locator, int32_t side)
    {
        const CZQRecord* first = FindBest(locator, side);
        return first ? Text(first->GetPriceValue()) : "none";
    }

    static std::string Text(const CInstLocator& locator)
    {
        std::ostringstream text;
        text << locator.GetInstrumentId();
        if (locator.HasFirstItem())
            text << ':' << locator.GetFirstItemId();
        if (locator.HasSecondItem())
            text << '-' << locator.GetSecondItemId();
        return text.str();
    }
    template <typename Tag> static std::string Text(const Quintrel_Numeric::CDiscriminatedRational<Tag>& price)
    {
        std::ostringstream text;
        text << price.numerator();
        if (price.denominator() != 1)
            text << '/' << price.denominator();
        return text.str();
    }
    // What a subscriber could read of a price but its times: quantities,
    // flags, state, rank, owner and, for an implied price, its calculated part
    // with every constituent (nested ones in brackets).
    static std::string Describe(const CZQRecord& record)
    {
        std::ostringstream text;
        text << " q=" << Text(record.GetQuantity()) << " cf=" << std::hex << record.GetControlFlags()
             << " pa=" << record.GetPermittedActions() << " st=" << record.GetState() << std::dec
             << " rank=" << record.GetSystemRank() << " co=" << record.GetCompanyId();
        const auto* implied = DuviZode::CCalculatedZqRecord::AsImplied(record);
        if (!implied)
            return text.str();
        text << " calc=" << Text(implied->GetCalculationPrice()) << " min=" << Text(implied->GetMinimumQuantity())
             << " inc=" << implied->GetQuantityIncrement().GetValue() << '/'
             << int(implied->GetQuantityIncrement().GetDecimals()) << " depth=" << implied->GetGenerationDepth()
             << " n=" << implied->GetConstituentCount() << " kind=" << implied->GetCalculationKind() << " [";
        for (const auto* entry : implied->GetConstituents())
        {
            text << ' ' << entry->GetPriceLocator().GetEngineId().Get() << ':'
                 << entry->GetPriceLocator().GetOrderId().Get();
            if (const CZQRecord* held = entry->GetRecord())
                text << '=' << Text(held->GetInstLocator()) << (held->IsBid() ? "b" : "a")
                     << Text(held->GetPriceValue()) << (DuviZode::CCalculatedZqRecord::AsImplied(*held) ? "{" + Describe(*held) + " }" : "");
        }
        text << " ]";
        return text.str();
    }

    CImpliedTradingData data;
    CZQRecordReg registry;
    CClientPackageStorage store;
    CImpliedSessionStandIn session;
    Zentry::ServerConnection::COrdoSessionImpliedPrices implied;
    Zentry::ServerConnection::CFrontEndCalsClient& engine;
    Zentry::ServerConnection::CZentryExternalCalsClient& external;
    std::vector<std::string> journal;
    bool journalling = true;
    // Inserts are journalled with every value of the record (Describe).
    bool detailed = false;
    size_t packages = 0;

private:
    void Apply(CoreActionTypes::CBaseAction& action)
    {
        if (auto* insert = dynamic_cast<CPriceInsAction*>(&action))
        {
            std::unique_ptr<CZQRecord> record = insert->GetRecord()->Clone();
            if (journalling)
            {
                const std::string text = "+" + Text(record->GetInstLocator()) + (record->IsBid() ? " bid " : " ask ") +
                                         Text(record->GetPriceValue()) + " #" +
                                         std::to_string(record->GetPriceLocator().GetOrderId().Get());
                journal.push_back(detailed ? text + Describe(*record) : text);
            }
            Insert(std::move(record));
        }
        else if (auto* remove = dynamic_cast<CPriceDelAction*>(&action))
        {
            if (journalling)
            {
                const CZQRecord* held = registry.Find(remove->GetPriceLocator());
                journal.push_back("-" + (held ? Text(held->GetInstLocator()) : std::string("?")) + " #" +
                                  std::to_string(remove->GetPriceLocator().GetOrderId().Get()));
            }
            Delete(remove->GetPriceLocator());
        }
    }
};

// A sequential instrument (id 7, two price decimals) over a sequence (id 20)
// of monthly periods, every pair of periods related by period spreads under
// the adaptor's flags, every period quoted at the depth on both sides (bids
// 10000 - 7 * item - level, asks 10010 - 7 * item + level, in hundredths;
// orders numbered from 1), and the first end of batch done.
inline constexpr uint32_t kQuotedSequence = 20;
inline constexpr uint32_t kQuotedInstrument = 7;

inline CInstLocator QuotedPeriod(uint32_t item)
{
    return DuviZode::SinglePeriodLocator(kQuotedInstrument, kQuotedSequence, item);
}

inline std::unique_ptr<CImpliedPriceSession> MakeQuotedSequentialSession(uint16_t periods, int depth,
                                                                        uint32_t adaptorFlags = 0xC,
                                                                        bool journalling = false)
{
    using CPrice = CZQRecord::CPrice;
    auto session = std::make_unique<CImpliedPriceSession>();
    session->journalling = journalling;
    session->data.AddSequence(kQuotedSequence, Months(1, 1, periods));
    session->data.AddSequential(kQuotedInstrument, 0x30, 70, {{static_cast<int32_t>(kQuotedSequence), 0x300, adaptorFlags, {}}});
    session->data.SetPriceDecimals(kQuotedInstrument, 2);
    session->Start();
    int32_t order = 0;
    for (uint32_t item = 1; item <= periods; ++item)
        for (int level = 0; level < depth; ++level)
        {
            session->Insert(QuotedPeriod(item), kBidSide, CPrice(10000 - 7 * item - level, 100), ++order);
            session->Insert(QuotedPeriod(item), kAskSide, CPrice(10010 - 7 * item + level, 100), ++order);
        }
    session->EndOfBatch();
    return session;
}
}
