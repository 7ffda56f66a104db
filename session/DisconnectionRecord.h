#pragma once
// The notice a server sends before it closes a connection (family 2, type id
// 8): one section holding the version byte 1 and the reason text. The client
// does not register it for receipt, so one that arrives is a package of an
// unknown kind to it; the scripted trading server of the tests sends it.

#include "packages/TypedPackage.h"

#include <cstdint>
#include <string>

class CDisconnectionRecord : public CorePackageTypes::CTypedPackage<2, 8>
{
public:
    static constexpr uint8_t kVersion = 1;

    explicit CDisconnectionRecord(std::wstring reason = {}) : m_reason(std::move(reason)) {}
    CDisconnectionRecord(const CDisconnectionRecord& other) = default;
    ~CDisconnectionRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;

    // 5 and the reason's size.
    uint32_t GetSerialisedSize() const override;
    bool WriteBody() override;
    // Refuses version 0 and a truncated section.
    bool ReadBody() override;

    const std::wstring& GetReason() const noexcept { return m_reason; }

private:
    std::wstring m_reason;
};
