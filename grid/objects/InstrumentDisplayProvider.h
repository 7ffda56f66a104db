#pragma once
// The base of the providers of an instrument group object's display lines:
// it tells one listener when an instrument starts or stops having lines.

#include "records/InstLocator.h"

class CInstrumentDisplayProvider
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnInstrumentShown(const CInstLocator& locator, bool shown) = 0;
    };

    explicit CInstrumentDisplayProvider(IListener* listener = nullptr) : m_listener(listener) {}
    virtual ~CInstrumentDisplayProvider() = default;

    // Tells the listener, when one is set.
    void NotifyListener(const CInstLocator& locator, bool shown) const
    {
        if (m_listener)
            m_listener->OnInstrumentShown(locator, shown);
    }
    IListener* GetListener() const noexcept { return m_listener; }

private:
    IListener* m_listener;
};
