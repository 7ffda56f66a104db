#include "foundation/DataSource.h"
#include "foundation/ForwardingRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Diagnostics::CForwardingRegistry;
using Diagnostics::IDataSource;

namespace
{
struct Source : IDataSource
{
    void Read(Diagnostics::DataValue& value) override { value = int64_t{0}; }
    void Activate() override {}
};

// A registry that records what reaches it, in order.
struct RecordingRegistry : Diagnostics::IRegistry
{
    bool answer = true;
    std::vector<std::wstring> calls;
    std::vector<std::shared_ptr<IDataSource>> sources;

    bool Register(const std::wstring& name, std::shared_ptr<IDataSource> source) override
    {
        calls.push_back(L"Register " + name);
        sources.push_back(std::move(source));
        return answer;
    }
    void SetPollInterval(uint32_t milliseconds) override
    {
        calls.push_back(L"SetPollInterval " + std::to_wstring(milliseconds));
    }
    void ActivateAll() override { calls.push_back(L"ActivateAll"); }
};

using Calls = std::vector<std::wstring>;
}

TEST(ForwardingRegistry, QueuesUntilATargetIsAttachedThenForwards)
{
    CForwardingRegistry forwarder;
    auto a = std::make_shared<Source>();
    std::weak_ptr<Source> watchA = a;
    EXPECT_TRUE(forwarder.Register(L"ZQRecord.Serialised", a));
    EXPECT_TRUE(forwarder.Register(L"ZQRecord.Serialised.Delta", std::make_shared<Source>()));
    forwarder.SetPollInterval(100); // dropped: no target
    forwarder.ActivateAll();
    a.reset();
    EXPECT_FALSE(watchA.expired()); // the queue keeps the source alive

    auto target = std::make_shared<RecordingRegistry>();
    forwarder.SetTarget(target);
    EXPECT_EQ((Calls{L"Register ZQRecord.Serialised", L"Register ZQRecord.Serialised.Delta", L"ActivateAll"}),
              target->calls);
    EXPECT_EQ(watchA.lock(), target->sources[0]);

    target->answer = false;
    EXPECT_FALSE(forwarder.Register(L"later", std::make_shared<Source>()));
    forwarder.SetPollInterval(250);
    forwarder.ActivateAll();
    EXPECT_EQ((Calls{L"Register ZQRecord.Serialised", L"Register ZQRecord.Serialised.Delta", L"ActivateAll",
                     L"Register later", L"SetPollInterval 250", L"ActivateAll"}),
              target->calls);
}

TEST(ForwardingRegistry, QueuesAgainWhenTheTargetIsGone)
{
    CForwardingRegistry forwarder;
    auto first = std::make_shared<RecordingRegistry>();
    forwarder.SetTarget(first);
    forwarder.Register(L"one", std::make_shared<Source>());
    first.reset();

    EXPECT_TRUE(forwarder.Register(L"two", std::make_shared<Source>()));
    forwarder.SetTarget(nullptr); // detaching keeps the queue
    auto second = std::make_shared<RecordingRegistry>();
    forwarder.SetTarget(second);
    EXPECT_EQ((Calls{L"Register two"}), second->calls);

    // A remembered ActivateAll request reaches every later target.
    forwarder.SetTarget(nullptr);
    forwarder.ActivateAll();
    forwarder.SetTarget(second);
    auto third = std::make_shared<RecordingRegistry>();
    forwarder.SetTarget(third);
    EXPECT_EQ((Calls{L"Register two", L"ActivateAll"}), second->calls);
    EXPECT_EQ((Calls{L"ActivateAll"}), third->calls);
}

TEST(ForwardingRegistry, ATargetMayCallBackIntoTheForwarder)
{
    struct CallingBack : RecordingRegistry
    {
        CForwardingRegistry* forwarder = nullptr;
        bool Register(const std::wstring& name, std::shared_ptr<IDataSource> source) override
        {
            RecordingRegistry::Register(name, source);
            if (name == L"first")
                forwarder->Register(L"from the target", std::make_shared<Source>());
            return true;
        }
    };
    CForwardingRegistry forwarder;
    forwarder.Register(L"first", std::make_shared<Source>());
    auto target = std::make_shared<CallingBack>();
    target->forwarder = &forwarder;
    forwarder.SetTarget(target);
    EXPECT_EQ((Calls{L"Register first", L"Register from the target"}), target->calls);
}

TEST(ForwardingRegistry, OneProcessWideInstance)
{
    CForwardingRegistry* registry = GetDiagnosticsRegistry();
    ASSERT_NE(nullptr, registry);
    EXPECT_EQ(registry, GetDiagnosticsRegistry());
    registry->Register(L"process", std::make_shared<Source>());
    auto target = std::make_shared<RecordingRegistry>();
    SetDiagnosticsTarget(target);
    EXPECT_EQ((Calls{L"Register process"}), target->calls);
    SetDiagnosticsTarget(nullptr);
}
