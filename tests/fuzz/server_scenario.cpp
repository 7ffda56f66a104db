// Scenario files of the scripted trading server, as a person writes them:
// any text either reads or is refused with a reason; nothing may crash.
#include "tests/support/tradingserver/ServerScenario.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    testsupport::ServerScenario scenario;
    std::string error;
    if (!testsupport::ParseScenario(std::string(reinterpret_cast<const char*>(data), size), scenario, error) &&
        error.empty())
        std::abort();
    for (const testsupport::ScenarioPrice& price : scenario.prices)
        if (price.denominator <= 0 || price.quantity <= 0)
            std::abort();
    return 0;
}
