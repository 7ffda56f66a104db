#pragma once
// Where the record writers find an instrument's resolved properties (display
// decimals, settlement-price flag, price formats): the session's instrument
// properties, for its own server or a foreign one.

#include <cstdint>

class CInstLocator;
namespace InstrumentProperties
{
class CRecord;
}

class IInstrumentPropertiesLookup
{
public:
    // The server id that names the session's own server.
    static constexpr int32_t kOwnServer = -2;

    virtual ~IInstrumentPropertiesLookup() = default;
    // The resolved record of the locator on the server into out; false, out
    // unchanged, when there is none.
    virtual bool GetProperties(int32_t serverId, const CInstLocator& locator,
                               InstrumentProperties::CRecord& out) const = 0;
};
