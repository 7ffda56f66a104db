#pragma once
// The program's live-link service: one per process, over the link bus of
// platform/dbus (the session bus in the program, a fake in tests). Topics
// (the system topic "System" and one per served grid sheet) answer
// requests and advise loops of other programs of the same user; clients
// (one per grid sheet taking linked values) hold conversations with other
// programs' topics. A conversation of a caller with a topic begins with its
// first call naming the topic and ends when the caller leaves the bus.
//
// Window thread only: calls to other programs wait in a loop that lets this
// service answer meanwhile, so server and client code re-enter each other.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dbus/LinkBus.h"

namespace platform
{
class IWindowThreadLoop;
}

class CDDEServer : public platform::ILinkServiceHandler, public platform::ILinkPartnerSink
{
public:
    class CTopic;
    class CSystemTopic;
    class CClient;
    class CConversation;

    // A conversation of a caller with one of this program's topics is named
    // by the caller's unique bus name.
    using CallerId = std::string;

    // One call that reached the service, decoded.
    struct CTransaction
    {
        enum EType
        {
            Topics,
            Request,
            AdviseStart,
            AdviseStop,
            Execute,
            // A caller left the bus.
            Disconnect,
            // An advise update from a partner this program calls.
            AdviseData,
            // A partner this program calls left the bus.
            PartnerLeft,
        };
        EType type = Request;
        CallerId caller;
        std::wstring application;
        std::wstring topic;
        std::wstring item;
        std::wstring data;
    };
    struct CResult
    {
        bool ok = false;
        std::wstring text;
        std::vector<std::wstring> list;
        // Why the call was refused, for the caller; empty when no more is
        // said than the refusal.
        std::wstring refusal;
    };

    // What a caller may ask: the longest command Execute runs, the longest
    // item (the longest name the spreadsheet exchange gives a string), the
    // most cells a request or an advised item covers, and the most items
    // and cells one caller follows at a time, over all topics; and what all
    // callers together follow (each bus connection is a caller of its own).
    static constexpr size_t kLongestCommand = 259;
    static constexpr size_t kLongestItem = 255;
    static constexpr uint64_t kLargestRange = 100000;
    static constexpr size_t kMostAdvisedItems = 10000;
    static constexpr uint64_t kMostAdvisedCells = 100000;
    static constexpr size_t kMostServiceAdvisedItems = 5 * kMostAdvisedItems;
    static constexpr uint64_t kMostServiceAdvisedCells = 5 * kMostAdvisedCells;

    CDDEServer();
    CDDEServer(const CDDEServer&) = delete;
    CDDEServer& operator=(const CDDEServer&) = delete;
    ~CDDEServer() override;

    static CDDEServer& Instance();

    // What Start and the conversations use (not owned): the bus, the loop
    // that runs executed commands, and the service name (the version
    // table's "InternalName" when empty).
    void SetBus(platform::ILinkBus* bus) noexcept { m_bus = bus; }
    platform::ILinkBus* GetBus() const noexcept { return m_bus; }
    void SetLoop(platform::IWindowThreadLoop* loop) noexcept { m_loop = loop; }
    void SetServiceNameOverride(std::wstring name) { m_serviceNameOverride = std::move(name); }
    // The application's command handler, and whether the application takes
    // commands now (its main window enabled, no modal dialog open).
    void SetCommandHandler(std::function<bool(const std::wstring&)> handler, std::function<bool()> mayRun)
    {
        m_commandHandler = std::move(handler);
        m_mayRunCommands = std::move(mayRun);
    }
    // Asked before a partner's workbook file is started or a partner is
    // told to open it; false declines. Without one nothing is started.
    void SetStartConfirmer(std::function<bool(const std::wstring& command)> confirm)
    {
        m_confirmStart = std::move(confirm);
    }
    // Whether starting partners is switched on at all (the general setting).
    void SetPartnerStartsAllowed(std::function<bool()> allowed) { m_startsAllowed = std::move(allowed); }
    // Starts a file with the desktop's program; true when started.
    void SetFileStarter(std::function<bool(const std::wstring& file)> start) { m_startFile = std::move(start); }

    bool Start();
    void Stop();
    bool IsRunning() const noexcept { return m_running; }
    const std::wstring& GetServiceName() const noexcept { return m_serviceName; }

    bool AddTopic(const std::wstring& name, const std::shared_ptr<CTopic>& topic);
    bool RemoveTopic(const std::wstring& name);
    std::shared_ptr<CTopic> FindTopic(const std::wstring& name) const;
    bool AddClient(const std::wstring& name, CClient& client);
    bool RemoveClient(const std::wstring& name);
    std::vector<std::wstring> GetTopicNames() const;

    // Every call that reaches the service, and what partners send.
    CResult DdeCallback(const CTransaction& transaction);

