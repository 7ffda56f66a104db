#pragma once
// An instrument locator that holds one subscription to itself in the
// process-wide subscription set for as long as it holds the locator: made or
// assigned, it subscribes; destroyed or given another locator, it releases
// the old one. Without a registered set it only holds the locator.

#include "records/InstLocator.h"

class CSubscribedInstLoc
{
public:
    CSubscribedInstLoc() noexcept = default;
    explicit CSubscribedInstLoc(const CInstLocator& locator);
    CSubscribedInstLoc(const CSubscribedInstLoc& other);
    CSubscribedInstLoc& operator=(const CSubscribedInstLoc& other);
    CSubscribedInstLoc& operator=(const CInstLocator& locator);
    ~CSubscribedInstLoc();

    const CInstLocator& Get() const noexcept { return m_locator; }
    operator const CInstLocator&() const noexcept { return m_locator; }

    // Whether the user's subscription limit would refuse the locator: the
    // set is at its limit and does not hold the locator yet. False without a
    // set or a limit.
    static bool WouldExceedSubscriptionLimit(const CInstLocator& locator);

private:
    void Hold(const CInstLocator& locator);
    void Release() noexcept;

    CInstLocator m_locator;
    bool m_held = false;
};
