#pragma once
// What the interest registry reads of each kind of trading object it
// indexes: the account it shows and, by kind, its instrument, its
// instrument group, its own test of instruments, or whether it follows
// linked selections. The kinds implement the interface of their kind beside
// CBaseInterest and register with the overload of the registry that takes
// it.

#include <cstdint>

#include "records/InstLocator.h"

class CBaseInterest;

class IRegisteredInterest
{
public:
    virtual ~IRegisteredInterest() = default;
    virtual CBaseInterest& GetInterest() = 0;
    // The account whose session the object shows.
    virtual int32_t GetAccountId() const = 0;
};

// An object on one instrument that can follow the selections of its link
// channel.
class ILinkedInterest : public IRegisteredInterest
{
public:
    virtual CInstLocator GetInstLocator() const = 0;
    // Whether the object's Dynamic setting is on.
    virtual bool IsDynamic() const = 0;
    // Unregisters, takes the new instrument and registers again.
    virtual void FollowLocator(const CInstLocator& locator) = 0;
};

class IGroupedInterest : public IRegisteredInterest
{
public:
    virtual int32_t GetInstrumentGroupId() const = 0;
};

class IServerDetailsInterest : public IRegisteredInterest
{
};
class ICompanyInFocusInterest : public IRegisteredInterest
{
};
class IWatchListInterest : public IRegisteredInterest
{
};
class IMarketEventInterest : public IRegisteredInterest
{
};
class IInstDetailsInterest : public ILinkedInterest
{
};
class IPricesInterest : public ILinkedInterest
{
};
class IAggregatedInterest : public ILinkedInterest
{
};
class ITickerInterest : public ILinkedInterest
{
};
class IInstrumentGroupInterest : public IGroupedInterest
{
};
class IGroupCtrlInterest : public IGroupedInterest
{
};
class IOrderBookInterest : public IRegisteredInterest
{
public:
    // The order book's own test of an instrument.
    virtual bool AcceptsLocator(const CInstLocator& locator) const = 0;
};
