#include "grid/dde/DDEServer.h"

#include <algorithm>
#include <cstdio>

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
    // Without the name, link partners calling this program reach whichever
    // program holds it: the user should know.
    if (!m_bus->HoldsServiceName())
        std::fputs(platform::ToUtf8(L"Warning: another program holds the live-link name " +
                                    platform::FromUtf8(platform::kLinkServicePrefix) + m_serviceName +
                                    L"; other programs asking for " + m_serviceName +
                                    L" reach that program, not this one.\n")
                       .c_str(),
                   stderr);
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

bool CDDEServer::CheckItem(const CTopic& topic, const std::wstring& item, std::wstring& normal, uint64_t& cells,
                           std::wstring& refusal) const
{
    if (item.size() > kLongestItem)
    {
        refusal = L"An item is at most " + std::to_wstring(kLongestItem) + L" characters long.";
        return false;
    }
    if (!topic.NormaliseItem(item, normal, cells))
        return false;
    if (cells > kLargestRange)
    {
        refusal = L"A range holds at most " + std::to_wstring(kLargestRange) + L" cells.";
        return false;
    }
    return true;
}

bool CDDEServer::MayAdviseMore(const CallerId& caller, uint64_t cells, std::wstring& refusal) const
{
    // What the caller follows, and what all callers follow, over all topics.
    size_t items = 0, allItems = 0;
    uint64_t advised = 0, allCells = 0;
    for (const auto& [name, weak] : m_topics)
        if (std::shared_ptr<CTopic> topic = weak.lock())
        {
            size_t topicItems = 0;
            uint64_t topicCells = 0;
            topic->GetAdviseLoad(caller, topicItems, topicCells);
            items += topicItems;
            advised += topicCells;
            topic->GetTotalAdviseLoad(topicItems, topicCells);
            allItems += topicItems;
            allCells += topicCells;
        }
    if (items >= kMostAdvisedItems)
    {
        refusal = L"A caller follows at most " + std::to_wstring(kMostAdvisedItems) + L" items at a time.";
        return false;
    }
    if (advised + cells > kMostAdvisedCells)
    {
        refusal = L"A caller follows at most " + std::to_wstring(kMostAdvisedCells) + L" cells at a time.";
        return false;
    }
    if (allItems >= kMostServiceAdvisedItems)
    {
        refusal = L"The program follows at most " + std::to_wstring(kMostServiceAdvisedItems) +
                  L" items at a time for all its callers.";
        return false;
    }
    if (allCells + cells > kMostServiceAdvisedCells)
    {
        refusal = L"The program follows at most " + std::to_wstring(kMostServiceAdvisedCells) +
                  L" cells at a time for all its callers.";
        return false;
    }
    return true;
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
        std::wstring normal;
        uint64_t cells = 0;
        if (!CheckItem(*topic, transaction.item, normal, cells, result.refusal))
            break;
        // A caller's first call naming a topic begins its conversation.
        topic->AddConversation(transaction.caller);
        if (transaction.type == CTransaction::Request)
            result.ok = topic->GetItemText(transaction.item, result.text) && !result.text.empty();
        else if (transaction.type == CTransaction::AdviseStart)
            result.ok = (topic->IsAdvising(transaction.caller, normal) ||
                         MayAdviseMore(transaction.caller, cells, result.refusal)) &&
                        topic->IsValidItem(transaction.item) && topic->BeginAdvise(transaction.caller, transaction.item);
        else
            result.ok = topic->EndAdvise(transaction.caller, transaction.item);
        break;
    }
    case CTransaction::Execute:
        if (!IsSameUser(transaction.caller) || !MayRunCommand(transaction.data, result.refusal))
            break;
        // Answered at once; the command runs from the loop, after the
        // caller has its answer.
        result.ok = true;
        if (m_loop)
        {
            std::weak_ptr<bool> alive = m_alive;
            m_loop->Post([this, alive, command = transaction.data] {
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

bool CDDEServer::MayRunCommand(const std::wstring& command, std::wstring& refusal) const
{
    if (command.size() > kLongestCommand)
    {
        refusal = L"A command is at most " + std::to_wstring(kLongestCommand) + L" characters long.";
        return false;
    }
    // Of the commands a caller may send only the open verb is run.
    if (!m_commandHandler || command.size() < kOpenVerb.size() ||
        !platform::EqualIgnoringCase(std::wstring_view(command).substr(0, kOpenVerb.size()), kOpenVerb))
    {
        refusal = L"Only a workbook's open command is run.";
        return false;
    }
    if (m_mayRunCommands && !m_mayRunCommands())
    {
        refusal = L"The program is busy: a dialog is open.";
        return false;
    }
    return true;
}

void CDDEServer::RunCommand(const std::wstring& command)
{
    // The program may have become busy since the command came.
    std::wstring refusal;
    if (MayRunCommand(command, refusal))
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
    m_refusal = std::move(result.refusal);
    return result.ok;
}

bool CDDEServer::OnRequest(const CallerId& caller, const std::wstring& topic, const std::wstring& item,
                           std::wstring& text)
{
    CResult result = DdeCallback({CTransaction::Request, caller, {}, topic, item});
    text = std::move(result.text);
    m_refusal = std::move(result.refusal);
    return result.ok;
}

bool CDDEServer::OnStartAdvise(const CallerId& caller, const std::wstring& topic, const std::wstring& item)
{
    CResult result = DdeCallback({CTransaction::AdviseStart, caller, {}, topic, item});
    m_refusal = std::move(result.refusal);
    return result.ok;
}

bool CDDEServer::OnStopAdvise(const CallerId& caller, const std::wstring& topic, const std::wstring& item)
{
    CResult result = DdeCallback({CTransaction::AdviseStop, caller, {}, topic, item});
    m_refusal = std::move(result.refusal);
    return result.ok;
}

bool CDDEServer::OnExecute(const CallerId& caller, const std::wstring& command)
{
    // An over-long command is refused before it is copied anywhere.
    if (command.size() > kLongestCommand)
    {
        MayRunCommand(command, m_refusal);
        return false;
    }
    CResult result = DdeCallback({CTransaction::Execute, caller, {}, {}, {}, command});
    m_refusal = std::move(result.refusal);
    return result.ok;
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
    m_advisers.clear();
    m_totalItems = 0;
    m_totalCells = 0;
    if (m_server)
    {
        auto found = m_server->m_topics.find(m_name);
        if (found != m_server->m_topics.end() && (found->second.expired() || found->second.lock().get() == this))
            m_server->m_topics.erase(found);
    }
    m_server = nullptr;
    m_name.clear();
}

std::shared_ptr<CDDEServer::CTopic> CDDEServer::CTopic::Register(CDDEServer& server,
                                                                 const std::shared_ptr<CTopic>& topic,
                                                                 const std::wstring& name)
{
    if (!server.IsRunning() || !topic || name.empty())
        return nullptr;
    if (topic->m_server == &server && topic->m_name == name)
        return topic;
    if (std::shared_ptr<CTopic> holder = server.FindTopic(name))
        return holder;
    server.AddTopic(name, topic);
    topic->Unregister();
    topic->m_server = &server;
    topic->m_name = name;
    return topic;
}

bool CDDEServer::CTopic::NormaliseItem(const std::wstring& item, std::wstring& normal, uint64_t& cells) const
{
    normal = item;
    cells = 1;
    return true;
}

bool CDDEServer::CTopic::PostAdvise(const std::wstring& item)
{
    if (!m_server || !m_server->GetBus())
        return false;
    const auto advisers = m_advisers.find(item);
    if (advisers == m_advisers.end())
        return true;
    std::wstring text;
    if (!GetItemText(item, text) || text.empty())
        return false;
    // By copies: sending may let callers come and go.
    const std::vector<CallerId> callers(advisers->second.begin(), advisers->second.end());
    bool sent = true;
    for (const CallerId& caller : callers)
    {
        const auto conversation = m_conversations.find(caller);
        if (conversation == m_conversations.end())
            continue;
        const auto advised = conversation->second.items.find(item);
        if (advised == conversation->second.items.end())
            continue;
        const std::wstring spelling = advised->second.item;
        sent = m_server->GetBus()->SendAdviseData(caller, m_name, spelling, text) && sent;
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
    return m_conversations.emplace(caller, CCallerLoops()).second;
}

bool CDDEServer::CTopic::RemoveConversation(const CallerId& caller)
{
    const auto found = m_conversations.find(caller);
    if (found == m_conversations.end())
        return false;
    // The caller's advise loops end with it.
    const CCallerLoops loops = std::move(found->second);
    m_conversations.erase(found);
    for (const auto& [item, advised] : loops.items)
    {
        RemoveAdviser(caller, item, advised.cells);
        StopAdvise(item);
    }
    return true;
}

void CDDEServer::CTopic::AddAdviser(const CallerId& caller, const std::wstring& normal, uint64_t cells)
{
    m_advisers[normal].insert(caller);
    ++m_totalItems;
    m_totalCells += cells;
}

void CDDEServer::CTopic::RemoveAdviser(const CallerId& caller, const std::wstring& normal, uint64_t cells)
{
    if (const auto advisers = m_advisers.find(normal); advisers != m_advisers.end())
    {
        advisers->second.erase(caller);
        if (advisers->second.empty())
            m_advisers.erase(advisers);
    }
    --m_totalItems;
    m_totalCells -= cells;
}

bool CDDEServer::CTopic::BeginAdvise(const CallerId& caller, const std::wstring& item)
{
    const auto found = m_conversations.find(caller);
    std::wstring normal;
    uint64_t cells = 0;
    if (found == m_conversations.end() || !NormaliseItem(item, normal, cells))
        return false;
    // The topic hears of a caller's first loop on an item only; later ones,
    // under any spelling of the item, are counted here and need their own
    // stops.
    CCallerLoops& loops = found->second;
    if (const auto advised = loops.items.find(normal); advised != loops.items.end())
    {
        ++advised->second.loops;
        return true;
    }
    if (!StartAdvise(normal))
        return false;
    loops.items.emplace(normal, CAdviseLoops{item, cells, 1});
    loops.cells += cells;
    AddAdviser(caller, normal, cells);
    return true;
}

bool CDDEServer::CTopic::EndAdvise(const CallerId& caller, const std::wstring& item)
{
    const auto found = m_conversations.find(caller);
    std::wstring normal;
    uint64_t cells = 0;
    if (found == m_conversations.end() || !NormaliseItem(item, normal, cells))
        return false;
    CCallerLoops& loops = found->second;
    const auto advised = loops.items.find(normal);
    if (advised == loops.items.end())
        return false;
    if (--advised->second.loops != 0)
        return true;
    loops.cells -= advised->second.cells;
    RemoveAdviser(caller, normal, advised->second.cells);
    loops.items.erase(advised);
    return StopAdvise(normal);
}

bool CDDEServer::CTopic::IsAdvising(const CallerId& caller, const std::wstring& normal) const
{
    const auto found = m_conversations.find(caller);
    return found != m_conversations.end() && found->second.items.count(normal) != 0;
}

void CDDEServer::CTopic::GetAdviseLoad(const CallerId& caller, size_t& items, uint64_t& cells) const
{
    const auto found = m_conversations.find(caller);
    items = found == m_conversations.end() ? 0 : found->second.items.size();
    cells = found == m_conversations.end() ? 0 : found->second.cells;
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

bool CDDEServer::CConversation::SendStopAdvise(const std::wstring& item)
{
    return m_connected && m_bus->SendStopAdvise(m_application, m_topic, item);
}

bool CDDEServer::CConversation::Execute(const std::wstring& command)
{
    return m_connected && m_bus->CallExecute(m_application, command);
}
