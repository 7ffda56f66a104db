#include "platform/dbus/DBusLinkBus.h"

#include "platform/threads/NestedLoop.h"

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusServiceWatcher>
#include <QtDBus/QDBusVirtualObject>

#include "platform/threads/ModalWait.h"

namespace platform
{
namespace
{
QString ToQt(const std::wstring& text) { return QString::fromStdWString(text); }

QString ServiceNameOf(const std::wstring& application)
{
    return QString::fromLatin1(kLinkServicePrefix) + ToQt(application);
}

const char* const kRefused = "net.zentry8.Link.Error.Refused";
}

namespace dbuslink
{
// Answers every message sent to the link object.
class CServiceObject : public QDBusVirtualObject
{
public:
    explicit CServiceObject(CDBusLinkBus& bus) : m_bus(bus) {}

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"%1\">"
                              "<method name=\"Topics\"><arg type=\"as\" direction=\"out\"/></method>"
                              "<method name=\"Request\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" "
                              "direction=\"in\"/><arg type=\"s\" direction=\"out\"/></method>"
                              "<method name=\"StartAdvise\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" "
                              "direction=\"in\"/></method>"
                              "<method name=\"StopAdvise\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" "
                              "direction=\"in\"/></method>"
                              "<method name=\"Execute\"><arg type=\"s\" direction=\"in\"/></method>"
                              "<signal name=\"AdviseData\"><arg type=\"s\"/><arg type=\"s\"/><arg type=\"s\"/></signal>"
                              "</interface>")
            .arg(QString::fromLatin1(kLinkInterface));
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        if (!message.interface().isEmpty() && message.interface() != QLatin1String(kLinkInterface))
            return false;
        m_bus.HandleCall(message);
        return true;
    }

private:
    CDBusLinkBus& m_bus;
};

// An answer made already, or an advise update made on the sending thread.
struct COutgoingMessage
{
    QDBusMessage answer;
    std::string caller;
    std::wstring topic;
    std::wstring item;
    std::wstring text;
};

// Sends the service's messages in the order they were handed over, on a
// thread of its own; gone, it has sent everything it was given. Only a
// sender that waits is woken: while it sends, it takes what comes meanwhile
// without being woken.
class COutgoingQueue
{
public:
    explicit COutgoingQueue(const QDBusConnection& connection) : m_connection(connection)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~COutgoingQueue()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    COutgoingQueue(const COutgoingQueue&) = delete;
    COutgoingQueue& operator=(const COutgoingQueue&) = delete;

    void Queue(COutgoingMessage outgoing)
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.push_back(std::move(outgoing));
            wake = m_waiting;
            m_waiting = false;
        }
        if (wake)
            m_wake.notify_one();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            if (m_queue.empty())
            {
                if (m_stopping)
                    return;
                m_waiting = true;
                m_wake.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
                m_waiting = false;
                continue;
            }
            std::deque<COutgoingMessage> batch;
            batch.swap(m_queue);
            lock.unlock();
            for (COutgoingMessage& outgoing : batch)
                Send(outgoing);
            lock.lock();
        }
    }
    void Send(const COutgoingMessage& outgoing)
    {
        if (outgoing.answer.type() != QDBusMessage::InvalidMessage)
        {
            m_connection.send(outgoing.answer);
            return;
        }
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            QString::fromStdString(outgoing.caller), QString::fromLatin1(kLinkObjectPath),
            QString::fromLatin1(kLinkInterface), QStringLiteral("AdviseData"));
        signal << ToQt(outgoing.topic) << ToQt(outgoing.item) << ToQt(outgoing.text);
        m_connection.send(signal);
    }

    QDBusConnection m_connection;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<COutgoingMessage> m_queue;
    bool m_waiting = false;
    bool m_stopping = false;
    std::thread m_thread;
};
}

