#pragma once
// Stand-ins for what the session layer reaches above or beside it: the
// connection manager, the chat registry, trading-server sessions, the user
// interface hooks; and a subscriber that writes down what it hears.

#include "session/ChatCollection.h"
#include "session/ClientConnectionMgr.h"
#include "session/ClientPackageStorage.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoSession.h"
#include "session/ServerSubscriber.h"
#include "session/UserInterfaceHooks.h"
#include "session/ZentryInternalNotification.h"

#include <set>
#include <string>
#include <vector>

namespace sessiontest
{
using Journal = std::vector<std::string>;

// A package of any family and id whose body nothing here reads.
class CServerPushStandIn : public CorePackageTypes::CPackage
{
public:
    CServerPushStandIn(uint8_t family, uint8_t typeId, uint32_t owner) : CPackage(family, typeId)
    {
        SetOwnerWord(owner);
    }
    CServerPushStandIn(const CServerPushStandIn&) = default;

    CorePackageTypes::CPackagePtr Clone() const override
    {
        return CorePackageTypes::AdoptPackage(new CServerPushStandIn(*this));
    }
    bool Serialise(CorePackageTypes::CYouLaterAllocator&, uint32_t& length, CSerializerContainer&,
                   const int32_t&) override
    {
        length = 0;
        return false;
    }
};

class FakeConnectionMgr : public ClientConnection::IClientConnectionMgr
{
public:
    std::set<int32_t> known;     // other ids throw XBadConnector
    std::set<int32_t> loggedIn;
    std::vector<int32_t> reconnectRequests;
    CReceiveFunctor* functor = nullptr;

    bool IsLoggedIn(CSessionLocator connector) override
    {
        Check(connector);
        return loggedIn.count(connector.Get()) != 0;
    }
    void RequestReconnect(CSessionLocator connector) override
    {
        Check(connector);
        reconnectRequests.push_back(connector.Get());
    }
    void SetReceiveFunctor(CReceiveFunctor* receiver) override { functor = receiver; }

private:
    void Check(CSessionLocator connector) const
    {
        if (known.count(connector.Get()) == 0)
            throw ClientConnection::XBadConnector();
    }
};

class FakeChatCollection : public nsChat::IChatCollection
{
public:
    explicit FakeChatCollection(Journal& journal) : m_journal(journal) {}

    bool HandlePackage(const CorePackageTypes::CPackage& package) override
    {
        m_journal.push_back("chat package " + std::to_string(package.GetFamily()) + "/" +
                            std::to_string(package.GetTypeId()));
        return true;
    }
    bool HandleConnectionProgress(const CorePackageTypes::CPackage& package) override
    {
        m_journal.push_back("chat progress " + std::to_string(package.GetTypeId()));
        return package.GetTypeId() == CComsProgressPackage::kTypeId;
    }

private:
    Journal& m_journal;
};

class FakeSession : public Zentry::ServerConnection::COrdoSession
{
public:
    FakeSession(int32_t connector, CClientPackageStorage& store, Journal& journal)
        : m_connector(connector), m_store(store), m_journal(journal)
    {
    }

    bool connected = false;
    bool trader = false;
    bool resumeSucceeds = true;
    bool notificationPublished = true;
    const CInstCollection* instruments = nullptr;
    CSystemTime serverTime;

    CSessionLocator GetConnectorId() const override { return CSessionLocator(m_connector); }
    CClientPackageStorage& GetPackageStore() override { return m_store; }
    const CInstCollection* GetInstCollection() const override { return instruments; }
    CSystemTime GetServerTime() const override { return serverTime; }
    bool IsConnected() const override { return connected; }
    bool IsTraderUser() const override { return trader; }
    bool Resume() override
    {
        Note("resume");
        return resumeSucceeds;
    }
    void ClearStartupPending() override { Note("clear start-up pending"); }
    void StopTimeRefresher() override { Note("stop time refresher"); }
    void DisconnectAccountUnlessStarting() override { Note("disconnect unless starting"); }
    bool HandleInternalNotification(const CZentryInternalNotification& notification) override
    {
        Note("notification " + std::to_string(notification.GetNotificationType()));
        return notificationPublished;
    }
    void RequestReconnect() override { Note("request reconnect"); }
    void DisconnectAccount() override { Note("disconnect account"); }

private:
    void Note(const std::string& what) { m_journal.push_back("session " + std::to_string(m_connector) + " " + what); }

    int32_t m_connector;
    CClientPackageStorage& m_store;
    Journal& m_journal;
};

class RecordingSubscriber : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    RecordingSubscriber(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}

    bool answer = false;

    void OnServerEventsProcessed() override { Note("events processed"); }
    bool OnConnectionProgress(const CComsProgressPackage& progress) override
    {
        Note("progress " + std::to_string(progress.GetOwnerWord()) + " " + std::to_string(progress.GetProgressCode()));
        return answer;
    }
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override
    {
        Note("notification " + std::to_string(session.GetConnectorId().Get()) + " " +
             std::to_string(notification.GetNotificationType()));
        return answer;
    }

protected:
    void Note(const std::string& what) { m_journal.push_back(m_name + ": " + what); }

private:
    Journal& m_journal;
    std::string m_name;
};

class FakeUserInterface : public Zentry::IUserInterfaceHooks
{
public:
    explicit FakeUserInterface(Journal& journal) : m_journal(journal) {}
    void RefreshAccountsList() override { m_journal.push_back("refresh accounts"); }

private:
    Journal& m_journal;
};
}
