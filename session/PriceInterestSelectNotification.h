#pragma once
// An instrument selection on a link channel (internal notification type 10):
// a window moved its current cell onto an instrument and announces it to the
// windows and trading objects of its channel. The owner word carries the
// account id of the object under the selected cell.

#include <string>

#include "records/InstLocator.h"
#include "session/LinkChannelId.h"
#include "session/ZentryInternalNotification.h"

class CPriceInterestSelectNotification : public CZentryInternalNotification
{
public:
    CPriceInterestSelectNotification(uint32_t accountId, const CInstLocator& locator,
                                     nsDynamicInstLink::CChannelId channel, std::wstring source)
        : CZentryInternalNotification(accountId, PriceInterestSelected), m_locator(locator), m_channel(channel),
          m_source(std::move(source))
    {
    }
    CPriceInterestSelectNotification(const CPriceInterestSelectNotification& other) = default;

    int32_t GetAccountId() const noexcept { return static_cast<int32_t>(GetOwnerWord()); }
    const CInstLocator& GetInstLocator() const noexcept { return m_locator; }
    nsDynamicInstLink::CChannelId GetChannel() const noexcept { return m_channel; }
    // The identifier of the window that made the selection.
    const std::wstring& GetSource() const noexcept { return m_source; }

    CorePackageTypes::CPackagePtr Clone() const override;

private:
    CInstLocator m_locator;
    nsDynamicInstLink::CChannelId m_channel;
    std::wstring m_source;
};
