#pragma once
// Stands in for the machine's processor and memory figures while it lives:
// answers the system information, processor identification leaves and
// memory status it was given.

#include "platform/system/SystemInfo.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace testsupport
{
class FakeSystemInfo : public platform::ISystemInfoSource
{
public:
    FakeSystemInfo();
    ~FakeSystemInfo() override;
    FakeSystemInfo(const FakeSystemInfo&) = delete;
    FakeSystemInfo& operator=(const FakeSystemInfo&) = delete;

    SYSTEM_INFO info;
    MEMORYSTATUSEX memory;
    bool memoryAnswers = true;
    std::string hostName = "fakehost";
    // Registers EAX, EBX, ECX, EDX by leaf; a missing leaf is not there.
    std::map<uint32_t, std::array<uint32_t, 4>> leaves;

    // Leaves 0 and 1 of a processor with the vendor text (12 characters) and
    // the signature (stepping in bits 0-3, model 4-7, family 8-11), and the
    // brand leaves when a brand is given.
    void SetProcessor(const std::string& vendor, uint32_t signature, const std::string& brand = std::string());

    void GetNativeSystemInfo(SYSTEM_INFO& out) override { out = info; }
    bool GlobalMemoryStatusEx(MEMORYSTATUSEX& out) override;
    bool CpuId(uint32_t leaf, uint32_t registers[4]) override;
    bool GetHostName(std::string& name) override
    {
        name = hostName;
        return true;
    }

private:
    platform::ISystemInfoSource* m_previous;
};
}
