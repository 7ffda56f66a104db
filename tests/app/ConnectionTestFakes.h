#pragma once
// A scripted stand-in for the network side of the connection test: each
// attempt takes the next scripted outcome (or one chosen by the proxy kind),
// discovered proxies are a count, and the key stores answer as set.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/ConnectionSettings.h"
#include "NetUtils/ServerEntry.h"
#include "app/accounts/ConnectionTestRunner.h"

namespace connectiontestfakes
{
class ScriptedProxy : public CConnectionProxy
{
public:
    ScriptedProxy(int32_t kind, bool valid) : CConnectionProxy(kind, 1), m_valid(valid) {}
    std::unique_ptr<CConnectionProxy> Clone() const override { return std::make_unique<ScriptedProxy>(*this); }
    bool Connect(CLowLevelConnection&, const std::wstring&, uint16_t, uint32_t, std::wstring&) override { return false; }
    bool Negotiate(CEndPoint&, const std::wstring&, uint16_t, uint32_t, std::wstring&) override { return false; }
    std::wstring Describe() const override { return L"scripted"; }
    bool Validate(std::wstring& text) const override
    {
        if (!m_valid)
            text += L"No proxy address.\n";
        return m_valid;
    }

private:
    bool m_valid;
};

// Each attempt takes the next outcome: true for success, else a failure code.
struct Outcome
{
    bool connected;
    int32_t code;
};

class ScriptedHost : public IConnectionTestHost, public IConnectionTestNetwork
{
public:
    std::wstring report;
    std::deque<Outcome> outcomes;
    std::deque<ProxyCredentialsResult> prompts;
    // Discovered proxies left after the current one.
    int discoveredLeft = 0;
    bool keys[2] = {true, true};
    bool proxyValid = true;
    // Kinds that connect, for automatic configuration; empty: use outcomes.
    std::function<Outcome(int32_t kind)> byKind;
    std::vector<std::wstring> tested;
    int attempts = 0;
    int credentialsPassed = 0;
    // The settings of the last attempt and their TCP-provider switch.
    const CConnectionSettings* testedWith = nullptr;
    int32_t testedTcpProvider = -1;
    // Runs at each attempt, while the test or configuration is under way.
    std::function<void()> onAttempt;

    void AppendReport(const std::wstring& text) override { report += text; }
    std::unique_ptr<CConnectionProxy> MakeProxy(CConnectionSettings& settings) override
    {
        m_kind = settings.UseProxyServer ? settings.ProxyType : 0;
        if (m_kind == 0)
            return nullptr;
        return std::make_unique<ScriptedProxy>(m_kind, proxyValid);
    }
    bool TestConnection(const CConnectionSettings& settings, CServerEntry& entry, const std::wstring&,
                        CConnectionProxy*, std::wstring& text) override
    {
        testedWith = &settings;
        testedTcpProvider = settings.UseMicrosoftTcpProvider;
        // Bounded so that a walk that loops fails the test instead of hanging.
        if (++attempts > 50)
            return true;
        tested.push_back(entry.GetName());
        if (onAttempt)
            onAttempt();
        text += L"[" + entry.GetName() + L"]\n";
        m_last = byKind ? byKind(m_kind) : Next();
        return m_last.connected;
    }
    int32_t ClassifyFailure(const CConnectionProxy*) override { return m_last.code; }
    ProxyCredentialsResult PromptProxyCredentials(CConnectionProxy&, int32_t, CServerEntry&, bool) override
    {
        const ProxyCredentialsResult result = prompts.empty() ? ProxyCredentialsDeclined : prompts.front();
        if (!prompts.empty())
            prompts.pop_front();
        return result;
    }
    void UpdateProxyCredentials(CConnectionSettings&, CConnectionProxy&) override { ++credentialsPassed; }
    bool MoveToNextDiscoveredProxy(CConnectionProxy&) override
    {
        if (discoveredLeft == 0)
            return false;
        --discoveredLeft;
        return true;
    }
    bool ProbeKeyProvider(int provider) override { return keys[provider - 1]; }
    void ResetKeyContainers() override { ++resets; }
    int resets = 0;

private:
    Outcome Next()
    {
        if (outcomes.empty())
            return {false, 0};
        const Outcome outcome = outcomes.front();
        outcomes.pop_front();
        return outcome;
    }
    Outcome m_last{false, 0};
    int32_t m_kind = 0;
};
}
