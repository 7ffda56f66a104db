#pragma once
// The registry of result data kinds by GUID: filled at start-up, before any
// connection exists, then only read.

#include "actions/MultiActionResult.h"
#include "platform/text/Guid.h"

#include <cstring>
#include <map>
#include <memory>

class CActionResultFactory
{
public:
    CActionResultFactory() = default;
    CActionResultFactory(const CActionResultFactory&) = delete;
    CActionResultFactory& operator=(const CActionResultFactory&) = delete;

    // The process-wide registry, made on first use.
    static CActionResultFactory& Get();

    // Throws CMultiActionResult::XRegistered for a known GUID.
    void Register(const GUID& typeId, CMultiActionResult::CResultDataCreator creator);
    // Registers the creator under the GUID that one instance it makes names.
    void Register(CMultiActionResult::CResultDataCreator creator);
    bool IsRegistered(const GUID& typeId) const { return m_creators.count(typeId) != 0; }
    // A new default instance of the kind, or null for an unknown GUID.
    std::unique_ptr<CMultiActionResult::CResultData> Create(const GUID& typeId) const;

private:
    struct CGuidLess
    {
        bool operator()(const GUID& a, const GUID& b) const noexcept
        {
            uint8_t x[16], y[16];
            platform::GuidToBytes(a, x);
            platform::GuidToBytes(b, y);
            return std::memcmp(x, y, 16) < 0;
        }
    };
    std::map<GUID, CMultiActionResult::CResultDataCreator, CGuidLess> m_creators;
};

template <typename T> std::unique_ptr<CMultiActionResult::CResultData> CreateResultData()
{
    return std::make_unique<T>();
}