    // platform::ILinkServiceHandler
    bool OnTopics(const CallerId& caller, std::vector<std::wstring>& topics) override;
    bool OnRequest(const CallerId& caller, const std::wstring& topic, const std::wstring& item,
                   std::wstring& text) override;
    bool OnStartAdvise(const CallerId& caller, const std::wstring& topic, const std::wstring& item) override;
    bool OnStopAdvise(const CallerId& caller, const std::wstring& topic, const std::wstring& item) override;
    bool OnExecute(const CallerId& caller, const std::wstring& command) override;
    void OnCallerLeft(const CallerId& caller) override;
    std::wstring GetRefusalReason() const override { return m_refusal; }
    // platform::ILinkPartnerSink
    void OnAdviseData(const std::wstring& application, const std::wstring& topic, const std::wstring& item,
                      const std::wstring& text) override;
    void OnPartnerLeft(const std::wstring& application) override;

    // Used by the client side when restoring links.
    bool MayStartPartner(const std::wstring& command);
    bool StartPartnerFile(const std::wstring& file) { return m_startFile && m_startFile(file); }

private:
    // Only callers running as this program's user are served.
    bool IsSameUser(const CallerId& caller);
    // Whether the command may run now; false with the reason otherwise.
    bool MayRunCommand(const std::wstring& command, std::wstring& refusal) const;
    void RunCommand(const std::wstring& command);
    // The item the topic keeps for it, within the bounds of one call; false
    // with the reason otherwise.
    bool CheckItem(const CTopic& topic, const std::wstring& item, std::wstring& normal, uint64_t& cells,
                   std::wstring& refusal) const;
    // Whether one more advised item of that many cells stays within the
    // caller's bounds and those of the whole service.
    bool MayAdviseMore(const CallerId& caller, uint64_t cells, std::wstring& refusal) const;

    platform::ILinkBus* m_bus = nullptr;
    platform::IWindowThreadLoop* m_loop = nullptr;
    bool m_running = false;
    std::wstring m_serviceNameOverride;
    std::wstring m_serviceName;
    std::shared_ptr<CSystemTopic> m_systemTopic;
    std::map<std::wstring, std::weak_ptr<CTopic>> m_topics;
    std::map<std::wstring, CClient*> m_clients;
    std::map<CallerId, bool> m_callerUsers;
    std::wstring m_refusal;
    std::function<bool(const std::wstring&)> m_commandHandler;
    std::function<bool()> m_mayRunCommands;
    std::function<bool(const std::wstring&)> m_confirmStart;
    std::function<bool()> m_startsAllowed;
    std::function<bool(const std::wstring&)> m_startFile;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class CDDEServer::CTopic
{
public:
    CTopic() = default;
    CTopic(const CTopic&) = delete;
    CTopic& operator=(const CTopic&) = delete;
    virtual ~CTopic();

    virtual bool IsValidItem(const std::wstring& item) = 0;
    // An advise loop on the item (in its normal form) begins, the first one
    // of a caller; false refuses it.
    virtual bool StartAdvise(const std::wstring& item) = 0;
    // A caller's last advise loop on the item (in its normal form) ended, or
    // the caller left.
    virtual bool StopAdvise(const std::wstring& item) = 0;
    // Never reached from outside: the service has no poke.
    virtual bool Poke(const std::wstring& item, const std::wstring& text) = 0;
    virtual bool GetItemText(const std::wstring& item, std::wstring& text) = 0;
    // The form under which the topic keeps an item, so that spellings of one
    // item are one, and the cells it covers; false for an item the topic
    // cannot serve. By default every item is its own form and one cell.
    virtual bool NormaliseItem(const std::wstring& item, std::wstring& normal, uint64_t& cells) const;

    // Registers the topic under a name and answers the topic registered
    // under it: the given one, or the live topic that already holds the
    // name, with which the caller goes on (the given one stays
    // unregistered). Null when the service does not run.
    static std::shared_ptr<CTopic> Register(CDDEServer& server, const std::shared_ptr<CTopic>& topic,
                                            const std::wstring& name);
    // Removes the registration (also done by the destructor).
    void Unregister();

    // Sends the item's (in its normal form) current text to every caller
    // advising it, each under the spelling it advised.
    bool PostAdvise(const std::wstring& item);
    // The "Link" clipboard bytes naming the service, this topic and the item.
    bool CopyLinkData(const std::wstring& item, std::string& bytes) const;

    bool AddConversation(const CallerId& caller);
    bool RemoveConversation(const CallerId& caller);
    bool HasConversation(const CallerId& caller) const { return m_conversations.count(caller) != 0; }
    bool BeginAdvise(const CallerId& caller, const std::wstring& item);
    bool EndAdvise(const CallerId& caller, const std::wstring& item);
    // Whether the caller advises the item (in its normal form).
    bool IsAdvising(const CallerId& caller, const std::wstring& normal) const;
    // The distinct items a caller advises here, and their cells together.
    void GetAdviseLoad(const CallerId& caller, size_t& items, uint64_t& cells) const;
    // The same summed over every caller.
    void GetTotalAdviseLoad(size_t& items, uint64_t& cells) const noexcept
    {
        items = m_totalItems;
        cells = m_totalCells;
    }

    CDDEServer* GetServer() const noexcept { return m_server; }
    const std::wstring& GetName() const noexcept { return m_name; }
    bool IsRegistered() const noexcept { return m_server != nullptr; }

private:
    // A caller's advise loops on one item: the spelling its first loop
    // used, which its updates carry, the item's cells and the loops.
    struct CAdviseLoops
    {
        std::wstring item;
        uint64_t cells = 0;
        uint32_t loops = 0;
    };
    // A caller's loops by item in its normal form, and their cells.
    struct CCallerLoops
    {
        std::map<std::wstring, CAdviseLoops> items;
        uint64_t cells = 0;
    };

    // A caller's first loop on an item began, or its last one ended.
    void AddAdviser(const CallerId& caller, const std::wstring& normal, uint64_t cells);
    void RemoveAdviser(const CallerId& caller, const std::wstring& normal, uint64_t cells);

    CDDEServer* m_server = nullptr;
    std::wstring m_name;
    std::map<CallerId, CCallerLoops> m_conversations;
    // The callers advising each item (in its normal form), so that a change
    // finds them without looking at every conversation; and what all
    // callers advise together.
    std::map<std::wstring, std::set<CallerId>> m_advisers;
    size_t m_totalItems = 0;
    uint64_t m_totalCells = 0;
};

class CDDEServer::CSystemTopic : public CDDEServer::CTopic
{
public:
    bool IsValidItem(const std::wstring& item) override;
    bool StartAdvise(const std::wstring&) override { return false; }
    bool StopAdvise(const std::wstring&) override { return false; }
    bool Poke(const std::wstring&, const std::wstring&) override { return false; }
    bool GetItemText(const std::wstring& item, std::wstring& text) override;
};

// A conversation this program holds with another program's topic.
class CDDEServer::CConversation
{
public:
    CConversation(platform::ILinkBus* bus) : m_bus(bus) {}

