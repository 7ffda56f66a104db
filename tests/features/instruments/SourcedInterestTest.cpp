// Sourced grid objects over the instrument sources: what the source resolves
// reaches the object, the stored record round-trips its specifier, a kind
// the registry does not know names the object as an error and fails a load,
// a sheet that attaches its grid brings the objects read into it to life,
// and a server details clock refresh never runs after its object closed.

#include "features/instruments/InstrumentSource.h"
#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/InstrumentSpecifier.h"
#include "features/instruments/InstrumentSubscriber.h"
#include "features/instruments/InterestSubscriberMaker.h"

#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/SourcedInterest.h"
#include "grid/workbook/GridSheet.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/FakeWorkbookServices.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/TestSubscriptions.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t kSourcedKind = 5;

// A specifier of one stored number.
class NumberSpecifier : public CInstrumentSpecifier
{
public:
    explicit NumberSpecifier(int32_t number, int32_t kind = kSourcedKind) : CInstrumentSpecifier(kind), value(number)
    {
    }
    std::unique_ptr<CInstrumentSpecifier> Clone() const override { return std::make_unique<NumberSpecifier>(*this); }
    bool Serialize(IAccountRelocator&, platform::Archive& archive, const CSerializationContext&) override
    {
        if (archive.IsStoring())
            archive << value;
        else
            archive >> value;
        return true;
    }
    int32_t value;
};

// Resolves a number n to account 7 and instrument n.
class NumberSource : public CInstrumentSource
{
public:
    explicit NumberSource(int32_t kind) : CInstrumentSource(kind) {}
    std::unique_ptr<CInstrumentSpecifier> CreateSpecifier() override
    {
        return std::make_unique<NumberSpecifier>(0, GetId());
    }
    std::unique_ptr<CInstrumentSourceDlg> CreateDialog() override { return nullptr; }
    std::wstring GetName() const override { return L"Numbers"; }
    void Start() override {}
    void Stop() override {}
    bool Subscribe(CInstrumentSubscriber& subscriber) override { return Refresh(subscriber); }
    bool Unsubscribe(CInstrumentSubscriber&) override { return true; }
    bool Refresh(CInstrumentSubscriber& subscriber) override
    {
        const int32_t number = static_cast<NumberSpecifier&>(subscriber.GetSpecifier()).value;
        if (number == 0)
            subscriber.ClearInstrument();
        else
            subscriber.SetInstrument(7, CInstLocator(static_cast<uint32_t>(number), 0, 0, 0, 0));
        return true;
    }
    std::wstring Describe(const CInstrumentSpecifier& specifier) const override
    {
        return L"number " + std::to_wstring(static_cast<const NumberSpecifier&>(specifier).value);
    }
    bool Serialize(IAccountRelocator&, platform::Archive&, const CSerializationContext&) override { return true; }
};

class SourcedObject : public CSourcedInterest, public IServerTimeRefresh
{
public:
    using CSourcedInterest::CSourcedInterest;
    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<SourcedObject>(*this); }
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_fields; }
    void WriteValues(const CInterestRefresh*) override {}
    bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                   const CSerializationContext& context) override
    {
        return SerializeSource(relocator, filters, archive, context, false);
    }
    void SetInstrument(int32_t accountId, const CInstLocator& locator) override
    {
        CSourcedInterest::SetInstrument(accountId, locator);
        heard.push_back(locator.GetInstrumentId());
    }
    void ClearInstrument() override
    {
        CSourcedInterest::ClearInstrument();
        heard.push_back(0);
    }
    void OnServerTimeRefresh(uint32_t first, uint32_t, uint32_t) override { refreshes.push_back(first); }

    std::vector<uint32_t> heard;
    std::vector<uint32_t> refreshes;

private:
    CBidAskFieldsList m_fields;
};

using SourcedContext = CFixedRangeSerializationContext<1, 5, 2>;

class SourcedInterestTest : public testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    SourcedInterestTest()
    {
        m_before = SetInterestSubscriberMaker(&m_maker);
        // Source 0 gives each registry its default specifier; only the
        // first knows the numbers of kind 5.
        m_registry.RegisterSource(m_defaults);
        m_registry.RegisterSource(m_source);
        m_bareRegistry.RegisterSource(m_bareDefaults);
    }
    ~SourcedInterestTest() override { SetInterestSubscriberMaker(m_before); }

    std::wstring NameOf(const CGridDispObj& object)
    {
        std::wstring name;
        object.GetName(name);
        return name;
    }

    CInterestSubscriberMaker m_maker;
    IInterestSubscriberMaker* m_before = nullptr;
    NumberSource m_defaults{0};
    NumberSource m_source{kSourcedKind};
    NumberSource m_bareDefaults{0};
    CInstrumentSourceRegistry m_registry{m_sessions};
    CInstrumentSourceRegistry m_bareRegistry{m_sessions};
    CInterestContext m_context{nullptr, &m_sessions, nullptr, nullptr, nullptr, &m_delayed, nullptr};
    int m_alive = 0;
    testsupport::FakeRelocator m_relocator{m_alive};
};
}

