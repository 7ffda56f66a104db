#pragma once
// The instrument states of a session on the wire: the request for all of
// them (3/90) and the answer, also pushed by the server whenever the states
// change (3/91). Each body is a section whose first byte is the package
// version 1; the answer's collection follows it.

#include "packages/InstrumentState.h"
#include "packages/TypedPackage.h"
#include "packages/VersionOnlyPackage.h"

#include <cstdint>

class CSerializerContainer;

class CGetInstrumentStatusPackage : public CorePackageTypes::CVersionOnlyPackage<3, 90>
{
public:
    CGetInstrumentStatusPackage() = default;
    CGetInstrumentStatusPackage(const CGetInstrumentStatusPackage& other) = default;
    ~CGetInstrumentStatusPackage() override;

    CorePackageTypes::CPackagePtr Clone() const override;
};

class CInstrumentStatusPackage : public CorePackageTypes::CTypedPackage<3, 91, CorePackageTypes::CPackage>
{
public:
    static constexpr uint8_t kVersion = 1;

    CInstrumentStatusPackage() = default;
    // Throws XBadPackageData for a body that cannot be read.
    CInstrumentStatusPackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                             const int32_t& encoding);
    // The same states and counter as the other.
    CInstrumentStatusPackage(const CInstrumentStatusPackage& other) = default;
    ~CInstrumentStatusPackage() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;

    CInstrumentStateCollection& GetStates() noexcept { return m_states; }
    const CInstrumentStateCollection& GetStates() const noexcept { return m_states; }

private:
    CInstrumentStateCollection m_states;
};
