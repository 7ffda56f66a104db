#pragma once
// One on/off setting of a user that the server keeps (family 3, type id 73).
// The flag set stands for the user's status code 2, clear for 1. The client
// sends one to each session when the user changes it and receives the
// server's changes.

#include "packages/TypedPackage.h"

#include <cstdint>

class CUserSettings : public CorePackageTypes::CTypedPackage<3, 73>
{
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr uint32_t kSerialisedSize = 13;
    static constexpr int32_t kStatusFlagSet = 2;
    static constexpr int32_t kStatusFlagClear = 1;

    CUserSettings() = default;
    CUserSettings(int32_t userId, bool flag) : m_userId(userId), m_flag(flag) {}
    CUserSettings(const CUserSettings& other) = default;
    ~CUserSettings() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // Always 13.
    uint32_t GetSerialisedSize() const override;
    // Section, version 1, user id, flag.
    bool WriteBody() override;
    // Any version from 1.
    bool ReadBody() override;

    int32_t GetUserId() const noexcept { return m_userId; }
    void SetUserId(int32_t id) noexcept { m_userId = id; }
    bool GetFlag() const noexcept { return m_flag; }
    void SetFlag(bool flag) noexcept { m_flag = flag; }
    // The user status code the flag stands for.
    int32_t GetStatusCode() const noexcept { return m_flag ? kStatusFlagSet : kStatusFlagClear; }

private:
    int32_t m_userId = 0;
    bool m_flag = false;
};
