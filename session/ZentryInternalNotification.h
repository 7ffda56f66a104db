#pragma once
// An internal notification (6/255): something happened to a session that its
// subscribers must hear of on the window thread, named by a type code.

#include "session/FrontEndPackage.h"

class CZentryInternalNotification : public CFrontEndPackage
{
public:
    static constexpr uint8_t kTypeId = 255;

    // The notification types.
    enum : uint32_t
    {
        PricesReloading = 0,            // the session's prices are being replaced
        StaticDataChanged = 1,          // instrument sets or collection deltas applied
        InstrumentPropertiesChanged = 2,
        CompanyRecordChanged = 3,
        UserRecordChanged = 4,
        CompanyInFocusChanged = 5,
        TraderInFocusChanged = 6,
        ServerTimeArrived = 8,
        ClocksDiffer = 9,               // server and local clocks differ beyond the threshold
        PriceInterestSelected = 10,     // an instrument selection on a link channel
        PasswordChangeFailed = 12,      // a resume failed on a demanded password change
        TimeChanged = 13,               // the system time was set
        ResumeFailed = 14,
        PropertiesReloadRequested = 15 // pushed instrument properties were refused: load them again
    };

    CZentryInternalNotification(uint32_t connectorId, uint32_t type) noexcept
        : CFrontEndPackage(kTypeId, connectorId), m_type(type)
    {
    }
    CZentryInternalNotification(const CZentryInternalNotification& other) noexcept = default;

    uint32_t GetNotificationType() const noexcept { return m_type; }

    CorePackageTypes::CPackagePtr Clone() const override;

private:
    uint32_t m_type;
};
