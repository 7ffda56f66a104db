#pragma once
// The link service over QtDBus on the session bus (or a connection given by
// the caller). Calls to other programs wait in the window-thread loop's
// synchronous wait when one is given (input excluded, this program's own
// service still answering), else in a nested loop of their own that also
// takes no user input. What the service sends (answers and advise updates)
// goes out in order from a thread of its own, so that the window thread
// only hands it over; stopping the service sends what is still queued.

#include <map>
#include <memory>
#include <set>
#include <string>

#include <QtCore/QObject>
#include <QtDBus/QDBusConnection>

#include "platform/dbus/LinkBus.h"

class QDBusMessage;
class QDBusServiceWatcher;

namespace platform
{
class IModalWait;

namespace dbuslink
{
class CServiceObject;
class COutgoingQueue;
}

class CDBusLinkBus : public QObject, public ILinkBus
{
    Q_OBJECT
public:
    explicit CDBusLinkBus(IModalWait* wait = nullptr,
                          const QDBusConnection& connection = QDBusConnection::sessionBus());
    ~CDBusLinkBus() override;

    bool Serve(const std::wstring& application, ILinkServiceHandler& handler) override;
    void StopServing() override;
    bool SendAdviseData(const std::string& caller, const std::wstring& topic, const std::wstring& item,
                        const std::wstring& text) override;
    bool GetCallerUid(const std::string& caller, uint32_t& uid) override;
    uint32_t GetOwnUid() const override;

    bool CallTopics(const std::wstring& application, std::vector<std::wstring>& topics) override;
    bool CallRequest(const std::wstring& application, const std::wstring& topic, const std::wstring& item,
                     std::wstring& text) override;
    bool CallStartAdvise(const std::wstring& application, const std::wstring& topic,
                         const std::wstring& item) override;
    bool CallStopAdvise(const std::wstring& application, const std::wstring& topic,
                        const std::wstring& item) override;
    bool SendStopAdvise(const std::wstring& application, const std::wstring& topic,
                        const std::wstring& item) override;
    bool CallExecute(const std::wstring& application, const std::wstring& command) override;
    void SetPartnerSink(ILinkPartnerSink* sink) override { m_sink = sink; }

    // Whether the service name was taken (the unique name serves anyway).
    bool HoldsServiceName() const noexcept override { return m_holdsName; }
    // The reason the service gave when it refused the last call; empty when
    // that call was answered, was not answered or was refused without one.
    const std::wstring& GetLastRefusal() const noexcept { return m_lastRefusal; }

    // The service object's entry: a call arrived.
    void HandleCall(const QDBusMessage& message);
    // Sends an answer, after everything the service sent before it.
    void SendAnswer(const QDBusMessage& answer);

private slots:
    void OnAdviseSignal(const QDBusMessage& message);

private:
    bool Call(const std::wstring& application, const char* method, const QList<QVariant>& arguments,
              QDBusMessage& reply);
    void WatchPartner(const std::wstring& application);
    void WatchCaller(const std::string& caller);

    IModalWait* m_wait;
    QDBusConnection m_connection;
    ILinkServiceHandler* m_handler = nullptr;
    ILinkPartnerSink* m_sink = nullptr;
    std::unique_ptr<dbuslink::CServiceObject> m_object;
    std::unique_ptr<dbuslink::COutgoingQueue> m_outgoing;
    QString m_serviceName;
    bool m_holdsName = false;
    std::wstring m_lastRefusal;
    std::unique_ptr<QDBusServiceWatcher> m_callerWatcher;
    std::unique_ptr<QDBusServiceWatcher> m_partnerWatcher;
    std::set<std::string> m_callers;
    // Partners whose AdviseData this bus takes, by their service name: the
    // application and the unique name that owned the service when watching
    // began (a new owner is another program: the old one counts as gone).
    struct CPartner
    {
        std::wstring application;
        QString owner;
    };
    std::map<QString, CPartner> m_partners;
    void DropPartner(const QString& service);
};
}
