#pragma once
// The connections page of the options sheet: what happens to the user's
// prices when a connection drops (withheld, removed or left), whether a
// notice is shown, and whether the instrument subscription indicator is on.
// A changed indicator sends the pending subscription update to the server.

#include <cstdint>

#include "settings/OptionPropertyPage.h"

class CGeneralSettings;

class CConnectionsPropertyPage : public COptionPropertyPage
{
public:
    static constexpr uint32_t kTemplateId = 269;
    static constexpr int kShowNotification = 1373;
    static constexpr int kWithholdPrices = 1374;
    static constexpr int kRemovePrices = 1375;
    static constexpr int kLeavePrices = 1376;
    static constexpr int kSubscriptionIndicator = 1911;
    static constexpr int kIndicatorGroup = 1994;
    static constexpr int kIndicatorNote = 1995;

    explicit CConnectionsPropertyPage(CGeneralSettings& settings);

    bool IsModified() const override { return m_modified; }
    void Commit() override;
    // The price choice as the page shows it (as stored until the page is
    // made): withhold or remove prices when a connection drops.
    bool WithholdsOrRemovesPrices() const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    CGeneralSettings& m_settings;
    bool m_modified = false;
};