CDBusLinkBus::CDBusLinkBus(IModalWait* wait, const QDBusConnection& connection)
    : m_wait(wait), m_connection(connection)
{
    m_callerWatcher = std::make_unique<QDBusServiceWatcher>();
    m_callerWatcher->setConnection(m_connection);
    m_callerWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_callerWatcher.get(), &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& name) {
        const std::string caller = name.toStdString();
        m_callerWatcher->removeWatchedService(name);
        if (m_callers.erase(caller) != 0 && m_handler)
            m_handler->OnCallerLeft(caller);
    });
    m_partnerWatcher = std::make_unique<QDBusServiceWatcher>();
    m_partnerWatcher->setConnection(m_connection);
    m_partnerWatcher->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    connect(m_partnerWatcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString& service, const QString&, const QString&) { DropPartner(service); });
}

void CDBusLinkBus::DropPartner(const QString& service)
{
    const auto found = m_partners.find(service);
    if (found == m_partners.end())
        return;
    const std::wstring application = found->second.application;
    m_partnerWatcher->removeWatchedService(service);
    m_connection.disconnect(service, QString::fromLatin1(kLinkObjectPath), QString::fromLatin1(kLinkInterface),
                            QStringLiteral("AdviseData"), this, SLOT(OnAdviseSignal(QDBusMessage)));
    m_partners.erase(found);
    if (m_sink)
        m_sink->OnPartnerLeft(application);
}

CDBusLinkBus::~CDBusLinkBus()
{
    StopServing();
    for (const auto& [service, partner] : m_partners)
        m_connection.disconnect(service, QString::fromLatin1(kLinkObjectPath), QString::fromLatin1(kLinkInterface),
                                QStringLiteral("AdviseData"), this, SLOT(OnAdviseSignal(QDBusMessage)));
}

bool CDBusLinkBus::Serve(const std::wstring& application, ILinkServiceHandler& handler)
{
    if (m_object || !m_connection.isConnected() || !IsValidLinkApplication(application))
        return false;
    auto object = std::make_unique<dbuslink::CServiceObject>(*this);
    if (!m_connection.registerVirtualObject(QString::fromLatin1(kLinkObjectPath), object.get(),
                                            QDBusConnection::SingleNode))
        return false;
    m_object = std::move(object);
    m_outgoing = std::make_unique<dbuslink::COutgoingQueue>(m_connection);
    m_handler = &handler;
    m_serviceName = ServiceNameOf(application);
    QDBusConnectionInterface* bus = m_connection.interface();
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus ? bus->registerService(m_serviceName, QDBusConnectionInterface::DontQueueService,
                                   QDBusConnectionInterface::DontAllowReplacement)
            : QDBusReply<QDBusConnectionInterface::RegisterServiceReply>();
    m_holdsName = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    return true;
}

void CDBusLinkBus::StopServing()
{
    if (!m_object)
        return;
    // What was handed over goes out first.
    m_outgoing.reset();
    if (m_holdsName && m_connection.interface())
        m_connection.interface()->unregisterService(m_serviceName);
    m_connection.unregisterObject(QString::fromLatin1(kLinkObjectPath));
    m_object.reset();
    m_handler = nullptr;
    m_holdsName = false;
    for (const std::string& caller : m_callers)
        m_callerWatcher->removeWatchedService(QString::fromStdString(caller));
    m_callers.clear();
}

void CDBusLinkBus::WatchCaller(const std::string& caller)
{
    if (m_callers.insert(caller).second)
        m_callerWatcher->addWatchedService(QString::fromStdString(caller));
}

