#pragma once
// A named diagnostic data source (a counter and the like) published through
// the diagnostics registry.

#include <cstdint>
#include <string>
#include <variant>

namespace Diagnostics
{
// A reading. The program reports alternative 0 holding 0 when there is
// nothing to report, and alternative 3 for a signed 64-bit figure.
using DataValue = std::variant<int32_t, uint32_t, double, int64_t, std::wstring>;

class IDataSource
{
public:
    virtual ~IDataSource() = default;
    // Fills value with the current reading.
    virtual void Read(DataValue& value) = 0;
    // Starts the source collecting (a source may cost nothing until then).
    virtual void Activate() = 0;
};
}
