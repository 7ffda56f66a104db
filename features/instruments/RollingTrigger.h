#pragma once
// When a rolling item moves on: the trigger sequence whose current item it
// follows, the item that was current when it last rolled, and the tenors
// through which its first and second periods are followed.

#include <cstdint>

namespace platform
{
class Archive;
}
class CSerializationContext;

class CRollingTrigger
{
public:
    static constexpr uint32_t kVersion = 3;

    // Cleared: disabled, every field 0.
    CRollingTrigger() = default;
    CRollingTrigger(bool enabled, uint32_t triggerSequenceId, uint32_t firstTenor, uint32_t secondTenor) noexcept
        : enabled(enabled), triggerSequenceId(triggerSequenceId), firstTenor(firstTenor), secondTenor(secondTenor)
    {
    }
    CRollingTrigger(bool enabled, uint32_t triggerSequenceId, uint32_t lastTriggerItemId, uint32_t firstTenor,
                    uint32_t secondTenor) noexcept
        : enabled(enabled), triggerSequenceId(triggerSequenceId), lastTriggerItemId(lastTriggerItemId),
          firstTenor(firstTenor), secondTenor(secondTenor)
    {
    }

    bool operator==(const CRollingTrigger& other) const noexcept = default;

    // The archive form: the class tag (always written, read only when the
    // context has class tags), version 3 (0 to 3 read), then the fields; the
    // tenors only from version 3. Errors are the archive's exceptions.
    void Serialize(platform::Archive& archive, const CSerializationContext& context);

    bool enabled = false;
    uint32_t triggerSequenceId = 0;
    // 0 until the item first rolls or is refreshed.
    uint32_t lastTriggerItemId = 0;
    // 0: none.
    uint32_t firstTenor = 0;
    uint32_t secondTenor = 0;
};
