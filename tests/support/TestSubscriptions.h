#pragma once

#include "prices/registry/ClientInstLocSubscriptions.h"

#include <gtest/gtest.h>

#include <initializer_list>

// A client subscription set that sends nothing; its instruments are
// subscribed at once.
class CTestSubscriptions : public CClientInstLocSubscriptions
{
public:
    CTestSubscriptions(int32_t connector, std::initializer_list<CInstLocator> instruments)
    {
        EXPECT_TRUE(Start(connector, 10, 8, true, false));
        for (const CInstLocator& instrument : instruments)
            Subscribe(instrument);
        Flush();
    }
    bool SendSubscriptionPacket(int32_t, CUpdateInstLocSubscriptionsPacket&) override { return true; }
    void ScheduleFlush() override {}
    const CInstCollection* GetInstrumentCollection(int32_t) override { return nullptr; }
};