TEST_F(SourcedInterestTest, AStoredSpecifierComesBackAndAnUnknownKindFails)
{
    SourcedObject chosen(105, &m_context, nullptr, 1, 1, false, m_registry, NumberSpecifier(42));
    EXPECT_EQ(chosen.GetAccountId(), 7);
    EXPECT_EQ(chosen.GetInstLocator().GetInstrumentId(), 42u);
    EXPECT_EQ(NameOf(chosen), L"number 42");
    // A copy follows its own specifier.
    SourcedObject copy(chosen);
    EXPECT_EQ(NameOf(copy), L"number 42");
    static_cast<NumberSpecifier&>(dynamic_cast<CInstrumentSubscriber&>(copy.GetSubscriber()).GetSpecifier()).value = 9;
    dynamic_cast<CInstrumentSubscriber&>(copy.GetSubscriber()).Refresh();
    EXPECT_EQ(copy.heard, std::vector<uint32_t>{9});
    EXPECT_EQ(copy.GetInstLocator().GetInstrumentId(), 9u);
    EXPECT_EQ(chosen.GetInstLocator().GetInstrumentId(), 42u);

    platform::MemoryStream stream;
    {
        platform::Archive out(stream, platform::Archive::Mode::store);
        SourcedContext saving;
        EXPECT_TRUE(chosen.Serialize(m_relocator, nullptr, out, saving));
    }
    {
        stream.SeekToBegin();
        platform::Archive in(stream, platform::Archive::Mode::load);
        SourcedContext loading(5);
        SourcedObject loaded(105, &m_context, m_registry);
        EXPECT_EQ(NameOf(loaded), L"number 0");
        EXPECT_TRUE(loaded.Serialize(m_relocator, nullptr, in, loading));
        EXPECT_EQ(NameOf(loaded), L"number 42");
        EXPECT_TRUE(loaded.heard.empty()) << "reading neither refreshes nor subscribes";
    }
    {
        // Read into a sheet: attaching the sheet's grid brings the object to
        // life; its source tells it on the refresh and again as it joins.
        stream.SeekToBegin();
        platform::Archive in(stream, platform::Archive::Mode::load);
        SourcedContext loading(5);
        auto loaded = std::make_unique<SourcedObject>(105, &m_context, m_registry);
        ASSERT_TRUE(loaded->Serialize(m_relocator, nullptr, in, loading));
        SourcedObject& placed = *loaded;
        CGridSheet sheet(0, 3);
        sheet.AddDispObj(std::move(loaded));
        EXPECT_TRUE(placed.heard.empty());
        sheet.AttachGrid(nullptr);
        EXPECT_EQ(placed.heard, (std::vector<uint32_t>{42, 42}));
        EXPECT_EQ(placed.GetInstLocator().GetInstrumentId(), 42u);
    }
    {
        // The registry of this workbook has no source of the stored kind.
        stream.SeekToBegin();
        platform::Archive in(stream, platform::Archive::Mode::load);
        SourcedContext loading(5);
        SourcedObject loaded(105, &m_context, m_bareRegistry);
        EXPECT_FALSE(loaded.Serialize(m_relocator, nullptr, in, loading));
    }

    SourcedObject unknown(105, &m_context, nullptr, 1, 1, false, m_bareRegistry, NumberSpecifier(3));
    EXPECT_EQ(NameOf(unknown), L"Error: Unknown Interest Specifier)");
    EXPECT_EQ(unknown.GetAccountId(), 0);
}

TEST_F(SourcedInterestTest, AnObjectHoldsTheSubscriptionOfTheInstrumentItShows)
{
    CTestSubscriptions subscriptions(7, {});
    SetClientInstLocSubscriptions(&subscriptions);
    const CInstLocator first(42, 0, 0, 0, 0);
    const CInstLocator second(9, 0, 0, 0, 0);
    {
        SourcedObject shown(105, &m_context, nullptr, 1, 1, false, m_registry, NumberSpecifier(42));
        subscriptions.Flush();
        EXPECT_TRUE(subscriptions.IsSubscribed(first));
        auto& subscriber = dynamic_cast<CInstrumentSubscriber&>(shown.GetSubscriber());
        static_cast<NumberSpecifier&>(subscriber.GetSpecifier()).value = 9;
        subscriber.Refresh();
        subscriptions.Flush();
        EXPECT_FALSE(subscriptions.IsSubscribed(first));
        EXPECT_TRUE(subscriptions.IsSubscribed(second));
    }
    subscriptions.Flush();
    EXPECT_FALSE(subscriptions.IsSubscribed(second));
    SetClientInstLocSubscriptions(nullptr);
}

TEST_F(SourcedInterestTest, AClockRefreshNeverRunsAfterItsObjectClosed)
{
    ASSERT_TRUE(m_delayed.Start());
    SourcedObject details(102, &m_context, nullptr, 1, 1, false, m_registry, NumberSpecifier(1));
    details.ScheduleOwnCallback(std::make_unique<CServerTimeCallbackAction>(details, 11, 0, 0), 0);
    details.ScheduleOwnCallback(std::make_unique<CServerTimeCallbackAction>(details, 12, 0, 0), 1000);
    // The worker may already have moved the one due at once to the ready
    // queue: cancelling must take it from there too.
    EXPECT_EQ(m_delayed.GetPendingCount() + m_delayed.GetReadyCount(), 2u);
    details.CancelOwnCallbacks();
    EXPECT_EQ(m_delayed.GetPendingCount() + m_delayed.GetReadyCount(), 0u);
    m_delayed.ExecuteReady();
    EXPECT_TRUE(details.refreshes.empty());
    m_delayed.Stop();
}