void CDBusLinkBus::HandleCall(const QDBusMessage& message)
{
    const std::string caller = message.service().toStdString();
    const QList<QVariant> arguments = message.arguments();
    const QString member = message.member();
    auto text = [&arguments](int index) { return arguments.at(index).toString().toStdWString(); };
    auto hasStrings = [&arguments](int count) {
        if (arguments.size() != count)
            return false;
        for (const QVariant& argument : arguments)
            if (argument.metaType().id() != QMetaType::QString)
                return false;
        return true;
    };
    // A plain refusal names the method; a reasoned one gives the reason.
    auto refuse = [&] {
        const std::wstring reason = m_handler ? m_handler->GetRefusalReason() : std::wstring();
        SendAnswer(message.createErrorReply(QString::fromLatin1(kRefused), reason.empty() ? member : ToQt(reason)));
    };
    if (!m_handler || caller.empty())
        return refuse();
    WatchCaller(caller);
    if (member == QLatin1String("Topics") && hasStrings(0))
    {
        std::vector<std::wstring> topics;
        if (!m_handler->OnTopics(caller, topics))
            return refuse();
        QStringList list;
        for (const std::wstring& topic : topics)
            list << ToQt(topic);
        SendAnswer(message.createReply(QVariant(list)));
    }
    else if (member == QLatin1String("Request") && hasStrings(2))
    {
        std::wstring value;
        if (!m_handler->OnRequest(caller, text(0), text(1), value) || value.empty())
            return refuse();
        SendAnswer(message.createReply(QVariant(ToQt(value))));
    }
    else if (member == QLatin1String("StartAdvise") && hasStrings(2))
    {
        if (!m_handler->OnStartAdvise(caller, text(0), text(1)))
            return refuse();
        SendAnswer(message.createReply());
    }
    else if (member == QLatin1String("StopAdvise") && hasStrings(2))
    {
        if (!m_handler->OnStopAdvise(caller, text(0), text(1)))
            return refuse();
        SendAnswer(message.createReply());
    }
    else if (member == QLatin1String("Execute") && hasStrings(1))
    {
        if (!m_handler->OnExecute(caller, text(0)))
            return refuse();
        SendAnswer(message.createReply());
    }
    else
        SendAnswer(message.createErrorReply(QDBusError::UnknownMethod, member));
}

void CDBusLinkBus::SendAnswer(const QDBusMessage& answer)
{
    if (m_outgoing)
        m_outgoing->Queue({answer, {}, {}, {}, {}});
    else
        m_connection.send(answer);
}

bool CDBusLinkBus::SendAdviseData(const std::string& caller, const std::wstring& topic, const std::wstring& item,
                                  const std::wstring& text)
{
    if (!m_object || !m_outgoing)
        return false;
    m_outgoing->Queue({QDBusMessage(), caller, topic, item, text});
    return true;
}

bool CDBusLinkBus::GetCallerUid(const std::string& caller, uint32_t& uid)
{
    QDBusConnectionInterface* bus = m_connection.interface();
    if (!bus)
        return false;
    const QDBusReply<uint> reply = bus->serviceUid(QString::fromStdString(caller));
    if (!reply.isValid())
        return false;
    uid = reply.value();
    return true;
}

uint32_t CDBusLinkBus::GetOwnUid() const { return static_cast<uint32_t>(::getuid()); }

