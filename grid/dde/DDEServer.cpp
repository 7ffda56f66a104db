#include "grid/dde/DDEServer.h"

#include <algorithm>

#include "ZentryVersionTable.h"
#include "platform/dbus/DdeItems.h"
#include "platform/text/Text.h"
#include "platform/threads/WindowThreadLoop.h"

namespace
{
constexpr const wchar_t* kSystemTopicName = L"System";
constexpr std::wstring_view kOpenVerb = L"[open(";
}

CDDEServer::CDDEServer() = default;

CDDEServer::~CDDEServer()
{
    *m_alive = false;
    Stop();
    m_clients.clear();
    m_topics.clear();
}

CDDEServer& CDDEServer::Instance()
{
    static CDDEServer server;
    return server;
}

bool CDDEServer::Start()
{
    if (m_running)
        return true;
    if (!m_bus)
        return false;
    m_serviceName =
        m_serviceNameOverride.empty() ? std::wstring(zentry_generated::kModuleVersions[0].internalName) : m_serviceNameOverride;
    if (!m_bus->Serve(m_serviceName, *this))
        return false;
    m_bus->SetPartnerSink(this);
    m_running = true;
    m_systemTopic = std::make_shared<CSystemTopic>();
    if (!CTopic::Register(*this, m_systemTopic, kSystemTopicName))
    {
        Stop();
        return false;
    }
    return true;
}

void CDDEServer::Stop()
{
    if (!m_running)
        return;
    m_systemTopic.reset();
    m_bus->StopServing();
    m_bus->SetPartnerSink(nullptr);
    m_callerUsers.clear();
    m_running = false;
}

bool CDDEServer::AddTopic(const std::wstring& name, const std::shared_ptr<CTopic>& topic)
{
    auto found = m_topics.find(name);
    if (found != m_topics.end() && !found->second.expired())
        return false;
    m_topics[name] = topic;
    return true;
}

// Entries go whether or not the service runs: a client or topic that is gone
// must never be reached after a restart.
bool CDDEServer::RemoveTopic(const std::wstring& name) { return m_topics.erase(name) != 0; }

std::shared_ptr<CDDEServer::CTopic> CDDEServer::FindTopic(const std::wstring& name) const
{
    const auto found = m_topics.find(name);
    return found == m_topics.end() ? nullptr : found->second.lock();
}

bool CDDEServer::AddClient(const std::wstring& name, CClient& client)
{
    return m_running && m_clients.emplace(name, &client).second;
}

bool CDDEServer::RemoveClient(const std::wstring& name) { return m_clients.erase(name) != 0; }

std::vector<std::wstring> CDDEServer::GetTopicNames() const
{
    std::vector<std::wstring> names;
    for (const auto& [name, topic] : m_topics)
        if (!topic.expired())
            names.push_back(name);
    return names;
}

bool CDDEServer::IsSameUser(const CallerId& caller)
{
    const auto known = m_callerUsers.find(caller);
    if (known != m_callerUsers.end())
        return known->second;
    uint32_t uid = 0;
    const bool same = m_bus && m_bus->GetCallerUid(caller, uid) && uid == m_bus->GetOwnUid();
    m_callerUsers.emplace(caller, same);
    return same;
}

