#include "tests/support/FakeRegistry.h"

namespace testsupport
{
FakeRegistry::FakeRegistry() : m_previous(platform::SetRegistry(this)) {}

FakeRegistry::~FakeRegistry() { platform::SetRegistry(m_previous); }

int32_t FakeRegistry::SetValue(platform::RegistryKey key, const std::wstring& name, uint32_t kind, const void* data,
                               size_t size)
{
    if (failSetValueAfter >= 0 && setValueCalls >= failSetValueAfter)
        return platform::kRegistryWriteFault;
    ++setValueCalls;
    return MemoryRegistry::SetValue(key, name, kind, data, size);
}
}
