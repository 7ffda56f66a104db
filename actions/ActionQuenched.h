#pragma once
// An action the server held back under its rate limit: for how long, and
// whether trying again later can succeed.

#include "actions/FailedActionResult.h"

#include <cstdint>

class CActionQuenched : public CFailedActionResult
{
public:
    static const GUID kTypeId;

    // Duration 0, not possible, the default message.
    CActionQuenched() = default;
    // The message says why and for how many milliseconds.
    CActionQuenched(uint32_t duration, bool isPossible);

    GUID GetTypeId() const override;
    std::unique_ptr<CResultData> Clone() const override;
    // A section: the failure's section, version 1, duration, possible flag.
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;
    // The failure's attributes, "Duration" and "IsPossible".
    void WriteLogAttributes(CXmlElement& element) const override;

    uint32_t GetDuration() const noexcept { return m_duration; }
    bool IsPossible() const noexcept { return m_isPossible; }

private:
    uint32_t m_duration = 0;
    bool m_isPossible = false;
};
