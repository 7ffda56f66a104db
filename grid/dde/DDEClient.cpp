// The client side of the link service: conversations with other programs'
// topics, the advise loops of links, and the restoring of a sheet's links.

#include <iterator>
#include <map>
#include <tuple>

#include "grid/dde/DDEServer.h"
#include "platform/dbus/DdeItems.h"
#include "grid/dde/LinkClipboard.h"

CDDEServer::CClient::~CClient()
{
    // Out of the server's clients first: nothing may reach this client any
    // more.
    if (m_server)
        m_server->RemoveClient(m_name);
    StopAllAdvise();
}

void CDDEServer::CClient::StopAllAdvise()
{
    // The partners stop sending what nobody takes any more. The client is
    // going (with the window that holds it): the stops go out without
    // waiting for answers, since a wait runs a loop that would reach the
    // window half taken down.
    Conversations conversations = std::move(m_conversations);
    m_conversations.clear();
    for (CConversationEntry& entry : conversations)
        for (const std::wstring& item : std::set<std::wstring>(entry.items.begin(), entry.items.end()))
            entry.conversation->SendStopAdvise(item);
}

bool CDDEServer::CClient::CanPasteLink() const { return HasLinkClipboardData(); }

bool CDDEServer::CClient::Register(CDDEServer& server, const std::wstring& name)
{
    // Registered again under its own name the client stays as it is; under
    // a new name it leaves the old one.
    if (m_server == &server && m_name == name)
        return true;
    if (name.empty() || !server.AddClient(name, *this))
        return false;
    if (m_server)
        m_server->RemoveClient(m_name);
    m_server = &server;
    m_name = name;
    std::vector<std::wstring> formulas;
    GetLinks(formulas);
    RestoreLinks(formulas);
    return true;
}

CDDEServer::CClient::Conversations::iterator CDDEServer::CClient::FindConversation(const std::wstring& application,
                                                                                   const std::wstring& topic)
{
    for (auto entry = m_conversations.begin(); entry != m_conversations.end(); ++entry)
        if (entry->conversation->IsWith(application, topic))
            return entry;
    return m_conversations.end();
}

bool CDDEServer::CClient::AddLink(const std::wstring& formula)
{
    std::wstring application, topic, item;
    if (!m_server || !ParseLinkFormula(formula, application, topic, item))
        return false;
    if (FindConversation(application, topic) == m_conversations.end())
    {
        // The partner is not started here: a pasted link names a program
        // that runs.
        auto conversation = std::make_unique<CConversation>(m_server->GetBus());
        if (!conversation->Connect(application, topic))
            return false;
        if (FindConversation(application, topic) == m_conversations.end())
            m_conversations.push_back({std::move(conversation), {}});
    }
    bool result = false;
    {
        // Calls wait in a loop that may change the conversations: look the
        // conversation up again after each.
        auto entry = FindConversation(application, topic);
        const bool started = entry->items.contains(item);
        std::wstring text;
        if (entry->conversation->Request(item, text))
        {
            entry = FindConversation(application, topic);
            const bool advising =
                entry != m_conversations.end() && (started || entry->conversation->StartAdvise(item));
            entry = FindConversation(application, topic);
            if (advising && entry != m_conversations.end())
            {
                entry->items.insert(item);
                result = OnLinkStarted(formula, text);
            }
        }
    }
    if (!result)
    {
        auto entry = FindConversation(application, topic);
        if (entry != m_conversations.end())
        {
            entry->conversation->StopAdvise(item);
            entry = FindConversation(application, topic);
            if (entry != m_conversations.end())
            {
                entry->items.erase(item);
                if (entry->items.empty())
                    m_conversations.erase(entry);
            }
        }
    }
    return result;
}

bool CDDEServer::CClient::RemoveLink(const std::wstring& formula)
{
    std::wstring application, topic, item;
    if (!ParseLinkFormula(formula, application, topic, item))
        return false;
    auto entry = m_conversations.begin();
    for (; entry != m_conversations.end(); ++entry)
        if (entry->conversation->IsWith(application, topic) && entry->items.contains(item))
            break;
    if (entry == m_conversations.end())
        return false;
    entry->items.erase(entry->items.find(item));
    const bool last = !entry->items.contains(item);
    const bool empty = entry->items.empty();
    std::unique_ptr<CConversation> conversation;
    if (empty)
    {
        conversation = std::move(entry->conversation);
        m_conversations.erase(entry);
    }
    if (last)
    {
        if (conversation)
            conversation->StopAdvise(item);
        else if (auto again = FindConversation(application, topic); again != m_conversations.end())
            again->conversation->StopAdvise(item);
    }
    return true;
}

bool CDDEServer::CClient::ConfirmStart(const std::wstring& command, std::map<std::wstring, bool>& confirmed)
{
    // Each command is asked for, and run, at most once in a restore.
    if (confirmed.count(command))
        return false;
    const bool yes = m_server->MayStartPartner(command);
    confirmed.emplace(command, yes);
    return yes;
}

