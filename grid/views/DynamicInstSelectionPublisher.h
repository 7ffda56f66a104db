#pragma once
// How instrument selections reach the trading objects: a publisher takes
// each selection of a link channel and passes it to its subscriber, at once
// or (the trading layer's throttling publisher, installed at start-up) held
// back while selections on the channel come fast. CImmediateSelectionPublisher
// passes every selection on at once.

class CPriceInterestSelectNotification;

class IDynamicInstSelectionSubscriber
{
public:
    virtual ~IDynamicInstSelectionSubscriber() = default;
    virtual void OnInstSelection(const CPriceInterestSelectNotification& notification) = 0;
};

class IDynamicInstSelectionPublisher
{
public:
    virtual ~IDynamicInstSelectionPublisher() = default;
    virtual void Publish(const CPriceInterestSelectNotification& notification) = 0;
};

class CImmediateSelectionPublisher : public IDynamicInstSelectionPublisher
{
public:
    explicit CImmediateSelectionPublisher(IDynamicInstSelectionSubscriber& subscriber) : m_subscriber(subscriber) {}
    void Publish(const CPriceInterestSelectNotification& notification) override
    {
        m_subscriber.OnInstSelection(notification);
    }

private:
    IDynamicInstSelectionSubscriber& m_subscriber;
};
