#pragma once
// A registry in memory for tests, installed as the process-wide one while it
// lives. It can be told to refuse value writes after a number of them.

#include "platform/registry/MemoryRegistry.h"

namespace testsupport
{
class FakeRegistry : public platform::MemoryRegistry
{
public:
    FakeRegistry();
    ~FakeRegistry() override;

    int32_t SetValue(platform::RegistryKey key, const std::wstring& name, uint32_t kind, const void* data,
                     size_t size) override;

    // Value writes after this many succeed no more (-1: never refused).
    int failSetValueAfter = -1;
    int setValueCalls = 0;

private:
    platform::IRegistry* m_previous;
};
}
