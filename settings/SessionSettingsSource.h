#pragma once
// The settings the trading-server sessions follow, read from the
// tools-options container, whose change notices reach the sessions' own
// listeners. One serves every session of the program.
// Window thread only.

#include "session/SessionSettings.h"
#include "settings/ToolsOptionsManager.h"

#include <map>
#include <memory>

class CSessionSettingsSource : public Zentry::ServerConnection::ISessionSettings
{
public:
    explicit CSessionSettingsSource(CToolsOptionsManager& options) noexcept : m_options(options) {}
    // Removes the registrations still made.
    ~CSessionSettingsSource() override;
    CSessionSettingsSource(const CSessionSettingsSource&) = delete;
    CSessionSettingsSource& operator=(const CSessionSettingsSource&) = delete;

    bool GetWithholdPrices() const override { return m_options.GetGeneralSettings().GetWithholdPrices(); }
    bool GetRemovePrices() const override { return m_options.GetGeneralSettings().GetRemovePrices(); }
    int32_t GetCalsDepth() const override { return m_options.GetGeneralSettings().GetCalsDepth(); }
    bool GetGenerateFromIndicativePrices() const override
    {
        return m_options.GetGeneralSettings().GetGenerateFromIndicativePrices();
    }
    double GetTimeDiffThreshold() const override { return m_options.GetGeneralSettings().GetTimeDiffThreshold(); }
    int32_t GetPerInstDealCache() const override { return m_options.GetGeneralSettings().GetPerInstDealCache(); }
    bool GetUseUserDefaultsOnJoinTheMarket() const override
    {
        return m_options.GetGeneralSettings().GetUseUserDefaultsOnJoinTheMarket();
    }

    void AddListener(int32_t kind, Zentry::ServerConnection::ISessionSettingsListener& listener) override;
    void RemoveListener(int32_t kind, Zentry::ServerConnection::ISessionSettingsListener& listener) override;

private:
    // One container listener per (kind, session listener).
    class CForwarder : public CToolsOptionsManager::COptionsListener
    {
    public:
        explicit CForwarder(Zentry::ServerConnection::ISessionSettingsListener& target) noexcept : m_target(target) {}
        void OnOptionsChanged(int32_t kind) override { m_target.OnSettingsChanged(kind); }

    private:
        Zentry::ServerConnection::ISessionSettingsListener& m_target;
    };

    using Key = std::pair<int32_t, Zentry::ServerConnection::ISessionSettingsListener*>;

    CToolsOptionsManager& m_options;
    std::map<Key, std::unique_ptr<CForwarder>> m_forwarders;
};
