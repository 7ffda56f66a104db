#include "platform/security/RandomSource.h"

#include <atomic>
#include <cerrno>
#include <sys/random.h>

namespace platform
{
namespace
{
std::atomic<IRandomSource*> g_randomSource{nullptr};

bool FillFromSystem(void* buffer, size_t length)
{
    auto* out = static_cast<unsigned char*>(buffer);
    size_t got = 0;
    while (got < length)
    {
        const ssize_t n = getrandom(out + got, length - got, 0);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}
}

bool GenerateRandomBytes(void* buffer, size_t length)
{
    if (IRandomSource* source = g_randomSource.load(std::memory_order_acquire))
        return source->Fill(buffer, length);
    return FillFromSystem(buffer, length);
}

IRandomSource* SetRandomSource(IRandomSource* source)
{
    return g_randomSource.exchange(source, std::memory_order_acq_rel);
}
}