    // The partner answers and serves the topic; false when already
    // connected.
    bool Connect(const std::wstring& application, const std::wstring& topic);
    bool IsConnected() const noexcept { return m_connected; }
    void Disconnect() noexcept { m_connected = false; }
    bool GetPartnerNames(std::wstring& application, std::wstring& topic) const;
    bool IsWith(const std::wstring& application, const std::wstring& topic) const
    {
        return m_connected && m_application == application && m_topic == topic;
    }
    bool Request(const std::wstring& item, std::wstring& text);
    bool StartAdvise(const std::wstring& item);
    bool StopAdvise(const std::wstring& item);
    // Tells the partner to stop without waiting for its answer.
    bool SendStopAdvise(const std::wstring& item);
    bool Execute(const std::wstring& command);

private:
    platform::ILinkBus* m_bus;
    std::wstring m_application;
    std::wstring m_topic;
    bool m_connected = false;
};

class CDDEServer::CClient
{
public:
    CClient() = default;
    CClient(const CClient&) = delete;
    CClient& operator=(const CClient&) = delete;
    virtual ~CClient();

    // The clipboard offers "Link" data.
    virtual bool CanPasteLink() const;
    virtual bool OnLinkStarted(const std::wstring& formula, const std::wstring& text) = 0;
    virtual bool OnLinkData(const std::wstring& formula, const std::wstring& text) = 0;
    virtual void GetLinks(std::vector<std::wstring>& formulas) = 0;

    bool Register(CDDEServer& server, const std::wstring& name);
    bool AddLink(const std::wstring& formula);
    bool RemoveLink(const std::wstring& formula);
    // The clipboard's "Link" bytes name this program and this client.
    bool IsSelfLink(const std::string& linkBytes) const;

    bool DeliverAdviseData(const std::wstring& application, const std::wstring& topic, const std::wstring& item,
                           const std::wstring& text);
    bool HasConversationWith(const std::wstring& application) const;
    // The partner left: its conversations go, without telling the derived
    // client.
    bool RemoveConversationsWith(const std::wstring& application);

    CDDEServer* GetServer() const noexcept { return m_server; }
    const std::wstring& GetName() const noexcept { return m_name; }
    size_t GetConversationCount() const noexcept { return m_conversations.size(); }

protected:
    void RestoreLinks(const std::vector<std::wstring>& formulas);

private:
    struct CConversationEntry
    {
        std::unique_ptr<CConversation> conversation;
        std::multiset<std::wstring> items;
    };
    using Conversations = std::vector<CConversationEntry>;

    Conversations::iterator FindConversation(const std::wstring& application, const std::wstring& topic);
    bool ConnectSystemTopic(const std::wstring& application, const std::wstring& topic, CConversation& system,
                            std::map<std::wstring, bool>& confirmed);
    bool ConnectLinkTopic(const std::wstring& application, const std::wstring& topic, CConversation& system,
                          CConversation& conversation, std::map<std::wstring, bool>& confirmed);
    // The user's confirmation of one start, asked once per restore.
    bool ConfirmStart(const std::wstring& command, std::map<std::wstring, bool>& confirmed);
    void StopAllAdvise();

    CDDEServer* m_server = nullptr;
    std::wstring m_name;
    Conversations m_conversations;
};
