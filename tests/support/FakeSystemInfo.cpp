#include "tests/support/FakeSystemInfo.h"

#include <algorithm>
#include <cstring>

namespace testsupport
{
namespace
{
// Up to 16 characters as four little-endian words.
std::array<uint32_t, 4> Words(const std::string& text, size_t offset)
{
    std::array<uint32_t, 4> words{};
    char bytes[16] = {};
    if (offset < text.size())
        std::memcpy(bytes, text.data() + offset, std::min<size_t>(16, text.size() - offset));
    std::memcpy(words.data(), bytes, 16);
    return words;
}
}

FakeSystemInfo::FakeSystemInfo() : m_previous(platform::SetSystemInfoSource(this))
{
    memory.dwLength = sizeof(MEMORYSTATUSEX);
}

FakeSystemInfo::~FakeSystemInfo() { platform::SetSystemInfoSource(m_previous); }

void FakeSystemInfo::SetProcessor(const std::string& vendor, uint32_t signature, const std::string& brand)
{
    leaves.clear();
    const auto v = Words(vendor, 0);
    // The vendor text runs through EBX, EDX, ECX.
    leaves[0] = {1, v[0], v[2], v[1]};
    leaves[1] = {signature, 0, 0, 0};
    if (brand.empty())
    {
        leaves[0x80000000] = {0x80000001, 0, 0, 0};
        return;
    }
    leaves[0x80000000] = {0x80000004, 0, 0, 0};
    for (uint32_t i = 0; i < 3; ++i)
        leaves[0x80000002 + i] = Words(brand, 16 * i);
}

bool FakeSystemInfo::GlobalMemoryStatusEx(MEMORYSTATUSEX& out)
{
    if (!memoryAnswers)
        return false;
    out = memory;
    return true;
}

bool FakeSystemInfo::CpuId(uint32_t leaf, uint32_t registers[4])
{
    const auto found = leaves.find(leaf);
    if (found == leaves.end())
        return false;
    std::memcpy(registers, found->second.data(), 16);
    return true;
}
}
