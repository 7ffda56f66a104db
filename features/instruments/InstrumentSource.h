#pragma once
// Where a sourced grid object's instrument comes from. A source turns the
// object's specifier into an account and an instrument locator, tells the
// object, and tells it again whenever the answer changes. The typed base
// checks that a subscriber's specifier is of the source's own kind before
// handing it on.

#include "app/shell/WorkbookServices.h"
#include "features/instruments/InstrumentSpecifier.h"
#include "features/instruments/InstrumentSubscriber.h"

#include <cstdint>
#include <memory>
#include <string>

class CInstrumentSourceDlg;
class CSerializationContext;

class CInstrumentSource : public IInstrumentSource
{
public:
    explicit CInstrumentSource(int32_t sourceId) noexcept : m_sourceId(sourceId) {}
    CInstrumentSource(const CInstrumentSource&) = delete;
    CInstrumentSource& operator=(const CInstrumentSource&) = delete;
    ~CInstrumentSource() override = default;

    // A new specifier of the source's kind with default contents.
    virtual std::unique_ptr<CInstrumentSpecifier> CreateSpecifier() = 0;
    // A new nested editor of the source's specifiers, not yet made.
    virtual std::unique_ptr<CInstrumentSourceDlg> CreateDialog() = 0;
    virtual std::wstring GetName() const = 0;
    // Begin and end following rolling for everything the source holds.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // False for a specifier of another kind.
    virtual bool Subscribe(CInstrumentSubscriber& subscriber) = 0;
    virtual bool Unsubscribe(CInstrumentSubscriber& subscriber) = 0;
    virtual bool Refresh(CInstrumentSubscriber& subscriber) = 0;
    // The display text of a specifier; empty for another kind.
    virtual std::wstring Describe(const CInstrumentSpecifier& specifier) const = 0;
    // The source's body in the workbook; false when it cannot be read.
    virtual bool Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                           const CSerializationContext& context) = 0;

    int32_t GetId() const noexcept { return m_sourceId; }
    uint32_t GetSourceId() const override { return static_cast<uint32_t>(m_sourceId); }

private:
    const int32_t m_sourceId;
};

template <typename T> class CInstrumentSourceImpl : public CInstrumentSource
{
public:
    using CInstrumentSource::CInstrumentSource;

    bool Subscribe(CInstrumentSubscriber& subscriber) override
    {
        T* specifier = dynamic_cast<T*>(&subscriber.GetSpecifier());
        return specifier && DoSubscribe(subscriber, *specifier);
    }
    bool Unsubscribe(CInstrumentSubscriber& subscriber) override
    {
        T* specifier = dynamic_cast<T*>(&subscriber.GetSpecifier());
        return specifier && DoUnsubscribe(subscriber, *specifier);
    }
    bool Refresh(CInstrumentSubscriber& subscriber) override
    {
        T* specifier = dynamic_cast<T*>(&subscriber.GetSpecifier());
        return specifier && DoRefresh(subscriber, *specifier);
    }
    std::wstring Describe(const CInstrumentSpecifier& specifier) const override
    {
        const T* typed = dynamic_cast<const T*>(&specifier);
        return typed ? DoDescribe(*typed) : std::wstring();
    }

protected:
    virtual bool DoSubscribe(CInstrumentSubscriber& subscriber, T& specifier) = 0;
    virtual bool DoUnsubscribe(CInstrumentSubscriber& subscriber, T& specifier) = 0;
    virtual bool DoRefresh(CInstrumentSubscriber& subscriber, T& specifier) = 0;
    virtual std::wstring DoDescribe(const T& specifier) const = 0;
};
