#include "platform/proxy/AutoProxyScriptEngine.h"

#include "platform/text/Text.h"

#include "duktape.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform
{
namespace detail
{
extern const char kAutoProxyHelperScript[];
}

namespace
{
// What the heap's allocator, its time-out hook and the native helpers share;
// it is the heap's user data.
struct HeapState
{
    AutoProxyScriptOptions* options = nullptr;
    IAutoProxyHelpers* helpers = nullptr;
    std::chrono::steady_clock::time_point deadline{};
    bool timedOut = false;
    size_t alerted = 0;
    size_t used = 0;
    bool memoryRefused = false;
};

// Every block carries its size in front so the cap counts what is held.
struct alignas(16) BlockHeader
{
    size_t size;
};
constexpr size_t kHeader = sizeof(BlockHeader);

void* Allocate(void* udata, duk_size_t size)
{
    auto* state = static_cast<HeapState*>(udata);
    if (size == 0)
        return nullptr;
    if (size > state->options->memoryLimit - state->used)
    {
        state->memoryRefused = true;
        return nullptr;
    }
    auto* block = static_cast<BlockHeader*>(std::malloc(kHeader + size));
    if (!block)
        return nullptr;
    block->size = size;
    state->used += size;
    return reinterpret_cast<char*>(block) + kHeader;
}

void Release(void* udata, void* pointer)
{
    if (!pointer)
        return;
    auto* state = static_cast<HeapState*>(udata);
    auto* block = reinterpret_cast<BlockHeader*>(static_cast<char*>(pointer) - kHeader);
    state->used -= block->size;
    std::free(block);
}

void* Reallocate(void* udata, void* pointer, duk_size_t size)
{
    if (!pointer)
        return Allocate(udata, size);
    if (size == 0)
    {
        Release(udata, pointer);
        return nullptr;
    }
    auto* state = static_cast<HeapState*>(udata);
    auto* block = reinterpret_cast<BlockHeader*>(static_cast<char*>(pointer) - kHeader);
    const size_t old = block->size;
    if (size > old && size - old > state->options->memoryLimit - state->used)
    {
        state->memoryRefused = true;
        return nullptr;
    }
    auto* moved = static_cast<BlockHeader*>(std::realloc(block, kHeader + size));
    if (!moved)
        return nullptr;
    moved->size = size;
    state->used = state->used - old + size;
    return reinterpret_cast<char*>(moved) + kHeader;
}

// Duktape calls this only for an error outside every protected call, which
// this engine never makes; it must not return.
void Fatal(void* udata, const char* message)
{
    auto* state = static_cast<HeapState*>(udata);
    const std::string line = std::string("AutoProxy script engine failed: ") + (message ? message : "");
    if (state && state->options && state->options->log)
        state->options->log(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
    std::_Exit(1);
}

HeapState* StateOf(duk_context* ctx)
{
    duk_memory_functions functions{};
    duk_get_memory_functions(ctx, &functions);
    return static_cast<HeapState*>(functions.udata);
}

std::string AnsiArgument(duk_context* ctx, duk_idx_t index)
{
    duk_size_t length = 0;
    const char* text = duk_to_lstring(ctx, index, &length);
    return ToAnsi(FromUtf8(std::string_view(text, length)));
}

void PushAnsi(duk_context* ctx, std::string_view text)
{
    const std::string utf8 = ToUtf8(FromAnsi(text));
    duk_push_lstring(ctx, utf8.data(), utf8.size());
}

// A line of the script's own text for the log: one line, bounded.
std::string LogText(std::string text)
{
    constexpr size_t kMax = 200;
    if (text.size() > kMax)
        text = text.substr(0, kMax) + "...";
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// Name look-ups block in native code that the time-out hook does not reach:
// once the script's time is up none starts, and the script is stopped.
HeapState* BeforeLookUp(duk_context* ctx)
{
    HeapState* state = StateOf(ctx);
    if (zentry_script_time_is_up(state))
        (void)duk_range_error(ctx, "execution timeout");
    return state;
}

duk_ret_t NativeIsResolvable(duk_context* ctx)
{
    HeapState* state = BeforeLookUp(ctx);
    const std::string host = AnsiArgument(ctx, 0);
    duk_push_boolean(ctx, state->helpers && state->helpers->IsResolvable(host.c_str()));
    return 1;
}

// Pushes the address a name service answered, or null when it failed.
duk_ret_t PushAddress(duk_context* ctx, uint32_t code, const char* buffer, size_t size)
{
    if (code == kErrorSuccess)
        PushAnsi(ctx, std::string_view(buffer, strnlen(buffer, size)));
    else
        duk_push_null(ctx);
    return 1;
}

duk_ret_t NativeResolve(duk_context* ctx)
{
    HeapState* state = BeforeLookUp(ctx);
    const std::string host = AnsiArgument(ctx, 0);
    char buffer[256] = {};
    uint32_t size = sizeof buffer;
    const uint32_t code = state->helpers ? state->helpers->ResolveHostName(host.c_str(), buffer, &size) : kErrorInvalidOperation;
    return PushAddress(ctx, code, buffer, sizeof buffer);
}

duk_ret_t NativeMyIpAddress(duk_context* ctx)
{
    HeapState* state = BeforeLookUp(ctx);
    char buffer[256] = {};
    uint32_t size = sizeof buffer;
    const uint32_t code = state->helpers ? state->helpers->GetIPAddress(buffer, &size) : kErrorInvalidOperation;
    return PushAddress(ctx, code, buffer, sizeof buffer);
}

duk_ret_t NativeIsInNet(duk_context* ctx)
{
    HeapState* state = BeforeLookUp(ctx);
    const std::string address = AnsiArgument(ctx, 0);
    const std::string destination = AnsiArgument(ctx, 1);
    const std::string mask = AnsiArgument(ctx, 2);
    duk_push_boolean(ctx, state->helpers &&
                              state->helpers->IsInNet(address.c_str(), destination.c_str(), mask.c_str()));
    return 1;
}

duk_ret_t NativeAlert(duk_context* ctx)
{
    HeapState* state = StateOf(ctx);
    duk_size_t length = 0;
    const char* text = duk_to_lstring(ctx, 0, &length);
    if (!state->options->log || state->alerted > state->options->maxAlertBytes)
        return 0;
    const std::string line = "alert: " + LogText(std::string(text, std::min<duk_size_t>(length, 256)));
    state->alerted += line.size();
    if (state->alerted <= state->options->maxAlertBytes)
        state->options->log(line);
    else
        state->options->log("AutoProxy script alerts cut at " + std::to_string(state->options->maxAlertBytes) +
                            " bytes");
    return 0;
}

duk_ret_t NativeNow(duk_context* ctx)
{
    HeapState* state = StateOf(ctx);
    const int64_t ms = state->options->now
                           ? state->options->now()
                           : std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    duk_push_number(ctx, static_cast<double>(ms));
    return 1;
}
}

struct AutoProxyScriptEngine::Impl
{
    AutoProxyScriptOptions options;
    HeapState state;
    duk_context* ctx = nullptr;
    bool programRan = false;

    void StartClock()
    {
        state.deadline = std::chrono::steady_clock::now() + options.timeLimit;
        state.timedOut = false;
        state.memoryRefused = false;
        state.alerted = 0;
    }

    void Log(const std::string& line) const
    {
        if (options.log)
            options.log(line);
    }

    // The code and log line of a failed protected call, its error on the stack top.
    uint32_t Failure(const char* what)
    {
        if (state.timedOut)
        {
            Log("AutoProxy script stopped: it ran longer than " + std::to_string(options.timeLimit.count()) + " ms");
            return kErrorTimeout;
        }
        if (state.memoryRefused)
        {
            Log("AutoProxy script stopped: it needed more than " + std::to_string(options.memoryLimit) +
                " bytes of memory");
            return kErrorNotEnoughMemory;
        }
        Log(std::string("AutoProxy script error ") + what + ": " + LogText(duk_safe_to_string(ctx, -1)));
        return kErrorBadAutoProxyScript;
    }

    void Destroy()
    {
        if (ctx)
            duk_destroy_heap(ctx);
        ctx = nullptr;
        programRan = false;
        state.used = 0;
    }
};

}

extern "C" int zentry_script_time_is_up(void* udata)
{
    auto* state = static_cast<platform::HeapState*>(udata);
    if (!state)
        return 0;
    if (!state->timedOut && std::chrono::steady_clock::now() >= state->deadline)
        state->timedOut = true;
    return state->timedOut ? 1 : 0;
}

namespace platform
{
AutoProxyScriptEngine::AutoProxyScriptEngine(AutoProxyScriptOptions options) : m_impl(std::make_unique<Impl>())
{
    m_impl->options = std::move(options);
    m_impl->state.options = &m_impl->options;
}

AutoProxyScriptEngine::~AutoProxyScriptEngine()
{
    m_impl->Destroy();
}

std::wstring AutoProxyScriptEngine::Name()
{
    const long version = DUK_VERSION;
    return L"duktape " + std::to_wstring(version / 10000) + L"." + std::to_wstring(version / 100 % 100) + L"." +
           std::to_wstring(version % 100);
}

namespace
{
// Reads the whole script file; returns 0 or an error code.
uint32_t ReadScript(const std::string& path, size_t maxBytes, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return static_cast<uint32_t>(errno);
    struct stat info{};
    uint32_t error = 0;
    if (::fstat(fd, &info) != 0)
        error = static_cast<uint32_t>(errno);
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        error = kErrorNotEnoughMemory;
    else
    {
        text.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < text.size())
        {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        text.resize(done);
    }
    ::close(fd);
    return error;
}
}

uint32_t AutoProxyScriptEngine::Initialize(uint32_t, const std::string& scriptPath, IAutoProxyHelpers* helpers)
{
    Impl& impl = *m_impl;
    impl.Destroy();
    std::string source;
    if (const uint32_t error = ReadScript(scriptPath, impl.options.maxScriptBytes, source))
    {
        impl.Log("AutoProxy script could not be read: error code = " + std::to_string(error));
        return error;
    }
    impl.state.helpers = helpers;
    impl.ctx = duk_create_heap(&Allocate, &Reallocate, &Release, &impl.state, &Fatal);
    if (!impl.ctx)
        return kErrorNotEnoughMemory;
    duk_context* ctx = impl.ctx;
    impl.StartClock();

    // The helper functions, given their natives and the global object.
    duk_push_string(ctx, "helpers");
    if (duk_pcompile_string_filename(ctx, DUK_COMPILE_EVAL, detail::kAutoProxyHelperScript) != 0 ||
        duk_pcall(ctx, 0) != 0)
    {
        const uint32_t error = impl.Failure("in the helper functions");
        impl.Destroy();
        return error;
    }
    static const duk_function_list_entry kNatives[] = {
        {"isResolvable", &NativeIsResolvable, 1}, {"resolve", &NativeResolve, 1},
        {"myIpAddress", &NativeMyIpAddress, 0},   {"isInNet", &NativeIsInNet, 3},
        {"alert", &NativeAlert, 1},               {"now", &NativeNow, 0},
        {nullptr, nullptr, 0}};
    duk_push_object(ctx);
    duk_put_function_list(ctx, -1, kNatives);
    duk_push_global_object(ctx);
    if (duk_pcall(ctx, 2) != 0)
    {
        const uint32_t error = impl.Failure("in the helper functions");
        impl.Destroy();
        return error;
    }
    duk_pop(ctx);

    // The script itself, compiled now and run by the first evaluation; the
    // helpers' own set-up does not count against the script's time.
    impl.StartClock();
    duk_push_global_stash(ctx);
    duk_push_string(ctx, "FindProxyForURL script");
    if (duk_pcompile_lstring_filename(ctx, 0, source.data(), source.size()) != 0)
    {
        const uint32_t error = impl.Failure("while compiling");
        impl.Destroy();
        return error;
    }
    duk_put_prop_string(ctx, -2, "program");
    duk_pop(ctx);
    return kErrorSuccess;
}

uint32_t AutoProxyScriptEngine::GetProxyInfo(std::string_view url, std::string_view host, std::string& result)
{
    Impl& impl = *m_impl;
    result.clear();
    if (!impl.ctx)
        return kErrorInvalidOperation;
    duk_context* ctx = impl.ctx;
    const duk_idx_t base = duk_get_top(ctx);
    impl.StartClock();
    uint32_t error = kErrorSuccess;
    if (!impl.programRan)
    {
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, "program");
        if (duk_pcall(ctx, 0) != 0)
            error = impl.Failure("while running");
        impl.programRan = true;
        duk_set_top(ctx, base);
    }
    if (error == kErrorSuccess)
    {
        if (!duk_get_global_string(ctx, "FindProxyForURL") || !duk_is_function(ctx, -1))
        {
            impl.Log("AutoProxy script error: FindProxyForURL is not a function");
            error = kErrorBadAutoProxyScript;
        }
        else
        {
            PushAnsi(ctx, url);
            PushAnsi(ctx, host);
            if (duk_pcall(ctx, 2) != 0)
                error = impl.Failure("in FindProxyForURL");
            else if (!duk_is_string(ctx, -1))
            {
                impl.Log("AutoProxy script error: FindProxyForURL gave no string");
                error = kErrorBadAutoProxyScript;
            }
            else
            {
                duk_size_t length = 0;
                const char* text = duk_get_lstring(ctx, -1, &length);
                result = ToAnsi(FromUtf8(std::string_view(text, std::min<size_t>(length, impl.options.maxAnswerBytes))));
                if (length > impl.options.maxAnswerBytes)
                {
                    impl.Log("AutoProxy script answer cut at " + std::to_string(impl.options.maxAnswerBytes) +
                             " bytes of " + std::to_string(length));
                }
            }
        }
    }
    duk_set_top(ctx, base);
    return error;
}

uint32_t AutoProxyScriptEngine::DeInitialize()
{
    if (!m_impl->ctx)
        return kErrorInvalidOperation;
    m_impl->Destroy();
    return kErrorSuccess;
}
}
