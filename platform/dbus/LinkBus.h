#pragma once
// The live-link service of a program on the user's session bus, and calls to
// the services of other programs. A program serves under a fixed prefix and
// its application name (the version table's "InternalName"); a caller talks
// to one topic at a time with Request, StartAdvise, StopAdvise and Execute,
// and receives AdviseData for the items it advises. There is no poke.
//
// The real bus (platform/dbus/DBusLinkBus.h) runs over QtDBus; tests use the
// fake of tests/support. Window thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
// The bus name a program's link service takes.
inline constexpr const char* kLinkServicePrefix = "net.zentry8.Link.";
inline constexpr const char* kLinkObjectPath = "/Link";
inline constexpr const char* kLinkInterface = "net.zentry8.Link";
// How long a call to another program waits for its answer.
inline constexpr uint32_t kLinkCallTimeoutMs = 5000;

// True when the application name can be the last element of a bus name
// (letters, digits, '_' and '-', not starting with a digit, at most 200).
inline bool IsValidLinkApplication(const std::wstring& application)
{
    if (application.empty() || application.size() > 200 || (application[0] >= L'0' && application[0] <= L'9'))
        return false;
    for (wchar_t ch : application)
        if (!((ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9') || ch == L'_' ||
              ch == L'-'))
            return false;
    return true;
}

// What the served program answers. A caller is the caller's unique bus name;
// a false answer (or an empty text) goes back to the caller as an error.
class ILinkServiceHandler
{
public:
    virtual ~ILinkServiceHandler() = default;
    virtual bool OnTopics(const std::string& caller, std::vector<std::wstring>& topics) = 0;
    virtual bool OnRequest(const std::string& caller, const std::wstring& topic, const std::wstring& item,
                           std::wstring& text) = 0;
    virtual bool OnStartAdvise(const std::string& caller, const std::wstring& topic, const std::wstring& item) = 0;
    virtual bool OnStopAdvise(const std::string& caller, const std::wstring& topic, const std::wstring& item) = 0;
    // Answered at once; the command runs later from the loop.
    virtual bool OnExecute(const std::string& caller, const std::wstring& command) = 0;
    // The caller left the bus.
    virtual void OnCallerLeft(const std::string& caller) = 0;
    // Why the call just answered false was refused, for the caller's error;
    // empty when nothing more than the refusal can be said.
    virtual std::wstring GetRefusalReason() const { return {}; }
};

// What arrives from the programs this one calls.
class ILinkPartnerSink
{
public:
    virtual ~ILinkPartnerSink() = default;
    virtual void OnAdviseData(const std::wstring& application, const std::wstring& topic, const std::wstring& item,
                              const std::wstring& text) = 0;
    // The partner's service left the bus.
    virtual void OnPartnerLeft(const std::wstring& application) = 0;
};

class ILinkBus
{
public:
    virtual ~ILinkBus() = default;

    // Answers calls through the handler until StopServing, and takes the
    // service name of the application without queueing: while another
    // program holds the name, calls to the application reach that program
    // and this one serves only on its unique name (HoldsServiceName false).
    // False when nothing can be served.
    virtual bool Serve(const std::wstring& application, ILinkServiceHandler& handler) = 0;
    virtual void StopServing() = 0;
    // Whether serving took the service name.
    virtual bool HoldsServiceName() const = 0;
    // Sends AdviseData to one caller, after everything the service sent
    // before; true when it is on its way.
    virtual bool SendAdviseData(const std::string& caller, const std::wstring& topic, const std::wstring& item,
                                const std::wstring& text) = 0;
    // The user id of a caller, asked of the bus; false when it cannot say.
    virtual bool GetCallerUid(const std::string& caller, uint32_t& uid) = 0;
    virtual uint32_t GetOwnUid() const = 0;

    // Calls to another program's service; each waits at most
    // kLinkCallTimeoutMs, while this program's own service still answers.
    virtual bool CallTopics(const std::wstring& application, std::vector<std::wstring>& topics) = 0;
    virtual bool CallRequest(const std::wstring& application, const std::wstring& topic, const std::wstring& item,
                             std::wstring& text) = 0;
    // A successful start also makes the partner's AdviseData and its leaving
    // reach the sink.
    virtual bool CallStartAdvise(const std::wstring& application, const std::wstring& topic,
                                 const std::wstring& item) = 0;
    virtual bool CallStopAdvise(const std::wstring& application, const std::wstring& topic,
                                const std::wstring& item) = 0;
    // Tells the partner to stop the loop without waiting for its answer (and
    // so without running a loop): for callers that are going away. True
    // when the message is on its way.
    virtual bool SendStopAdvise(const std::wstring& application, const std::wstring& topic,
                                const std::wstring& item) = 0;
    virtual bool CallExecute(const std::wstring& application, const std::wstring& command) = 0;
    virtual void SetPartnerSink(ILinkPartnerSink* sink) = 0;
};
}