CDDEServer::CResult CDDEServer::DdeCallback(const CTransaction& transaction)
{
    CResult result;
    if (!m_running)
        return result;
    switch (transaction.type)
    {
    case CTransaction::Topics:
        if (!IsSameUser(transaction.caller))
            break;
        result.list = GetTopicNames();
        result.ok = true;
        break;
    case CTransaction::Request:
    case CTransaction::AdviseStart:
    case CTransaction::AdviseStop:
    {
        if (!IsSameUser(transaction.caller) || transaction.item.empty())
            break;
        std::shared_ptr<CTopic> topic = FindTopic(transaction.topic);
        if (!topic)
            break;
        // A caller's first call naming a topic begins its conversation.
        topic->AddConversation(transaction.caller);
        if (transaction.type == CTransaction::Request)
            result.ok = topic->GetItemText(transaction.item, result.text) && !result.text.empty();
        else if (transaction.type == CTransaction::AdviseStart)
            result.ok = topic->IsValidItem(transaction.item) && topic->BeginAdvise(transaction.caller, transaction.item);
        else
            result.ok = topic->EndAdvise(transaction.caller, transaction.item);
        break;
    }
    case CTransaction::Execute:
        if (!IsSameUser(transaction.caller))
            break;
        // Answered at once; the command runs from the loop, after the
        // caller has its answer.
        result.ok = true;
        if (m_loop)
        {
            std::weak_ptr<bool> alive = m_alive;
            const std::wstring command = transaction.data;
            m_loop->Post([this, alive, command] {
                if (auto live = alive.lock(); live && *live)
                    RunCommand(command);
            });
        }
        break;
    case CTransaction::Disconnect:
    {
        m_callerUsers.erase(transaction.caller);
        for (const auto& [name, weak] : std::map<std::wstring, std::weak_ptr<CTopic>>(m_topics))
            if (std::shared_ptr<CTopic> topic = weak.lock())
                topic->RemoveConversation(transaction.caller);
        result.ok = true;
        break;
    }
    case CTransaction::AdviseData:
        // This program is one caller to the partner: every client that links
        // the item takes the update.
        for (const auto& [name, client] : std::map<std::wstring, CClient*>(m_clients))
            if (m_clients.count(name) && client->DeliverAdviseData(transaction.application, transaction.topic,
                                                                   transaction.item, transaction.data))
                result.ok = true;
        break;
    case CTransaction::PartnerLeft:
        for (const auto& [name, client] : std::map<std::wstring, CClient*>(m_clients))
            if (m_clients.count(name))
                result.ok = client->RemoveConversationsWith(transaction.application) || result.ok;
        break;
    }
    return result;
}

void CDDEServer::RunCommand(const std::wstring& command)
{
    // Only the open verb is run, and only while the main window takes input.
    if (command.size() > kLongestCommand || !m_commandHandler || (m_mayRunCommands && !m_mayRunCommands()))
        return;
    if (command.size() < kOpenVerb.size() ||
        !platform::EqualIgnoringCase(std::wstring_view(command).substr(0, kOpenVerb.size()), kOpenVerb))
        return;
    m_commandHandler(command);
}

bool CDDEServer::MayStartPartner(const std::wstring& command)
{
    if (m_startsAllowed && !m_startsAllowed())
        return false;
    return m_confirmStart && m_confirmStart(command);
}

bool CDDEServer::OnTopics(const CallerId& caller, std::vector<std::wstring>& topics)
{
    CResult result = DdeCallback({CTransaction::Topics, caller});
    topics = std::move(result.list);
    return result.ok;
}

bool CDDEServer::OnRequest(const CallerId& caller, const std::wstring& topic, const std::wstring& item,
                           std::wstring& text)
{
    CResult result = DdeCallback({CTransaction::Request, caller, {}, topic, item});
    text = std::move(result.text);
    return result.ok;
}

bool CDDEServer::OnStartAdvise(const CallerId& caller, const std::wstring& topic, const std::wstring& item)
{
    return DdeCallback({CTransaction::AdviseStart, caller, {}, topic, item}).ok;
}

bool CDDEServer::OnStopAdvise(const CallerId& caller, const std::wstring& topic, const std::wstring& item)
{
    return DdeCallback({CTransaction::AdviseStop, caller, {}, topic, item}).ok;
}

bool CDDEServer::OnExecute(const CallerId& caller, const std::wstring& command)
{
    return DdeCallback({CTransaction::Execute, caller, {}, {}, {}, command}).ok;
}

void CDDEServer::OnCallerLeft(const CallerId& caller) { DdeCallback({CTransaction::Disconnect, caller}); }

void CDDEServer::OnAdviseData(const std::wstring& application, const std::wstring& topic, const std::wstring& item,
                              const std::wstring& text)
{
    DdeCallback({CTransaction::AdviseData, {}, application, topic, item, text});
}

void CDDEServer::OnPartnerLeft(const std::wstring& application)
{
    DdeCallback({CTransaction::PartnerLeft, {}, application});
}

// Topics.

CDDEServer::CTopic::~CTopic() { Unregister(); }

void CDDEServer::CTopic::Unregister()
{
    m_conversations.clear();
    if (m_server)
    {
        auto found = m_server->m_topics.find(m_name);
        if (found != m_server->m_topics.end() && (found->second.expired() || found->second.lock().get() == this))
            m_server->m_topics.erase(found);
    }
    m_server = nullptr;
    m_name.clear();
}

bool CDDEServer::CTopic::Register(CDDEServer& server, const std::shared_ptr<CTopic>& topic, const std::wstring& name)
{
    if (!server.IsRunning() || !topic || name.empty())
        return false;
    if (topic->m_server == &server && topic->m_name == name)
        return true;
    if (!server.AddTopic(name, topic))
        return false;
    topic->Unregister();
    topic->m_server = &server;
    topic->m_name = name;
    return true;
}

