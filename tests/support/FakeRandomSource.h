#pragma once
// Stands in for the operating system's random source while it lives: every
// fill writes the counting bytes start, start+1, ... (continuing from fill to
// fill), or a repeated pattern once given one, or fails once told to.

#include "platform/security/RandomSource.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace testsupport
{
class FakeRandomSource : public platform::IRandomSource
{
public:
    FakeRandomSource();
    ~FakeRandomSource() override;
    FakeRandomSource(const FakeRandomSource&) = delete;
    FakeRandomSource& operator=(const FakeRandomSource&) = delete;

    void Fail(bool fail = true) noexcept { m_fail = fail; }
    // Every fill from now on repeats these bytes from their start.
    void Repeat(std::vector<uint8_t> pattern) { m_pattern = std::move(pattern); }
    // How many fills were asked for.
    int Fills() const noexcept { return m_fills; }

    bool Fill(void* buffer, size_t length) override;

private:
    platform::IRandomSource* m_previous;
    std::atomic<bool> m_fail{false};
    std::atomic<int> m_fills{0};
    uint8_t m_next = 0;
    std::vector<uint8_t> m_pattern;
};
}
