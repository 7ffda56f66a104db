#include "prices/marketevents/MarketEventSubscriber.h"

#include "packages/MarketEventPackages.h"
#include "session/ComsProgressPackage.h"

class CMarketEventSubscriber::CSubscriberImpl : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    explicit CSubscriberImpl(CMarketEventSubscriber& owner) noexcept : m_owner(owner) {}

    bool OnConnectionProgress(const CComsProgressPackage& progress) override
    {
        switch (progress.GetProgressCode())
        {
        case CComsProgressPackage::ConnectionLost:
        case CComsProgressPackage::ConnectionClosed:
            m_owner.OnSessionLost();
            break;
        case CComsProgressPackage::SessionStarted:
            m_owner.OnSessionRestored();
            break;
        default:
            break;
        }
        return true;
    }
    bool OnInsertMarketEvents(Zentry::ServerConnection::COrdoSession&, const CInsertMarketEventsPackage&) override
    {
        m_owner.OnMarketEventsChanged();
        return true;
    }
    bool OnDeleteMarketEvents(Zentry::ServerConnection::COrdoSession&, const CDeleteMarketEventsPackage&) override
    {
        m_owner.OnMarketEventsChanged();
        return true;
    }
    bool OnUpdateMarketEventStatus(Zentry::ServerConnection::COrdoSession&,
                                   const CUpdateMarketEventStatusPackage& package) override
    {
        m_owner.OnMarketEventChanged(package);
        return true;
    }

private:
    CMarketEventSubscriber& m_owner;
};

CMarketEventSubscriber::CMarketEventSubscriber(CPublisher& publisher)
    : m_publisher(publisher), m_impl(std::make_shared<CSubscriberImpl>(*this))
{
    m_publisher.Subscribe(m_impl.get());
}

CMarketEventSubscriber::~CMarketEventSubscriber()
{
    m_publisher.Unsubscribe(m_impl.get());
}
