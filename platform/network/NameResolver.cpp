#include "platform/network/NameResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

namespace platform
{
namespace
{
uint32_t WsaCodeOf(int gaiError) noexcept
{
    switch (gaiError)
    {
    case EAI_NONAME:
        return kWsaHostNotFound;
    case EAI_AGAIN:
        return kWsaTryAgain;
#ifdef EAI_NODATA
    case EAI_NODATA:
        return kWsaNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
        return kWsaNoData;
#endif
    default:
        return kWsaNoRecovery;
    }
}

// A look-up that waits this long for the system's resolver gives up with
// "try again" (a name server that does not answer would hold it for many
// seconds); the resolver's own thread then finishes on its own. A look-up
// answered in time waits for its thread to end: the C library frees a
// thread's resolver state only as the thread ends, so a thread left ending
// on its own could still hold it when the process ends.
constexpr std::chrono::milliseconds kLookUpTimeout{2000};

class SystemResolver final : public INameResolver
{
public:
    ResolveResult ResolveIPv4(const std::string& name) override
    {
        struct Shared
        {
            std::mutex mutex;
            std::condition_variable done;
            bool finished = false;
            ResolveResult result;
        };
        auto shared = std::make_shared<Shared>();
        std::thread worker;
        try
        {
            worker = std::thread([shared, name] {
                ResolveResult result = ResolveNow(name);
                const std::lock_guard<std::mutex> lock(shared->mutex);
                shared->result = std::move(result);
                shared->finished = true;
                shared->done.notify_all();
            });
        }
        catch (const std::system_error&)
        {
            return ResolveNow(name);
        }
        std::unique_lock<std::mutex> lock(shared->mutex);
        if (!shared->done.wait_for(lock, kLookUpTimeout, [&shared] { return shared->finished; }))
        {
            worker.detach();
            ResolveResult late;
            late.error = kWsaTryAgain;
            return late;
        }
        ResolveResult result = std::move(shared->result);
        lock.unlock();
        worker.join();
        return result;
    }

    static ResolveResult ResolveNow(const std::string& name)
    {
        ResolveResult result;
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &found);
        if (rc != 0)
        {
            result.error = WsaCodeOf(rc);
            return result;
        }
        std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, &freeaddrinfo);
        for (const addrinfo* entry = found; entry; entry = entry->ai_next)
        {
            if (entry->ai_family != AF_INET || !entry->ai_addr)
                continue;
            char text[INET_ADDRSTRLEN] = {};
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            if (!inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
                continue;
            std::string dotted(text);
            // getaddrinfo gives one entry per socket type; keep each address once.
            bool seen = false;
            for (const auto& known : result.addresses)
                seen = seen || known == dotted;
            if (!seen)
                result.addresses.push_back(std::move(dotted));
        }
        if (result.addresses.empty())
            result.error = kWsaNoData;
        return result;
    }

    std::string LocalHostName() override
    {
        char name[256] = {};
        if (gethostname(name, sizeof name - 1) != 0)
            return {};
        return name;
    }

    std::string HostNameOfAddress(const std::string& dotted) override
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        if (inet_pton(AF_INET, dotted.c_str(), &address.sin_addr) != 1)
            return {};
        char name[NI_MAXHOST] = {};
        if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, name, sizeof name, nullptr, 0,
                        NI_NAMEREQD) != 0)
            return {};
        return name;
    }

    std::string OfficialHostName(const std::string& name) override
    {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_flags = AI_CANONNAME;
        addrinfo* found = nullptr;
        if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0)
            return {};
        std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, &freeaddrinfo);
        return found && found->ai_canonname ? found->ai_canonname : "";
    }

    std::vector<std::string> SearchDomains() override
    {
        std::ifstream in("/etc/resolv.conf");
        if (in)
        {
            std::ostringstream text;
            text << in.rdbuf();
            auto domains = ParseResolverSearchDomains(text.str());
            if (!domains.empty())
                return domains;
        }
        // Without a search list the domain of the host's canonical name serves.
        const std::string host = LocalHostName();
        if (host.empty())
            return {};
        addrinfo hints{};
        hints.ai_flags = AI_CANONNAME;
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
            return {};
        std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, &freeaddrinfo);
        const std::string canonical = found && found->ai_canonname ? found->ai_canonname : "";
        const auto dot = canonical.find('.');
        if (dot == std::string::npos || dot + 1 >= canonical.size())
            return {};
        return {canonical.substr(dot + 1)};
    }
};
}

std::vector<std::string> ParseResolverSearchDomains(const std::string& resolvConf)
{
    std::vector<std::string> domains;
    std::istringstream lines(resolvConf);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || (keyword != "search" && keyword != "domain"))
            continue;
        domains.clear();
        std::string domain;
        while (words >> domain && domain[0] != '#' && domain[0] != ';')
        {
            while (!domain.empty() && domain.back() == '.')
                domain.pop_back();
            if (!domain.empty())
                domains.push_back(domain);
            if (keyword == "domain")
                break;
        }
    }
    return domains;
}

INameResolver& SystemNameResolver()
{
    static SystemResolver resolver;
    return resolver;
}
}
