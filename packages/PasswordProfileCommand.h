#pragma once
// A command about the password profile of a target (family 3, type id 72):
// the target id and either a profile or the no-profile flag. The client
// neither builds nor accepts it; it is kept so the catalogue is whole.

#include "packages/PasswordProfileRecord.h"
#include "packages/TypedPackage.h"

#include <cstdint>

class CPasswordProfileCommand : public CorePackageTypes::CTypedPackage<3, 72>
{
public:
    static constexpr uint8_t kVersion = 1;

    // Target 0, a default profile, the no-profile flag set.
    CPasswordProfileCommand() = default;
    // The target with a copy of the profile; the no-profile flag clear.
    CPasswordProfileCommand(int32_t targetId, const CPasswordProfileRecord& profile);
    CPasswordProfileCommand(const CPasswordProfileCommand& other) = default;
    ~CPasswordProfileCommand() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    uint32_t GetSerialisedSize() const override;
    // Section, version 1, target id, no-profile flag, then the profile
    // embedded only when the flag is clear.
    bool WriteBody() override;
    // Fails for the no-profile flag with target 0.
    bool ReadBody() override;

    int32_t GetTargetId() const noexcept { return m_targetId; }
    const CPasswordProfileRecord& GetProfile() const noexcept { return m_profile; }
    bool HasNoProfile() const noexcept { return m_noProfile; }

private:
    int32_t m_targetId = 0;
    CPasswordProfileRecord m_profile;
    bool m_noProfile = true;
};
