#pragma once
// The proxy auto-configuration script engine, in place of the platform's
// script engine library: duktape in a sandbox. The script is outside input,
// often fetched over plain HTTP, so it runs on a fresh heap with a memory cap
// and a time limit, and it reaches nothing but the standard helper functions:
// no file, network or process access. The helpers that need names resolved
// call back through IAutoProxyHelpers (ANSI text both ways).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform
{
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kErrorInvalidOperation = 4317;
constexpr uint32_t kErrorTimeout = 1460;
// The script failed: it does not compile, throws, or gives no string.
constexpr uint32_t kErrorBadAutoProxyScript = 12166;

// The four name-resolution services of the engine, called in the order of the
// platform's callback table.
class IAutoProxyHelpers
{
public:
    virtual ~IAutoProxyHelpers() = default;
    virtual bool IsResolvable(const char* host) = 0;
    // Windows error codes: kErrorSuccess, kErrorInsufficientBuffer or a Windows Sockets code.
    virtual uint32_t GetIPAddress(char* buffer, uint32_t* size) = 0;
    virtual uint32_t ResolveHostName(const char* host, char* buffer, uint32_t* size) = 0;
    virtual bool IsInNet(const char* address, const char* destination, const char* mask) = 0;
};

struct AutoProxyScriptOptions
{
    // Time one initialisation or one evaluation may take, top-level code included.
    std::chrono::milliseconds timeLimit{5000};
    // Bytes the script's heap may hold.
    size_t memoryLimit = 64u << 20;
    // Largest script file read.
    size_t maxScriptBytes = 4u << 20;
    // Longest answer taken from the script; a longer one is cut there.
    size_t maxAnswerBytes = 64u << 10;
    // alert() text logged for one initialisation or evaluation; what follows
    // is dropped after one line saying so.
    size_t maxAlertBytes = 64u << 10;
    // Receives alert() texts and the reason a script failed, one line each.
    std::function<void(const std::string&)> log;
    // Milliseconds since 1970 for the date and time helpers; the system clock when empty.
    std::function<int64_t()> now;
};

class AutoProxyScriptEngine
{
public:
    explicit AutoProxyScriptEngine(AutoProxyScriptOptions options = {});
    ~AutoProxyScriptEngine();
    AutoProxyScriptEngine(const AutoProxyScriptEngine&) = delete;
    AutoProxyScriptEngine& operator=(const AutoProxyScriptEngine&) = delete;

    // The engine's name and version ("duktape 2.7.0").
    static std::wstring Name();

    // Reads and compiles the script file (path in ANSI text) on a fresh heap.
    // Returns kErrorSuccess or an error code.
    uint32_t Initialize(uint32_t version, const std::string& scriptPath, IAutoProxyHelpers* helpers);
    // Runs the script and its FindProxyForURL(url, host); the answer in ANSI text.
    uint32_t GetProxyInfo(std::string_view url, std::string_view host, std::string& result);
    // Frees the heap. kErrorInvalidOperation when nothing was initialised.
    uint32_t DeInitialize();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
}