bool CDDEServer::CClient::ConnectSystemTopic(const std::wstring& application, const std::wstring& topic,
                                             CConversation& system, std::map<std::wstring, bool>& confirmed)
{
    if (system.Connect(application, L"System"))
        return true;
    std::wstring file;
    if (!WorkbookFileFromTopic(topic, file))
        return false;
    // The file is started only when the user agreed to this very command;
    // it is handed over as one argument, never through a shell.
    if (ConfirmStart(L"xdg-open \"" + file + L"\"", confirmed) && m_server->StartPartnerFile(file))
        system.Connect(application, L"System");
    return system.IsConnected();
}

bool CDDEServer::CClient::ConnectLinkTopic(const std::wstring& application, const std::wstring& topic,
                                           CConversation& system, CConversation& conversation,
                                           std::map<std::wstring, bool>& confirmed)
{
    if (conversation.Connect(application, topic))
        return true;
    std::wstring file;
    if (!WorkbookFileFromTopic(topic, file))
        return false;
    const std::wstring command = L"[open(\"" + file + L"\")]";
    if (ConfirmStart(command, confirmed) && system.Execute(command))
        conversation.Connect(application, topic);
    return conversation.IsConnected();
}

void CDDEServer::CClient::RestoreLinks(const std::vector<std::wstring>& formulas)
{
    using Group = std::pair<std::wstring, std::wstring>;
    std::map<Group, std::multiset<std::wstring>> groups;
    for (const std::wstring& formula : formulas)
    {
        std::wstring application, topic, item;
        if (ParseLinkFormula(formula, application, topic, item))
            groups[{application, topic}].insert(item);
    }
    // Starts the user agreed to (or declined) in this restore.
    std::map<std::wstring, bool> confirmed;
    std::unique_ptr<CConversation> system;
    std::wstring systemApplication;
    for (const auto& [group, items] : groups)
    {
        const auto& [application, topic] = group;
        if (!system || systemApplication != application)
        {
            system = std::make_unique<CConversation>(m_server->GetBus());
            systemApplication = application;
        }
        if (!system->IsConnected() && !ConnectSystemTopic(application, topic, *system, confirmed))
            continue;
        if (FindConversation(application, topic) == m_conversations.end())
        {
            auto conversation = std::make_unique<CConversation>(m_server->GetBus());
            if (!ConnectLinkTopic(application, topic, *system, *conversation, confirmed))
                continue;
            if (FindConversation(application, topic) == m_conversations.end())
                m_conversations.push_back({std::move(conversation), {}});
        }
        // An item listed for several links is asked for and advised once;
        // each of its links holds one occurrence of the loop.
        for (auto next = items.begin(); next != items.end();)
        {
            const auto first = next;
            next = items.upper_bound(*first);
            const std::wstring& item = *first;
            const auto links = std::distance(first, next);
            std::wstring formula;
            MakeLinkFormula(application, topic, item, formula);
            auto entry = FindConversation(application, topic);
            if (entry == m_conversations.end())
                break;
            const bool started = entry->items.contains(item);
            std::wstring text;
            if (!entry->conversation->Request(item, text))
                continue;
            entry = FindConversation(application, topic);
            if (entry == m_conversations.end() || !(started || entry->conversation->StartAdvise(item)))
                continue;
            if (OnLinkStarted(formula, text))
            {
                if (entry = FindConversation(application, topic); entry != m_conversations.end())
                    for (auto link = links; link > 0; --link)
                        entry->items.insert(item);
            }
            else if (!started)
            {
                if (entry = FindConversation(application, topic); entry != m_conversations.end())
                    entry->conversation->StopAdvise(item);
            }
        }
        auto entry = FindConversation(application, topic);
        if (entry != m_conversations.end() && entry->items.empty())
            m_conversations.erase(entry);
    }
}

bool CDDEServer::CClient::DeliverAdviseData(const std::wstring& application, const std::wstring& topic,
                                            const std::wstring& item, const std::wstring& text)
{
    auto entry = FindConversation(application, topic);
    if (entry == m_conversations.end() || !entry->items.contains(item))
        return false;
    std::wstring formula;
    return MakeLinkFormula(application, topic, item, formula) && OnLinkData(formula, text);
}

bool CDDEServer::CClient::HasConversationWith(const std::wstring& application) const
{
    for (const CConversationEntry& entry : m_conversations)
    {
        std::wstring partner, topic;
        if (entry.conversation->GetPartnerNames(partner, topic) && partner == application)
            return true;
    }
    return false;
}

bool CDDEServer::CClient::RemoveConversationsWith(const std::wstring& application)
{
    const size_t before = m_conversations.size();
    std::erase_if(m_conversations, [&application](const CConversationEntry& entry) {
        std::wstring partner, topic;
        return entry.conversation->GetPartnerNames(partner, topic) && partner == application;
    });
    return m_conversations.size() != before;
}

bool CDDEServer::CClient::IsSelfLink(const std::string& linkBytes) const
{
    std::wstring application, topic, item;
    return m_server && ReadLinkBytes(linkBytes, application, topic, item) &&
           application == m_server->GetServiceName() && topic == m_name;
}
