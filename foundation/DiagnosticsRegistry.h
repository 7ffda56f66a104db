#pragma once
// The registry to which components publish their named diagnostic data
// sources.

#include <cstdint>
#include <memory>
#include <string>

namespace Diagnostics
{
class IDataSource;

class IRegistry
{
public:
    virtual ~IRegistry() = default;
    // Publishes source under name; false when the registry refuses it.
    virtual bool Register(const std::wstring& name, std::shared_ptr<IDataSource> source) = 0;
    // Sets how often, in milliseconds, the registry reads its sources.
    virtual void SetPollInterval(uint32_t milliseconds) = 0;
    // Activates every source the registry holds.
    virtual void ActivateAll() = 0;
};
}