bool CDBusLinkBus::Call(const std::wstring& application, const char* method, const QList<QVariant>& arguments,
                        QDBusMessage& reply)
{
    m_lastRefusal.clear();
    if (!m_connection.isConnected() || !IsValidLinkApplication(application))
        return false;
    QDBusMessage message =
        QDBusMessage::createMethodCall(ServiceNameOf(application), QString::fromLatin1(kLinkObjectPath),
                                       QString::fromLatin1(kLinkInterface), QString::fromLatin1(method));
    message.setArguments(arguments);
    QDBusPendingCall call = m_connection.asyncCall(message, static_cast<int>(kLinkCallTimeoutMs));
    // The bus ends the call with a time-out error itself; the wait leaves a
    // little room for that answer.
    const uint32_t waitMs = kLinkCallTimeoutMs + 250;
    if (m_wait)
        m_wait->WaitUntil([&call] { return call.isFinished(); }, waitMs);
    else
    {
        const platform::CNestedLoop nested;
        QElapsedTimer elapsed;
        elapsed.start();
        while (!call.isFinished() && elapsed.elapsed() < waitMs)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    if (!call.isFinished())
        return false;
    reply = call.reply();
    if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == QLatin1String(kRefused) &&
        reply.errorMessage() != QLatin1String(method))
        m_lastRefusal = reply.errorMessage().toStdWString();
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool CDBusLinkBus::CallTopics(const std::wstring& application, std::vector<std::wstring>& topics)
{
    QDBusMessage reply;
    if (!Call(application, "Topics", {}, reply) || reply.arguments().size() != 1)
        return false;
    const QVariant list = reply.arguments().at(0);
    if (!list.canConvert<QStringList>())
        return false;
    for (const QString& topic : list.toStringList())
        topics.push_back(topic.toStdWString());
    return true;
}

bool CDBusLinkBus::CallRequest(const std::wstring& application, const std::wstring& topic, const std::wstring& item,
                               std::wstring& text)
{
    QDBusMessage reply;
    if (!Call(application, "Request", {ToQt(topic), ToQt(item)}, reply) || reply.arguments().size() != 1 ||
        reply.arguments().at(0).metaType().id() != QMetaType::QString)
        return false;
    text = reply.arguments().at(0).toString().toStdWString();
    return !text.empty();
}

bool CDBusLinkBus::CallStartAdvise(const std::wstring& application, const std::wstring& topic,
                                   const std::wstring& item)
{
    // Listening starts first, so that no update sent right after the answer
    // is missed.
    WatchPartner(application);
    QDBusMessage reply;
    return Call(application, "StartAdvise", {ToQt(topic), ToQt(item)}, reply);
}

bool CDBusLinkBus::CallStopAdvise(const std::wstring& application, const std::wstring& topic,
                                  const std::wstring& item)
{
    QDBusMessage reply;
    return Call(application, "StopAdvise", {ToQt(topic), ToQt(item)}, reply);
}

bool CDBusLinkBus::SendStopAdvise(const std::wstring& application, const std::wstring& topic,
                                  const std::wstring& item)
{
    if (!m_connection.isConnected() || !IsValidLinkApplication(application))
        return false;
    QDBusMessage message =
        QDBusMessage::createMethodCall(ServiceNameOf(application), QString::fromLatin1(kLinkObjectPath),
                                       QString::fromLatin1(kLinkInterface), QStringLiteral("StopAdvise"));
    message.setArguments({ToQt(topic), ToQt(item)});
    // The answer, when it comes, is dropped by the bus library.
    return m_connection.send(message);
}

bool CDBusLinkBus::CallExecute(const std::wstring& application, const std::wstring& command)
{
    QDBusMessage reply;
    return Call(application, "Execute", {ToQt(command)}, reply);
}

void CDBusLinkBus::WatchPartner(const std::wstring& application)
{
    if (!IsValidLinkApplication(application))
        return;
    const QString service = ServiceNameOf(application);
    QDBusConnectionInterface* bus = m_connection.interface();
    if (m_partners.count(service) || !bus)
        return;
    const QDBusReply<QString> owner = bus->serviceOwner(service);
    if (!owner.isValid() ||
        !m_connection.connect(service, QString::fromLatin1(kLinkObjectPath), QString::fromLatin1(kLinkInterface),
                              QStringLiteral("AdviseData"), this, SLOT(OnAdviseSignal(QDBusMessage))))
        return;
    m_partners.emplace(service, CPartner{application, owner.value()});
    m_partnerWatcher->addWatchedService(service);
}

void CDBusLinkBus::OnAdviseSignal(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (!m_sink || arguments.size() != 3)
        return;
    for (const QVariant& argument : arguments)
        if (argument.metaType().id() != QMetaType::QString)
            return;
    // Only the partner that owned the service when watching began is heard.
    for (const auto& [service, partner] : m_partners)
        if (partner.owner == message.service())
        {
            m_sink->OnAdviseData(partner.application, arguments.at(0).toString().toStdWString(),
                                 arguments.at(1).toString().toStdWString(), arguments.at(2).toString().toStdWString());
            return;
        }
}
}
