#pragma once
// Where a picture sits in its cell: a ratio formatter (type 1) scales it and
// an alignment formatter (type 2) places it; the picture formatter applies
// them in ascending type order to the cell rectangle and the picture's size
// (already zoomed) to give the rectangle the picture is drawn into.
//
// Stored form (inside a picture object's record; tagged archives only carry
// the tags): "CPictureFormatter" and version 1, the formatter count, then
// each formatter's type and record: "CPictureRatioFormatter" 1 and the
// flags, or "CPictureAlignFormatter" 1, the horizontal and then the vertical
// flags. A type other than 1 or 2 has no length to skip it by, so it fails
// the load as bad schema.

#include <cstdint>
#include <map>
#include <memory>

#include "platform/gui/WinTypes.h"

class QPaintDevice;
namespace platform
{
class Archive;
}
class CSerializationContext;

// Whether drawing goes to a printer (or a PDF file printed to).
bool IsPrintingDevice(const QPaintDevice* device) noexcept;

class IPictureFormat
{
public:
    virtual ~IPictureFormat() = default;
    // Moves target (on entry the rectangle so far) for a picture of the size
    // in the cell.
    virtual void Apply(const QPaintDevice* device, gui::RECT& target, const gui::RECT& cell, gui::SIZE picture) const = 0;
    virtual int32_t GetType() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual bool SetFlags(uint32_t flags) = 0;
    virtual std::unique_ptr<IPictureFormat> Clone() const = 0;
    // Loading throws the workbook archive error for a bad record.
    virtual bool Serialize(platform::Archive& archive, const CSerializationContext& context) = 0;
};

class CPictureRatioFormatter : public IPictureFormat
{
public:
    static constexpr int32_t kType = 1;
    static constexpr const char* kClassTag = "CPictureRatioFormatter";
    static constexpr uint32_t kKeepRatio = 0x1;
    static constexpr uint32_t kWidthFollowsHeight = 0x10;
    static constexpr uint32_t kHeightFollowsWidth = 0x100;
    static constexpr uint32_t kNaturalSize = 0x1000;

    explicit CPictureRatioFormatter(uint32_t flags = kKeepRatio) : m_flags(flags) {}

    void Apply(const QPaintDevice* device, gui::RECT& target, const gui::RECT& cell, gui::SIZE picture) const override;
    int32_t GetType() const override { return kType; }
    uint32_t GetFlags() const override { return m_flags; }
    bool SetFlags(uint32_t flags) override
    {
        m_flags = flags;
        return true;
    }
    std::unique_ptr<IPictureFormat> Clone() const override { return std::make_unique<CPictureRatioFormatter>(*this); }
    bool Serialize(platform::Archive& archive, const CSerializationContext& context) override;

    static void FitKeepingRatio(gui::RECT& target, gui::SIZE picture, double widthRatio, double heightRatio);
    // Narrows the target around its centre to the picture's width at the ratio.
    static void NarrowToRatio(gui::RECT& target, gui::SIZE picture, double ratio);
    // Shortens it around its middle to the picture's height at the ratio.
    static void ShortenToRatio(gui::RECT& target, gui::SIZE picture, double ratio);
    static void NaturalSize(const QPaintDevice* device, gui::RECT& target, const gui::RECT& cell, gui::SIZE picture);

private:
    uint32_t m_flags;
};

class CPictureAlignFormatter : public IPictureFormat
{
public:
    static constexpr int32_t kType = 2;
    static constexpr const char* kClassTag = "CPictureAlignFormatter";
    static constexpr uint32_t kLeft = 0x10;
    static constexpr uint32_t kCentre = 0x100;
    static constexpr uint32_t kRight = 0x1000;
    static constexpr uint32_t kTop = 0x10000;
    static constexpr uint32_t kMiddle = 0x100000;
    static constexpr uint32_t kBottom = 0x1000000;

    CPictureAlignFormatter(uint32_t horizontal = kCentre, uint32_t vertical = kMiddle)
        : m_horizontal(horizontal), m_vertical(vertical)
    {
    }

    void Apply(const QPaintDevice* device, gui::RECT& target, const gui::RECT& cell, gui::SIZE picture) const override;
    int32_t GetType() const override { return kType; }
    // Both flag words together.
    uint32_t GetFlags() const override { return m_horizontal | m_vertical; }
    // Replaces the horizontal flags only.
    bool SetFlags(uint32_t flags) override
    {
        m_horizontal = flags;
        return true;
    }
    std::unique_ptr<IPictureFormat> Clone() const override { return std::make_unique<CPictureAlignFormatter>(*this); }
    bool Serialize(platform::Archive& archive, const CSerializationContext& context) override;

    void AlignHorizontally(gui::RECT& target, const gui::RECT& cell) const;
    void AlignVertically(gui::RECT& target, const gui::RECT& cell) const;
    uint32_t GetHorizontal() const noexcept { return m_horizontal; }
    uint32_t GetVertical() const noexcept { return m_vertical; }

private:
    uint32_t m_horizontal;
    uint32_t m_vertical;
};

class CPictureFormatter
{
public:
    static constexpr const char* kClassTag = "CPictureFormatter";

    CPictureFormatter() = default;
    CPictureFormatter(const CPictureFormatter& other);
    CPictureFormatter& operator=(const CPictureFormatter& other);
    CPictureFormatter(CPictureFormatter&&) = default;
    CPictureFormatter& operator=(CPictureFormatter&&) = default;

    void Clear() { m_formats.clear(); }
    // Kept under its type unless a formatter of that type is there already.
    void Add(std::unique_ptr<IPictureFormat> format);
    IPictureFormat* Find(int32_t type) const;
    bool IsEmpty() const noexcept { return m_formats.empty(); }
    // The cell rectangle moved by every formatter in type order.
    gui::RECT ComputeTarget(const QPaintDevice* device, const gui::RECT& cell, gui::SIZE picture) const;
    // Loading throws the workbook archive error for a bad record.
    bool Serialize(platform::Archive& archive, const CSerializationContext& context);

private:
    std::map<int32_t, std::unique_ptr<IPictureFormat>> m_formats;
};
