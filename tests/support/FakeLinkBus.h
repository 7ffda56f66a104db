#pragma once
// A link bus in memory: programs of one test join a CFakeLinkNetwork, each
// with its own endpoint (unique name, user id). Calls reach the served
// handler at once; AdviseData reaches the caller's sink; Leave tells the
// services the endpoint called and the callers of its service. The first
// endpoint serving an application holds its name; calls reach it alone.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dbus/LinkBus.h"

class CFakeLinkNetwork;

class CFakeLinkBus : public platform::ILinkBus
{
public:
    CFakeLinkBus(CFakeLinkNetwork& network, std::string uniqueName, uint32_t uid = 1000);
    ~CFakeLinkBus() override;

    bool Serve(const std::wstring& application, platform::ILinkServiceHandler& handler) override;
    void StopServing() override;
    bool SendAdviseData(const std::string& caller, const std::wstring& topic, const std::wstring& item,
                        const std::wstring& text) override;
    bool GetCallerUid(const std::string& caller, uint32_t& uid) override;
    uint32_t GetOwnUid() const override { return m_uid; }
    bool CallTopics(const std::wstring& application, std::vector<std::wstring>& topics) override;
    bool CallRequest(const std::wstring& application, const std::wstring& topic, const std::wstring& item,
                     std::wstring& text) override;
    bool CallStartAdvise(const std::wstring& application, const std::wstring& topic,
                         const std::wstring& item) override;
    bool CallStopAdvise(const std::wstring& application, const std::wstring& topic,
                        const std::wstring& item) override;
    // Delivered at once, as every call of this bus.
    bool SendStopAdvise(const std::wstring& application, const std::wstring& topic,
                        const std::wstring& item) override
    {
        return CallStopAdvise(application, topic, item);
    }
    bool CallExecute(const std::wstring& application, const std::wstring& command) override;
    void SetPartnerSink(platform::ILinkPartnerSink* sink) override { m_sink = sink; }
    bool HoldsServiceName() const override;

    // The endpoint leaves the bus.
    void Leave();
    const std::string& GetUniqueName() const noexcept { return m_name; }
    const std::wstring& GetApplication() const noexcept { return m_application; }
    platform::ILinkServiceHandler* GetHandler() const noexcept { return m_handler; }
    platform::ILinkPartnerSink* GetSink() const noexcept { return m_sink; }
    // Every call this endpoint made: "Method application topic item".
    std::vector<std::wstring> calls;
    // The reason the service gave for refusing the last call, if any.
    std::wstring lastRefusal;

private:
    platform::ILinkServiceHandler* Target(const std::wstring& application);
    // The answer of a call, noting the reason of a refusal.
    bool Answered(platform::ILinkServiceHandler* target, bool answer);

    CFakeLinkNetwork& m_network;
    std::string m_name;
    uint32_t m_uid;
    std::wstring m_application;
    platform::ILinkServiceHandler* m_handler = nullptr;
    platform::ILinkPartnerSink* m_sink = nullptr;
    // Applications whose services this endpoint called.
    std::set<std::wstring> m_partners;
    bool m_joined = true;
};

class CFakeLinkNetwork
{
public:
    std::map<std::string, CFakeLinkBus*> endpoints;
    // The endpoint holding each application's name.
    std::map<std::wstring, CFakeLinkBus*> owners;
    CFakeLinkBus* FindService(const std::wstring& application) const
    {
        const auto found = owners.find(application);
        return found == owners.end() ? nullptr : found->second;
    }
};

inline CFakeLinkBus::CFakeLinkBus(CFakeLinkNetwork& network, std::string uniqueName, uint32_t uid)
    : m_network(network), m_name(std::move(uniqueName)), m_uid(uid)
{
    m_network.endpoints[m_name] = this;
}

inline CFakeLinkBus::~CFakeLinkBus() { Leave(); }

inline bool CFakeLinkBus::Serve(const std::wstring& application, platform::ILinkServiceHandler& handler)
{
    if (m_handler || !platform::IsValidLinkApplication(application))
        return false;
    m_application = application;
    m_handler = &handler;
    m_network.owners.emplace(application, this);
    return true;
}

