#include "grid/views/Picture.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

#include "app/shell/WorkbookArchive.h"
#include "foundation/FileUtility.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/BoundedImage.h"
#include "records/SerializationContext.h"

#include <algorithm>

QImage DecodePictureBytes(const std::vector<uint8_t>& bytes, uint64_t maxDecodedBytes)
{
    if (bytes.empty() || bytes.size() > CPicture::kMaxStoredBytes)
        return QImage();
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size()));
    return gui::DecodeBoundedImage(data, std::min(maxDecodedBytes, CPicture::kMaxDecodedBytes));
}

uint64_t CPicture::GetDecodedBytes() const noexcept
{
    return gui::DecodedImageBytes(m_image.width(), m_image.height());
}

bool CPicture::LoadFromBytes(std::vector<uint8_t> bytes)
{
    QImage image = DecodePictureBytes(bytes, m_decodeLimit);
    if (image.isNull())
        return false;
    m_image = std::move(image);
    m_bytes = std::move(bytes);
    return true;
}

bool CPicture::LoadFromPath(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    if (!kx::file::ReadFileToVector(path, kMaxStoredBytes, bytes))
        return false;
    return LoadFromBytes(std::move(bytes));
}

bool CPicture::LoadFromResource(uint32_t id)
{
    const auto package = platform::GetResourcePackage();
    const platform::ImageResource* resource = package ? package->FindImage(id) : nullptr;
    if (!resource)
        return false;
    // The resource's lines become an XPM file, the bytes a workbook stores.
    std::string text = "/* XPM */\nstatic const char* image[] = {\n";
    for (const std::string& line : resource->xpm)
    {
        text += '"';
        for (char c : line)
        {
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += "\",\n";
    }
    text += "};\n";
    return LoadFromBytes(std::vector<uint8_t>(text.begin(), text.end()));
}

namespace
{
void PictureDeviceDpi(const QPaintDevice* device, int& dpiX, int& dpiY)
{
    dpiX = dpiY = CPicture::kImageDpi;
    if (device)
    {
        dpiX = device->logicalDpiX();
        dpiY = device->logicalDpiY();
    }
    else if (qGuiApp && QGuiApplication::primaryScreen())
    {
        dpiX = static_cast<int>(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
        dpiY = static_cast<int>(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    }
    if (dpiX <= 0)
        dpiX = CPicture::kImageDpi;
    if (dpiY <= 0)
        dpiY = CPicture::kImageDpi;
}
}

bool CPicture::GetSizeInPixels(const QPaintDevice* device, int& width, int& height) const
{
    if (m_image.isNull())
        return false;
    int dpiX = 0, dpiY = 0;
    PictureDeviceDpi(device, dpiX, dpiY);
    const int64_t stripWidth = static_cast<int64_t>(m_image.width()) * dpiX / kImageDpi;
    width = static_cast<int>(stripWidth / m_frameCount);
    height = static_cast<int>(static_cast<int64_t>(m_image.height()) * dpiY / kImageDpi);
    return true;
}

bool CPicture::Draw(QPainter& painter, int frame, const gui::RECT& rect) const
{
    if (m_image.isNull())
        return false;
    if (frame >= m_frameCount)
        frame = 0;
    const int frameWidth = m_image.width() / m_frameCount;
    QRect source = frame < 0 ? m_image.rect() : QRect(frame * frameWidth, 0, frameWidth, m_image.height());
    gui::RECT target = rect;
    if (target.left == 0 && target.top == 0 && target.right == 0 && target.bottom == 0)
    {
        int width = 0, height = 0;
        GetSizeInPixels(painter.device(), width, height);
        if (frame < 0)
            width *= m_frameCount;
        target = gui::RECT{0, 0, width, height};
    }
    if (source.isEmpty())
        return false;
    painter.drawImage(QRect(target.left, target.top, target.right - target.left, target.bottom - target.top),
                      m_image, source);
    return true;
}

void CPicture::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    const uint32_t version = SerializeVersionTag(archive, kClassTag, 1, kVersion, 0, context);
    if (archive.IsStoring())
    {
        if (version > 2)
            archive << static_cast<int32_t>(m_frameCount);
        archive << static_cast<uint32_t>(m_bytes.size());
        archive.Write(m_bytes.data(), m_bytes.size());
        return;
    }
    int32_t frameCount = 1;
    if (version > 2)
        archive >> frameCount;
    uint32_t count = 0;
    archive >> count;
    CheckArchiveCount(archive, count, kMaxStoredBytes);
    SetFrameCount(frameCount);
    if (count == 0)
    {
        m_image = QImage();
        m_bytes.clear();
        return;
    }
    std::vector<uint8_t> bytes(count);
    if (archive.Read(bytes.data(), count) != count)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::endOfFile);
    // Bytes that do not decode (a format this machine cannot read) stay, so
    // that the workbook stores them again unchanged; the picture shows empty.
    m_image = DecodePictureBytes(bytes, m_decodeLimit);
    m_bytes = std::move(bytes);
}
