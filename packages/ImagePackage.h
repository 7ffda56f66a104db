#pragma once
// An image the server sends (family 3, type id 36), such as the logo it
// answers to "GET DIALOG LOGO": a kind byte, a name and the image's bytes.

#include "packages/TypedPackage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ServerInfoPackages
{
class CImagePackage : public CorePackageTypes::CTypedPackage<3, 36>
{
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr uint8_t kMinimumVersion = 1;

    CImagePackage() = default;
    CImagePackage(const CImagePackage& other) = default;
    ~CImagePackage() override;

    CorePackageTypes::CPackagePtr Clone() const override;

    uint8_t GetImageKind() const noexcept { return m_imageKind; }
    void SetImageKind(uint8_t kind) noexcept { m_imageKind = kind; }
    const std::wstring& GetImageName() const noexcept { return m_imageName; }
    void SetImageName(std::wstring name) { m_imageName = std::move(name); }
    const std::vector<uint8_t>& GetImageBytes() const noexcept { return m_imageBytes; }
    void SetImageBytes(std::vector<uint8_t> bytes) { m_imageBytes = std::move(bytes); }

    // Section, version 1: kind byte, name, byte count and the bytes (10 +
    // the name + the bytes). A read replaces the bytes; a count beyond the
    // body fails it.
    uint32_t GetSerialisedSize() const override;
    bool WriteBody() override;
    bool ReadBody() override;

private:
    uint8_t m_imageKind = 0;
    std::wstring m_imageName;
    std::vector<uint8_t> m_imageBytes;
};
}