inline void CFakeLinkBus::StopServing()
{
    if (HoldsServiceName())
        m_network.owners.erase(m_application);
    m_handler = nullptr;
    m_application.clear();
}

inline bool CFakeLinkBus::HoldsServiceName() const
{
    return m_handler && m_network.FindService(m_application) == this;
}

inline bool CFakeLinkBus::Answered(platform::ILinkServiceHandler* target, bool answer)
{
    lastRefusal = target && !answer ? target->GetRefusalReason() : std::wstring();
    return answer;
}

inline bool CFakeLinkBus::SendAdviseData(const std::string& caller, const std::wstring& topic,
                                         const std::wstring& item, const std::wstring& text)
{
    const auto found = m_network.endpoints.find(caller);
    if (!m_handler || found == m_network.endpoints.end())
        return false;
    if (found->second->m_sink && found->second->m_partners.count(m_application))
        found->second->m_sink->OnAdviseData(m_application, topic, item, text);
    return true;
}

inline bool CFakeLinkBus::GetCallerUid(const std::string& caller, uint32_t& uid)
{
    const auto found = m_network.endpoints.find(caller);
    if (found == m_network.endpoints.end())
        return false;
    uid = found->second->m_uid;
    return true;
}

inline platform::ILinkServiceHandler* CFakeLinkBus::Target(const std::wstring& application)
{
    CFakeLinkBus* service = m_network.FindService(application);
    return service ? service->GetHandler() : nullptr;
}

inline bool CFakeLinkBus::CallTopics(const std::wstring& application, std::vector<std::wstring>& topics)
{
    calls.push_back(L"Topics " + application);
    platform::ILinkServiceHandler* target = Target(application);
    return Answered(target, target && target->OnTopics(m_name, topics));
}

inline bool CFakeLinkBus::CallRequest(const std::wstring& application, const std::wstring& topic,
                                      const std::wstring& item, std::wstring& text)
{
    calls.push_back(L"Request " + application + L" " + topic + L" " + item);
    platform::ILinkServiceHandler* target = Target(application);
    return Answered(target, target && target->OnRequest(m_name, topic, item, text)) && !text.empty();
}

inline bool CFakeLinkBus::CallStartAdvise(const std::wstring& application, const std::wstring& topic,
                                          const std::wstring& item)
{
    calls.push_back(L"StartAdvise " + application + L" " + topic + L" " + item);
    m_partners.insert(application);
    platform::ILinkServiceHandler* target = Target(application);
    return Answered(target, target && target->OnStartAdvise(m_name, topic, item));
}

inline bool CFakeLinkBus::CallStopAdvise(const std::wstring& application, const std::wstring& topic,
                                         const std::wstring& item)
{
    calls.push_back(L"StopAdvise " + application + L" " + topic + L" " + item);
    platform::ILinkServiceHandler* target = Target(application);
    return Answered(target, target && target->OnStopAdvise(m_name, topic, item));
}

inline bool CFakeLinkBus::CallExecute(const std::wstring& application, const std::wstring& command)
{
    calls.push_back(L"Execute " + application + L" " + command);
    platform::ILinkServiceHandler* target = Target(application);
    return Answered(target, target && target->OnExecute(m_name, command));
}

inline void CFakeLinkBus::Leave()
{
    if (!m_joined)
        return;
    m_joined = false;
    // Partners hear of the application's leaving only from its name's holder.
    const std::wstring application = HoldsServiceName() ? m_application : std::wstring();
    StopServing();
    m_network.endpoints.erase(m_name);
    for (const auto& [name, bus] : std::map<std::string, CFakeLinkBus*>(m_network.endpoints))
    {
        if (bus->GetHandler())
            bus->GetHandler()->OnCallerLeft(m_name);
        if (!application.empty() && bus->m_partners.erase(application) && bus->GetSink())
            bus->GetSink()->OnPartnerLeft(application);
    }
}
