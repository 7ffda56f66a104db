#include "grid/views/PictureFormatter.h"

#include <algorithm>

#include <QPagedPaintDevice>

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

bool IsPrintingDevice(const QPaintDevice* device) noexcept
{
    // Printers and PDF writers are the paged devices.
    return dynamic_cast<const QPagedPaintDevice*>(device) != nullptr;
}

namespace
{
void ReadWriteFormatTag(platform::Archive& archive, const char* tag, const CSerializationContext& context)
{
    if (!context.HasClassTags())
        return;
    if (ReadWriteClassTag(archive, tag, 1) != 1 && archive.IsLoading())
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
}

int HalfTowardZero(int value) { return value / 2; }
}

void CPictureRatioFormatter::NaturalSize(const QPaintDevice* device, gui::RECT& target, const gui::RECT& cell,
                                         gui::SIZE picture)
{
    // A printed picture fills its cell: the printer's pixels are not the screen's.
    if (IsPrintingDevice(device))
        return;
    target = gui::RECT{cell.left, cell.top, cell.left + picture.cx, cell.top + picture.cy};
}

void CPictureRatioFormatter::NarrowToRatio(gui::RECT& target, gui::SIZE picture, double ratio)
{
    if (!(ratio > 0))
        return;
    const int width = static_cast<int>(picture.cx / ratio);
    const int excess = (target.right - target.left) - width;
    if (excess > 0)
    {
        target.left += HalfTowardZero(excess);
        target.right -= HalfTowardZero(excess);
    }
}

void CPictureRatioFormatter::ShortenToRatio(gui::RECT& target, gui::SIZE picture, double ratio)
{
    if (!(ratio > 0))
        return;
    const int height = static_cast<int>(picture.cy / ratio);
    const int excess = (target.bottom - target.top) - height;
    if (excess > 0)
    {
        target.top += HalfTowardZero(excess);
        target.bottom -= HalfTowardZero(excess);
    }
}

void CPictureRatioFormatter::FitKeepingRatio(gui::RECT& target, gui::SIZE picture, double widthRatio,
                                             double heightRatio)
{
    if (heightRatio > widthRatio)
        NarrowToRatio(target, picture, heightRatio);
    else
        ShortenToRatio(target, picture, widthRatio);
}

void CPictureRatioFormatter::Apply(const QPaintDevice* device, gui::RECT& target, const gui::RECT& cell,
                                   gui::SIZE picture) const
{
    if (m_flags & kNaturalSize)
    {
        NaturalSize(device, target, cell, picture);
        return;
    }
    // An empty target has no ratio; the picture then keeps the target.
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    if (width <= 0 || height <= 0)
        return;
    const double widthRatio = static_cast<double>(picture.cx) / width;
    const double heightRatio = static_cast<double>(picture.cy) / height;
    if (m_flags & kKeepRatio)
        FitKeepingRatio(target, picture, widthRatio, heightRatio);
    if ((m_flags & kWidthFollowsHeight) && (m_flags & kHeightFollowsWidth))
        return;
    if (m_flags & kWidthFollowsHeight)
        NarrowToRatio(target, picture, heightRatio);
    if (m_flags & kHeightFollowsWidth)
        ShortenToRatio(target, picture, widthRatio);
}

bool CPictureRatioFormatter::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    ReadWriteFormatTag(archive, kClassTag, context);
    if (archive.IsStoring())
        archive << m_flags;
    else
        archive >> m_flags;
    return true;
}

void CPictureAlignFormatter::AlignHorizontally(gui::RECT& target, const gui::RECT& cell) const
{
    const int width = target.right - target.left;
    if (m_horizontal == kLeft)
        target.left = cell.left;
    else if (m_horizontal == kRight)
        target.left = std::max(cell.left, cell.right - width);
    else
        target.left = std::max(cell.left + HalfTowardZero(cell.right - cell.left) - HalfTowardZero(width), target.left);
    target.right = target.left + width;
}

void CPictureAlignFormatter::AlignVertically(gui::RECT& target, const gui::RECT& cell) const
{
    const int height = target.bottom - target.top;
    if (m_vertical == kTop)
    {
        target.top = cell.top;
        target.bottom = target.top + height;
    }
    else if (m_vertical == kBottom)
    {
        // A picture taller than the cell is squeezed into it.
        target.top = std::max(cell.top, cell.bottom - height);
        target.bottom = cell.bottom;
    }
    else
    {
        target.top = std::max(cell.top + HalfTowardZero(cell.bottom - cell.top) - HalfTowardZero(height), target.top);
        target.bottom = target.top + height;
    }
}

void CPictureAlignFormatter::Apply(const QPaintDevice*, gui::RECT& target, const gui::RECT& cell, gui::SIZE) const
{
    AlignHorizontally(target, cell);
    AlignVertically(target, cell);
}

bool CPictureAlignFormatter::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    ReadWriteFormatTag(archive, kClassTag, context);
    if (archive.IsStoring())
        archive << m_horizontal << m_vertical;
    else
        archive >> m_horizontal >> m_vertical;
    return true;
}

CPictureFormatter::CPictureFormatter(const CPictureFormatter& other)
{
    for (const auto& [type, format] : other.m_formats)
        m_formats.emplace(type, format->Clone());
}

CPictureFormatter& CPictureFormatter::operator=(const CPictureFormatter& other)
{
    if (this != &other)
    {
        CPictureFormatter copy(other);
        m_formats.swap(copy.m_formats);
    }
    return *this;
}

void CPictureFormatter::Add(std::unique_ptr<IPictureFormat> format)
{
    if (format)
        m_formats.emplace(format->GetType(), std::move(format));
}

IPictureFormat* CPictureFormatter::Find(int32_t type) const
{
    const auto found = m_formats.find(type);
    return found == m_formats.end() ? nullptr : found->second.get();
}

gui::RECT CPictureFormatter::ComputeTarget(const QPaintDevice* device, const gui::RECT& cell, gui::SIZE picture) const
{
    gui::RECT target = cell;
    for (const auto& entry : m_formats)
        entry.second->Apply(device, target, cell, picture);
    return target;
}

bool CPictureFormatter::Serialize(platform::Archive& archive, const CSerializationContext& context)
{
    ReadWriteFormatTag(archive, kClassTag, context);
    if (archive.IsStoring())
    {
        archive << static_cast<uint32_t>(m_formats.size());
        for (const auto& [type, format] : m_formats)
        {
            archive << type;
            if (!format->Serialize(archive, context))
                return false;
        }
        return true;
    }
    uint32_t count = 0;
    archive >> count;
    // Each formatter takes at least its 4-byte type.
    CheckArchiveCount(archive, count, UINT32_MAX);
    m_formats.clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t type = 0;
        archive >> type;
        std::unique_ptr<IPictureFormat> format;
        if (type == CPictureRatioFormatter::kType)
            format = std::make_unique<CPictureRatioFormatter>();
        else if (type == CPictureAlignFormatter::kType)
            format = std::make_unique<CPictureAlignFormatter>();
        else
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        if (!format->Serialize(archive, context))
            return false;
        Add(std::move(format));
    }
    return true;
}
