#pragma once
// A picture of a workbook's picture registry: the image with its id (0
// before it is registered, -1 for the registry's empty picture) and its
// name, unique within the registry.
//
// Stored form: the tag "ZenPic" and version 1, the CPicture part, the 32-bit
// id and the name as a wide string.

#include <cstdint>
#include <string>

#include "grid/views/Picture.h"

class CZentryPicture : public CPicture
{
public:
    static constexpr const char* kClassTag = "ZenPic";
    static constexpr uint32_t kVersion = 1;

    CZentryPicture() = default;
    CZentryPicture(std::wstring name, int frameCount) : CPicture(frameCount), m_name(std::move(name)) {}
    CZentryPicture(int32_t id, std::wstring name, int frameCount)
        : CPicture(frameCount), m_id(id), m_name(std::move(name))
    {
    }

    // Loading throws the workbook archive error for a bad record.
    void Serialize(platform::Archive& archive, const CSerializationContext& context) override;

    int32_t GetId() const noexcept { return m_id; }
    void SetId(int32_t id) noexcept { m_id = id; }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }

private:
    int32_t m_id = 0;
    std::wstring m_name;
};
