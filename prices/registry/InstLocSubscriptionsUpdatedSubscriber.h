#pragma once
// Observers of the client's instrument subscription set: told what changed
// after every flush, when the server granted every instrument's prices, and
// when the set starts and stops. An observer registers itself with its set
// when made and leaves it when destroyed; the set must outlive it.

#include "records/InstLocator.h"

#include <cstdint>
#include <vector>

class CInstLocSubscriptionsUpdatedSubscriber;

class CInstLocSubscriptionsUpdatedProvider
{
public:
    using CLocators = std::vector<CInstLocator>;

    CInstLocSubscriptionsUpdatedProvider() = default;
    CInstLocSubscriptionsUpdatedProvider(const CInstLocSubscriptionsUpdatedProvider&) = delete;
    CInstLocSubscriptionsUpdatedProvider& operator=(const CInstLocSubscriptionsUpdatedProvider&) = delete;
    virtual ~CInstLocSubscriptionsUpdatedProvider() = default;

    void AddObserver(CInstLocSubscriptionsUpdatedSubscriber& observer);
    void RemoveObserver(CInstLocSubscriptionsUpdatedSubscriber& observer);

protected:
    // Each walks the observers registered when it began, skipping those that
    // left meanwhile.
    void NotifySubscriptionsUpdated(const CLocators& removed, const CLocators& added);
    void NotifyAllPricesGranted();
    void NotifyStarted();
    void NotifyStopped();

private:
    template <typename Call> void Notify(const Call& call);

    std::vector<CInstLocSubscriptionsUpdatedSubscriber*> m_observers;
};

class CInstLocSubscriptionsUpdatedSubscriber
{
public:
    using CLocators = CInstLocSubscriptionsUpdatedProvider::CLocators;

    explicit CInstLocSubscriptionsUpdatedSubscriber(CInstLocSubscriptionsUpdatedProvider& provider);
    CInstLocSubscriptionsUpdatedSubscriber(const CInstLocSubscriptionsUpdatedSubscriber&) = delete;
    CInstLocSubscriptionsUpdatedSubscriber& operator=(const CInstLocSubscriptionsUpdatedSubscriber&) = delete;
    virtual ~CInstLocSubscriptionsUpdatedSubscriber();

    virtual void OnSubscriptionsUpdated(const CLocators& removed, const CLocators& added);
    virtual void OnAllPricesGranted();
    virtual void OnStarted();
    virtual void OnStopped();

private:
    CInstLocSubscriptionsUpdatedProvider& m_provider;
};

// An observer bound to one server; what it does when locators were added or
// every price was granted (ask the server's session for prices again) is the
// application's.
class CRequestNewPricesFromServer : public CInstLocSubscriptionsUpdatedSubscriber
{
public:
    CRequestNewPricesFromServer(CInstLocSubscriptionsUpdatedProvider& provider, int32_t serverId)
        : CInstLocSubscriptionsUpdatedSubscriber(provider), m_serverId(serverId)
    {
    }
    int32_t GetServerId() const noexcept { return m_serverId; }
    void OnSubscriptionsUpdated(const CLocators& removed, const CLocators& added) override = 0;
    void OnAllPricesGranted() override = 0;

private:
    int32_t m_serverId;
};