bool CDDEServer::CTopic::PostAdvise(const std::wstring& item)
{
    if (!m_server || !m_server->GetBus())
        return false;
    std::wstring text;
    bool rendered = false;
    bool sent = true;
    for (const auto& [caller, items] : m_conversations)
    {
        if (!items.count(item))
            continue;
        if (!rendered)
        {
            if (!GetItemText(item, text) || text.empty())
                return false;
            rendered = true;
        }
        sent = m_server->GetBus()->SendAdviseData(caller, m_name, item, text) && sent;
    }
    return sent;
}

bool CDDEServer::CTopic::CopyLinkData(const std::wstring& item, std::string& bytes) const
{
    if (!m_server || item.empty())
        return false;
    bytes = WriteLinkBytes(m_server->GetServiceName(), m_name, item);
    return true;
}

bool CDDEServer::CTopic::AddConversation(const CallerId& caller)
{
    return m_conversations.emplace(caller, std::multiset<std::wstring>()).second;
}

bool CDDEServer::CTopic::RemoveConversation(const CallerId& caller)
{
    const auto found = m_conversations.find(caller);
    if (found == m_conversations.end())
        return false;
    // The caller's advise loops end with it.
    std::set<std::wstring> items(found->second.begin(), found->second.end());
    m_conversations.erase(found);
    for (const std::wstring& item : items)
        StopAdvise(item);
    return true;
}

bool CDDEServer::CTopic::BeginAdvise(const CallerId& caller, const std::wstring& item)
{
    const auto found = m_conversations.find(caller);
    if (found == m_conversations.end())
        return false;
    // The topic hears of a caller's first loop on an item only; later ones
    // are counted here and need their own stops.
    if (found->second.count(item))
    {
        found->second.insert(item);
        return true;
    }
    if (!StartAdvise(item))
        return false;
    found->second.insert(item);
    return true;
}

bool CDDEServer::CTopic::EndAdvise(const CallerId& caller, const std::wstring& item)
{
    const auto found = m_conversations.find(caller);
    if (found == m_conversations.end())
        return false;
    const auto occurrence = found->second.find(item);
    if (occurrence == found->second.end())
        return false;
    found->second.erase(occurrence);
    if (found->second.count(item))
        return true;
    return StopAdvise(item);
}

bool CDDEServer::CSystemTopic::IsValidItem(const std::wstring& item)
{
    return item == L"Topics" || item == L"SysItems" || item == L"Formats" || item == L"TopicItemList";
}

bool CDDEServer::CSystemTopic::GetItemText(const std::wstring& item, std::wstring& text)
{
    if (item == L"Topics")
    {
        if (!GetServer())
            return false;
        for (const std::wstring& name : GetServer()->GetTopicNames())
            text += (text.empty() ? L"" : L"\t") + name;
    }
    else if (item == L"SysItems" || item == L"TopicItemList")
        text = L"Topics\tSysItems\tFormats";
    else if (item == L"Formats")
        text = L"TEXT\tUNICODETEXT";
    else
        return false;
    return !text.empty();
}

// Conversations with other programs.

bool CDDEServer::CConversation::Connect(const std::wstring& application, const std::wstring& topic)
{
    if (m_connected || !m_bus)
        return false;
    std::vector<std::wstring> topics;
    if (!m_bus->CallTopics(application, topics) || std::find(topics.begin(), topics.end(), topic) == topics.end())
        return false;
    m_application = application;
    m_topic = topic;
    m_connected = true;
    return true;
}

bool CDDEServer::CConversation::GetPartnerNames(std::wstring& application, std::wstring& topic) const
{
    if (!m_connected)
        return false;
    application = m_application;
    topic = m_topic;
    return !application.empty() && !topic.empty();
}

bool CDDEServer::CConversation::Request(const std::wstring& item, std::wstring& text)
{
    return m_connected && m_bus->CallRequest(m_application, m_topic, item, text) && !text.empty();
}

bool CDDEServer::CConversation::StartAdvise(const std::wstring& item)
{
    return m_connected && m_bus->CallStartAdvise(m_application, m_topic, item);
}

bool CDDEServer::CConversation::StopAdvise(const std::wstring& item)
{
    return m_connected && m_bus->CallStopAdvise(m_application, m_topic, item);
}

bool CDDEServer::CConversation::Execute(const std::wstring& command)
{
    return m_connected && m_bus->CallExecute(m_application, command);
}
