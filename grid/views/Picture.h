#pragma once
// An image that a workbook carries: the image file's bytes exactly as they
// were read (so that the workbook can store them again unchanged), the image
// decoded from them, and the number of equally wide frames laid side by side
// in it. A picture object shows one frame; the management dialog's preview
// shows the whole strip.
//
// Image bytes are outside input: they decode through Qt's image readers
// (GIF, JPEG, BMP, PNG and the resource package's XPM), and an image whose
// pixels would take more than kMaxDecodedBytes (or the smaller limit the
// picture's registry gives it) is refused: by the size its file declares
// before anything is decoded, and by the size of what is decoded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "platform/gui/WinTypes.h"

class QPainter;
class QPaintDevice;
namespace platform
{
class Archive;
}
class CSerializationContext;

class CPicture
{
public:
    static constexpr const char* kClassTag = "CPicture";
    static constexpr uint32_t kVersion = 3;
    // The largest image file a workbook may hold.
    static constexpr uint32_t kMaxStoredBytes = 0xA00000;
    // The largest decoded image (32-bit pixels).
    static constexpr uint64_t kMaxDecodedBytes = 64ull * 1024 * 1024;
    // Pixels per inch of the image itself; device sizes scale from it.
    static constexpr int kImageDpi = 96;

    CPicture() = default;
    explicit CPicture(int frameCount) : m_frameCount(frameCount < 1 ? 1 : frameCount) {}
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;
    virtual ~CPicture() = default;

    // Reads the whole file and decodes it; false (nothing changed) when the
    // file cannot be read, is larger than kMaxStoredBytes or does not decode.
    bool LoadFromPath(const std::wstring& path);
    // The resource package's image of the id; false when there is none or it
    // does not decode.
    bool LoadFromResource(uint32_t id);
    // Decodes the bytes; on success they become the picture's bytes.
    bool LoadFromBytes(std::vector<uint8_t> bytes);

    // The size of one frame on the device (the screen's resolution for
    // null); false when no image is loaded.
    bool GetSizeInPixels(const QPaintDevice* device, int& width, int& height) const;
    // Draws frame (0 .. count-1; negative: the whole strip; at or beyond the
    // count: frame 0) into the rectangle; an all-zero rectangle means the
    // natural size at (0, 0). False when no image is loaded.
    bool Draw(QPainter& painter, int frame, const gui::RECT& rect) const;

    // The CPicture part of a stored picture: its tag and version (1 to 3),
    // the frame count (version 3; below 1 reads as 1), the byte count and
    // the bytes. Loading throws the workbook archive error for a bad tag or
    // version, an oversized count or a short read; bytes that do not decode
    // are kept as they are, without an image.
    virtual void Serialize(platform::Archive& archive, const CSerializationContext& context);

    bool HasImage() const noexcept { return !m_image.isNull(); }
    const std::vector<uint8_t>& GetBytes() const noexcept { return m_bytes; }
    int GetFrameCount() const noexcept { return m_frameCount; }
    // Counts below 1 count as 1: frame sizes divide by it.
    void SetFrameCount(int count) noexcept { m_frameCount = count < 1 ? 1 : count; }

    // The bytes the decoded image takes (0 without one).
    uint64_t GetDecodedBytes() const noexcept;
    // The most bytes the image decoded by the next load may take (at most
    // kMaxDecodedBytes); bytes that would decode to more load without an
    // image, as bytes that do not decode.
    void SetDecodeLimit(uint64_t maxBytes) noexcept { m_decodeLimit = maxBytes; }

private:
    QImage m_image;
    std::vector<uint8_t> m_bytes;
    int m_frameCount = 1;
    uint64_t m_decodeLimit = kMaxDecodedBytes;
};

// The image the bytes hold, or a null image when they do not decode or the
// image would be larger than maxDecodedBytes (or CPicture::kMaxDecodedBytes).
QImage DecodePictureBytes(const std::vector<uint8_t>& bytes, uint64_t maxDecodedBytes = CPicture::kMaxDecodedBytes);
