// The market event subscriber: which server events of the session
// collection reach a window, and that its registration lasts exactly as long
// as the subscriber.

#include "packages/FireMarketEventPackage.h"
#include "packages/InstrumentStatusPackages.h"
#include "packages/MarketEventPackages.h"
#include "prices/marketevents/MarketEventSubscriber.h"
#include "session/ComsProgressPackage.h"
#include "tests/support/SessionCollectionWiring.h"

#include <gtest/gtest.h>

#include <optional>

namespace marketeventsubscribertest
{
using namespace sessiontest;

constexpr int32_t kConnector = 7;

class CEventsWindowNotices : public CMarketEventSubscriber
{
public:
    using CMarketEventSubscriber::CMarketEventSubscriber;
    void OnMarketEventsChanged() override { heard.push_back("events changed"); }
    void OnMarketEventChanged(const CUpdateMarketEventStatusPackage& package) override
    {
        heard.push_back("status changed " + std::to_string(package.GetStatusMap().size()));
    }
    void OnSessionLost() override { heard.push_back("session lost"); }
    void OnSessionRestored() override { heard.push_back("session restored"); }
    std::vector<std::string> heard;
};

class MarketEventSubscriberTest : public testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    MarketEventSubscriberTest() { m_connections.known = {kConnector}; }

    // Routes a package pushed to the session; what the collection answered.
    bool Route(const CorePackageTypes::CPackagePtr& package)
    {
        package->SetOwnerWord(kConnector);
        return m_sessions.HandleServerPackage(*package);
    }

    PlainFakePartsSession m_session{kConnector, m_sessions, m_delayed};
    std::optional<CEventsWindowNotices> m_window{std::in_place, m_sessions};
};
}

using namespace marketeventsubscribertest;

TEST_F(MarketEventSubscriberTest, OnlyEventListChangesAndSessionLossAndReturnAreHeard)
{
    for (int32_t code = 0; code <= 11; ++code)
        EXPECT_TRUE(m_sessions.PublishConnectionProgress(CComsProgressPackage(kConnector, code))) << code;
    EXPECT_EQ((std::vector<std::string>{"session lost", "session lost", "session restored"}), m_window->heard);
    m_window->heard.clear();

    auto statuses = CorePackageTypes::AdoptPackage(new CUpdateMarketEventStatusPackage());
    statuses->Add(4, MarketEventDisabled);
    statuses->Add(5, MarketEventExpired);
    const struct
    {
        CorePackageTypes::CPackagePtr package;
        bool answer;
    } routes[] = {
        {CorePackageTypes::AdoptPackage(new CInsertMarketEventsPackage()), true},
        {CorePackageTypes::AdoptPackage(new CDeleteMarketEventsPackage()), true},
        {statuses, true},
        {CorePackageTypes::AdoptPackage(new CFireMarketEventPackage(std::make_shared<CMarketEvent>())), false},
        {CorePackageTypes::AdoptPackage(new CInstrumentStatusPackage()), false},
    };
    for (const auto& route : routes)
        EXPECT_EQ(route.answer, Route(route.package)) << int(route.package->GetTypeId());
    EXPECT_EQ((std::vector<std::string>{"events changed", "events changed", "status changed 2"}), m_window->heard);

    // Gone, it leaves no registration behind: what comes later reaches no
    // destroyed subscriber.
    const size_t listeners = m_sessions.GetListenerCount();
    m_window.reset();
    EXPECT_EQ(listeners - 1, m_sessions.GetListenerCount());
    Route(CorePackageTypes::AdoptPackage(new CInsertMarketEventsPackage()));
    m_sessions.PublishConnectionProgress(CComsProgressPackage(kConnector, 6));
}
