#pragma once
// The server's notice that a client upgrade is available (family 3, type id
// 99). Its body is a section holding the version byte alone; the two values
// it carries stay in memory.

#include "packages/TypedPackage.h"

#include <cstdint>

class CSerializerContainer;

class CUpgradeNotifyPackage : public CorePackageTypes::CTypedPackage<3, 99>
{
public:
    CUpgradeNotifyPackage() = default;
    // Reads a received body at once; throws XBadPackageData when it cannot.
    CUpgradeNotifyPackage(const uint8_t* body, uint32_t length, CSerializerContainer& serializers,
                          const int32_t& encoding);
    CUpgradeNotifyPackage(const CUpgradeNotifyPackage& other) = default;
    ~CUpgradeNotifyPackage() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // Always 5.
    uint32_t GetSerialisedSize() const override;
    // The section with version 1.
    bool WriteBody() override;
    // Any version but 0; the rest of the section is skipped.
    bool ReadBody() override;

    int32_t GetFirstValue() const noexcept { return m_firstValue; }
    void SetFirstValue(int32_t value) noexcept { m_firstValue = value; }
    int32_t GetSecondValue() const noexcept { return m_secondValue; }
    void SetSecondValue(int32_t value) noexcept { m_secondValue = value; }

private:
    int32_t m_firstValue = 0;
    int32_t m_secondValue = 0;
};
