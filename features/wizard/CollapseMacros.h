#pragma once
// The collapse buttons of a price sheet: whether they show the chosen
// picture, and the picture's id in the document's picture registry (-1: no
// picture, and no collapse column). A text and a flag are kept with them
// and not used otherwise.

#include <cstdint>
#include <string>

namespace platform
{
class Archive;
}

namespace nsWorkbookWiz::nsDisplayOptions
{
class CCollapseMacros
{
public:
    static constexpr int32_t kNoPicture = -1;

    CCollapseMacros() = default;
    CCollapseMacros(const CCollapseMacros&) = default;
    CCollapseMacros& operator=(const CCollapseMacros&) = default;
    virtual ~CCollapseMacros() = default;

    bool GetUsePicture() const noexcept { return m_usePicture; }
    void SetUsePicture(bool use) noexcept { m_usePicture = use; }
    int32_t GetPictureId() const noexcept { return m_pictureId; }
    void SetPictureId(int32_t id) noexcept { m_pictureId = id; }
    void ResetPictureId() noexcept { m_pictureId = kNoPicture; }

    // The record "PSWCollapseMacros" version 1: text, flag, use-picture,
    // picture id.
    void Serialize(platform::Archive& archive);

private:
    std::wstring m_text;
    bool m_flag = true;
    bool m_usePicture = true;
    int32_t m_pictureId = kNoPicture;
};
}
