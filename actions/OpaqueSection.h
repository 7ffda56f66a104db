#pragma once
// A versioned blob section kept as bytes: read whole (its length word and
// contents) and written back unchanged. It carries the bodies this client passes on
// without reading them; one that holds nothing cannot be written, so no
// made-up bytes ever reach a server.

#include <cstdint>
#include <optional>
#include <vector>

class CBlobField;

class COpaqueSection
{
public:
    // False, holding nothing, when the length word or the bytes are missing,
    // or the section is empty or has the version byte 0.
    bool Read(CBlobField& blob);
    // False when nothing is held or the blob lacks room.
    bool Write(CBlobField& blob) const;
    // 4 + the contents, or 0 when nothing is held.
    uint32_t GetSerialisedSize() const noexcept;

    bool IsHeld() const noexcept { return m_contents.has_value(); }
    // The contents after the length word (empty when nothing is held).
    const std::vector<uint8_t>& GetContents() const noexcept;

    bool operator==(const COpaqueSection&) const = default;

private:
    std::optional<std::vector<uint8_t>> m_contents;
};
