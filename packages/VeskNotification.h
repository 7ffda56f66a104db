#pragma once
// The server's notice (3/69) that makes the session refresh one of its
// services. Its body carries a record of three 32-bit values (a flag and two
// integers) that the client writes as zeros and, reading, only checks for.
//
// Body: section, version 2, the flag (a 32-bit bool), two 32-bit integers.
// A body of version 1 or below has no record.

#include "packages/TypedPackage.h"

#include <cstdint>

class CVeskNotification : public CorePackageTypes::CTypedPackage<3, 69>
{
public:
    static constexpr uint8_t kVersion = 2;

    CVeskNotification() = default;
    CVeskNotification(const CVeskNotification& other) = default;
    ~CVeskNotification() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // 17.
    uint32_t GetSerialisedSize() const override;
    bool WriteBody() override;
    bool ReadBody() override;
};
