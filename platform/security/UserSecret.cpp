#include "platform/security/UserSecret.h"

#include "platform/security/RandomSource.h"
#include "platform/security/SecureWipe.h"
#include "platform/files/XdgFolders.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
constexpr size_t kSecretBytes = 32;
constexpr const char* kFileName = "user-secret";

std::string NewSecret()
{
    unsigned char bytes[kSecretBytes];
    if (!GenerateRandomBytes(bytes, sizeof bytes))
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes)
    {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    SecureWipe(bytes, sizeof bytes);
    return text;
}

bool IsSecretText(const std::string& text)
{
    if (text.size() != kSecretBytes * 2)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The keyring through libsecret, loaded at run time so that the program
// runs where the library is not installed. The declarations are the
// library's documented C interface.
namespace keyring
{
enum SchemaAttributeType
{
    AttributeString = 0
};
struct SchemaAttribute
{
    const char* name;
    SchemaAttributeType type;
};
struct Schema
{
    const char* name;
    int flags;
    SchemaAttribute attributes[32];
    int reserved;
    void* reserved1;
    void* reserved2;
    void* reserved3;
    void* reserved4;
    void* reserved5;
    void* reserved6;
    void* reserved7;
};
struct Error
{
    unsigned domain;
    int code;
    char* message;
};

using LookupFn = char* (*)(const Schema*, void*, Error**, ...);
using StoreFn = int (*)(const Schema*, const char*, const char*, const char*, void*, Error**, ...);
using FreeFn = void (*)(char*);
using ErrorFreeFn = void (*)(Error*);

const Schema& ProductSchema()
{
    static const Schema schema = {"org.zentry8.UserSecret", 0, {{"purpose", AttributeString}, {nullptr, AttributeString}},
                                  0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return schema;
}

enum class Lookup
{
    Found,
    Missing,
    Unavailable
};

struct Library
{
    LookupFn lookup = nullptr;
    StoreFn store = nullptr;
    FreeFn release = nullptr;
    ErrorFreeFn releaseError = nullptr;
};

// Only where a session bus runs: without one the library would try to
// start a bus of its own. The library stays loaded once loaded.
const Library* Load()
{
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus)
        return nullptr;
    static const Library library = [] {
        Library loaded;
        if (void* handle = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL))
        {
            loaded.lookup = reinterpret_cast<LookupFn>(::dlsym(handle, "secret_password_lookup_sync"));
            loaded.store = reinterpret_cast<StoreFn>(::dlsym(handle, "secret_password_store_sync"));
            loaded.release = reinterpret_cast<FreeFn>(::dlsym(handle, "secret_password_free"));
            loaded.releaseError = reinterpret_cast<ErrorFreeFn>(::dlsym(handle, "g_error_free"));
        }
        return loaded;
    }();
    return library.lookup && library.store && library.release && library.releaseError ? &library : nullptr;
}

Lookup Find(const Library& library, std::string& secret)
{
    Error* error = nullptr;
    char* stored = library.lookup(&ProductSchema(), nullptr, &error, "purpose", "stored-passwords", nullptr);
    if (error)
    {
        library.releaseError(error);
        if (stored)
            library.release(stored);
        return Lookup::Unavailable;
    }
    if (!stored)
        return Lookup::Missing;
    const bool valid = IsSecretText(stored);
    if (valid)
        secret = stored;
    library.release(stored);
    return valid ? Lookup::Found : Lookup::Unavailable;
}

bool Store(const Library& library, const std::string& secret)
{
    Error* error = nullptr;
    const int stored = library.store(&ProductSchema(), nullptr, "Zentry8 stored passwords", secret.c_str(), nullptr,
                                     &error, "purpose", "stored-passwords", nullptr);
    if (error)
        library.releaseError(error);
    return stored && !error;
}
}

bool ReadAll(int fd, std::string& text)
{
    char buffer[256];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > 4096)
            return false;
    }
}
}

bool ReadOrCreateUserSecretFile(const std::filesystem::path& folder, std::string& secret)
{
    if (!CreatePrivateFolders(folder))
        return false;
    const std::filesystem::path path = folder / kFileName;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT)
    {
        // Written beside and linked in place, so that a reader never sees a
        // half-written file and two programs starting at once agree.
        std::string made = NewSecret();
        if (made.empty())
            return false;
        const std::filesystem::path temp = folder / (std::string(kFileName) + "." + std::to_string(::getpid()) + ".tmp");
        const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0)
            return false;
        const bool written = ::write(out, made.data(), made.size()) == static_cast<ssize_t>(made.size()) &&
                             ::fsync(out) == 0;
        ::close(out);
        SecureWipe(made.data(), made.size());
        const bool linked = written && ::link(temp.c_str(), path.c_str()) == 0;
        ::unlink(temp.c_str());
        if (!linked && errno != EEXIST)
            return false;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid() ||
        ((info.st_mode & 077) && ::fchmod(fd, 0600) != 0))
    {
        ::close(fd);
        return false;
    }
    std::string text;
    const bool read = ReadAll(fd, text);
    ::close(fd);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const bool valid = read && IsSecretText(text);
    if (valid)
        secret = text;
    SecureWipe(text.data(), text.size());
    return valid;
}

bool GetUserSecret(std::string& secret)
{
    static std::mutex lock;
    static std::string cached;
    std::lock_guard<std::mutex> guard(lock);
    if (cached.empty())
    {
        const std::filesystem::path home = GetUserDataHome();
        const std::filesystem::path folder = home.empty() ? home : home / kProductFolder;
        std::string found;
        const keyring::Library* library = keyring::Load();
        const keyring::Lookup lookup = library ? keyring::Find(*library, found) : keyring::Lookup::Unavailable;
        if (lookup == keyring::Lookup::Missing)
        {
            // A secret kept in the file before the keyring ran moves to the
            // keyring, so that what it sealed still opens.
            std::error_code error;
            const bool inFile = !folder.empty() && std::filesystem::exists(folder / kFileName, error);
            if (inFile && ReadOrCreateUserSecretFile(folder, found))
                keyring::Store(*library, found);
            else if (!inFile)
            {
                found = NewSecret();
                if (found.empty() || !keyring::Store(*library, found))
                    found.clear();
            }
        }
        if (found.empty() && (folder.empty() || !ReadOrCreateUserSecretFile(folder, found)))
            return false;
        cached = found;
        SecureWipe(found.data(), found.size());
    }
    secret = cached;
    return true;
}
}
