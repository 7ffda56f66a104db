#pragma once
// The stored, copyable description of the instrument a grid object follows,
// in the terms of one instrument source (0 standard, 1 list scrolling). Each
// specifier belongs to one instrument subscriber; the source it is
// subscribed with makes that subscriber its owner.

#include <cstdint>
#include <memory>

#include "grid/interests/SourcedInterest.h"

namespace platform
{
class Archive;
}
class CInstrumentSubscriber;
class CSerializationContext;
class IAccountRelocator;

class CInstrumentSpecifier : public IInterestInstrumentSpecifier
{
public:
    ~CInstrumentSpecifier() override = default;

    // A new copy, owned by the caller.
    virtual std::unique_ptr<CInstrumentSpecifier> Clone() const = 0;
    // The base writes and reads its class header "CInstrumentSpecifier",
    // 100, when the context has class headers; true.
    virtual bool Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                           const CSerializationContext& context);

    int32_t GetSourceId() const noexcept { return m_sourceId; }
    CInstrumentSubscriber* GetOwner() const noexcept { return m_owner; }
    void SetOwner(CInstrumentSubscriber* owner) noexcept { m_owner = owner; }

protected:
    explicit CInstrumentSpecifier(int32_t sourceId) noexcept : m_sourceId(sourceId) {}
    CInstrumentSpecifier(const CInstrumentSpecifier&) = default;
    CInstrumentSpecifier& operator=(const CInstrumentSpecifier&) = delete;

private:
    CInstrumentSubscriber* m_owner = nullptr;
    const int32_t m_sourceId;
};
