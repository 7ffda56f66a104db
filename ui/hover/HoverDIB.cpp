#include "ui/hover/HoverDIB.h"

#include "ui/hover/HoverDIBCache.h"
#include "ui/hover/HoverDIBPainter.h"

#include <algorithm>
#include <memory>

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace
{
int Clamp(int value)
{
    return std::clamp(value, 0, 255);
}

// A colour's channels in the order of the pixel bytes.
void Channels(COLORREF colour, int channels[3])
{
    channels[0] = GetBValue(colour);
    channels[1] = GetGValue(colour);
    channels[2] = GetRValue(colour);
}
}

CHoverDIB::CHoverDIB() = default;

CHoverDIB::~CHoverDIB() = default;

int CHoverDIB::StrideFor(int width)
{
    return ((width * 24 + 31) >> 3) & ~3;
}

int CHoverDIB::Luma(COLORREF colour)
{
    return GetBValue(colour) + 4 * GetGValue(colour) + 2 * GetRValue(colour);
}

template <typename F> void CHoverDIB::ForEachPixel(F f)
{
    for (int row = 0; row < GetHeight(); ++row)
        for (int column = 0; column < GetWidth(); ++column)
            f(At(row, column));
}

bool CHoverDIB::Create(int width, int height)
{
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_deviceBitmap.reset();
    m_header = BitmapInfoHeader();
    m_stride = 0;
    if (width <= 0 || height <= 0 || width > kMaximumSide || height > kMaximumSide)
        return false;
    m_stride = StrideFor(width);
    m_header.biWidth = width;
    m_header.biHeight = height;
    m_header.biSizeImage = static_cast<uint32_t>(m_stride) * static_cast<uint32_t>(height);
    m_pixels.assign(m_header.biSizeImage, 0);
    return true;
}

bool CHoverDIB::CopyFrom(const CHoverDIB& source)
{
    if (!source.HasPixels())
        return false;
    if (!HasPixels() || GetWidth() != source.GetWidth() || GetHeight() != source.GetHeight())
        if (!Create(source.GetWidth(), source.GetHeight()))
            return false;
    if (m_pixels.size() != source.m_pixels.size())
        return false;
    m_pixels = source.m_pixels;
    return true;
}

bool CHoverDIB::OpenOrCreate(const std::wstring& key, int width, int height, bool& found)
{
    m_key = key;
    if (const CHoverDIB* cached = CHoverDIBCache::Instance().Lookup(key))
    {
        found = true;
        return CopyFrom(*cached);
    }
    found = false;
    return Create(width, height);
}

void CHoverDIB::StoreInCache() const
{
    if (m_key.empty())
        return;
    auto copy = std::make_unique<CHoverDIB>();
    copy->CopyFrom(*this);
    copy->m_key = m_key;
    copy->MakeDeviceBitmap();
    CHoverDIBCache::Instance().Add(m_key, std::move(copy));
}

bool CHoverDIB::Draw(QPainter& target, int sourceX, int sourceY, int width, int height, int targetX,
                     int targetY) const
{
    if (!HasPixels())
        return false;
    if (m_deviceBitmap)
        target.drawPixmap(targetX, targetY, *m_deviceBitmap, sourceX, sourceY, width, height);
    else
        target.drawImage(targetX, targetY, HoverDIBToImage(*this), sourceX, sourceY, width, height);
    return true;
}

void CHoverDIB::MakeDeviceBitmap()
{
    m_deviceBitmap.reset();
    if (HasPixels() && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_deviceBitmap = std::make_unique<QPixmap>(QPixmap::fromImage(HoverDIBToImage(*this)));
}

COLORREF CHoverDIB::GetPixel(int row, int column) const
{
    const uint8_t* pixel = At(row, column);
    return RGB(pixel[2], pixel[1], pixel[0]);
}

void CHoverDIB::SetPixel(int row, int column, COLORREF colour)
{
    uint8_t* pixel = At(row, column);
    pixel[0] = GetBValue(colour);
    pixel[1] = GetGValue(colour);
    pixel[2] = GetRValue(colour);
}

void CHoverDIB::Fill(COLORREF colour)
{
    ForEachPixel([&](uint8_t* pixel) {
        pixel[0] = GetBValue(colour);
        pixel[1] = GetGValue(colour);
        pixel[2] = GetRValue(colour);
    });
}

void CHoverDIB::ToGreyscale()
{
    ForEachPixel([](uint8_t* pixel) {
        const uint8_t grey = static_cast<uint8_t>(LumaAt(pixel) / 7);
        pixel[0] = pixel[1] = pixel[2] = grey;
    });
}

void CHoverDIB::StretchContrast()
{
    if (!HasPixels())
        return;
    int lowest = 255;
    int highest = 0;
    ForEachPixel([&](uint8_t* pixel) {
        for (int channel = 0; channel < 3; ++channel)
        {
            lowest = std::min<int>(lowest, pixel[channel]);
            highest = std::max<int>(highest, pixel[channel]);
        }
    });
    const int range = highest == lowest ? 1 : highest - lowest;
    ForEachPixel([&](uint8_t* pixel) {
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = static_cast<uint8_t>((pixel[channel] - lowest) * 255 / range);
    });
}

void CHoverDIB::Tint(COLORREF dark, COLORREF light)
{
    int darkChannels[3], lightChannels[3];
    Channels(dark, darkChannels);
    Channels(light, lightChannels);
    ForEachPixel([&](uint8_t* pixel) {
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = static_cast<uint8_t>(
                Clamp(darkChannels[channel] + (lightChannels[channel] - darkChannels[channel]) * pixel[channel] / 256));
    });
}

void CHoverDIB::BlendTowards(const CHoverDIB& mask, COLORREF colour)
{
    if (mask.GetWidth() != GetWidth() || mask.GetHeight() != GetHeight() || !mask.HasPixels())
        return;
    int target[3];
    Channels(colour, target);
    for (int row = 0; row < GetHeight(); ++row)
        for (int column = 0; column < GetWidth(); ++column)
        {
            uint8_t* pixel = At(row, column);
            const uint8_t* weight = mask.At(row, column);
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = static_cast<uint8_t>(
                    Clamp((pixel[channel] - target[channel]) * weight[channel] / 256 + target[channel]));
        }
}

void CHoverDIB::BlendText(const CHoverDIB& mask, bool highlighted, bool enabled)
{
    const COLORREF text = platform::GetSysColor(highlighted ? platform::COLOR_HIGHLIGHTTEXT : platform::COLOR_BTNTEXT);
    COLORREF colour = text;
    if (!enabled)
    {
        const COLORREF face = platform::GetSysColor(highlighted ? platform::COLOR_HIGHLIGHT : platform::COLOR_BTNFACE);
        colour = RGB(static_cast<uint8_t>((GetRValue(text) + GetRValue(face)) >> 1),
                     static_cast<uint8_t>((GetGValue(text) + GetGValue(face)) >> 1),
                     static_cast<uint8_t>((GetBValue(text) + GetBValue(face)) >> 1));
    }
    BlendTowards(mask, colour);
}

void CHoverDIB::FlipVertical()
{
    const int height = GetHeight();
    std::vector<uint8_t> scratch(static_cast<size_t>(m_stride));
    for (int row = 0; row < height / 2; ++row)
    {
        uint8_t* lower = At(row, 0);
        uint8_t* upper = At(height - 1 - row, 0);
        std::copy_n(lower, m_stride, scratch.data());
        std::copy_n(upper, m_stride, lower);
        std::copy_n(scratch.data(), m_stride, upper);
    }
}

void CHoverDIB::MapToFace(bool highlighted)
{
    if (!HasPixels())
        return;
    ToGreyscale();
    StretchContrast();
    int reference[3], face[3], highlight[3], shadow[3];
    const uint8_t* middle = At(GetHeight() / 2, GetWidth() / 2);
    for (int channel = 0; channel < 3; ++channel)
        reference[channel] = middle[channel];
    Channels(platform::GetSysColor(highlighted ? platform::COLOR_HIGHLIGHT : platform::COLOR_BTNFACE), face);
    Channels(platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT), highlight);
    Channels(platform::GetSysColor(platform::COLOR_3DDKSHADOW), shadow);
    ForEachPixel([&](uint8_t* pixel) {
        for (int channel = 0; channel < 3; ++channel)
        {
            const int x = pixel[channel];
            const int r = reference[channel];
            int value;
            if (x == r)
                value = face[channel];
            else if (x > r)
                value = face[channel] + (highlight[channel] - face[channel]) * (x - r) / (256 - r);
            else
                value = shadow[channel] + x * (face[channel] - shadow[channel]) / r;
            pixel[channel] = static_cast<uint8_t>(Clamp(value));
        }
    });
}

void CHoverDIB::Emboss()
{
    if (!HasPixels())
        return;
    int lowest = 1785;
    int highest = 0;
    ForEachPixel([&](uint8_t* pixel) {
        lowest = std::min(lowest, LumaAt(pixel));
        highest = std::max(highest, LumaAt(pixel));
    });
    const int darkLimit = highest - (highest - lowest) / 5 - 1;
    const COLORREF shadow = platform::GetSysColor(platform::COLOR_BTNSHADOW);
    const COLORREF face = platform::GetSysColor(platform::COLOR_BTNFACE);
    const COLORREF highlight = platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT);
    for (int row = 0; row < GetHeight(); ++row)
        for (int column = 0; column < GetWidth(); ++column)
            SetPixel(row, column, LumaAt(At(row, column)) < darkLimit ? shadow : face);
    // Row i + 1 is the line above row i on the screen: each shadow pixel gets
    // a highlight below and to its right. Only rows not yet changed are read.
    const int edgeLimit = (Luma(face) + Luma(shadow)) / 2;
    for (int row = 0; row + 1 < GetHeight(); ++row)
        for (int column = 1; column < GetWidth(); ++column)
            if (LumaAt(At(row, column)) > edgeLimit && LumaAt(At(row + 1, column - 1)) < edgeLimit)
                SetPixel(row, column, highlight);
}

void CHoverDIB::Downsample(const CHoverDIB& source)
{
    if (!HasPixels() || !source.HasPixels())
        return;
    const int factor = source.GetWidth() / GetWidth();
    if (factor == 0 || static_cast<int64_t>(factor) * GetHeight() > source.GetHeight())
        return;
    const int area = factor * factor;
    for (int row = 0; row < GetHeight(); ++row)
        for (int column = 0; column < GetWidth(); ++column)
        {
            int sums[3] = {0, 0, 0};
            for (int i = 0; i < factor; ++i)
                for (int j = 0; j < factor; ++j)
                {
                    const uint8_t* pixel = source.At(factor * row + i, factor * column + j);
                    for (int channel = 0; channel < 3; ++channel)
                        sums[channel] += pixel[channel];
                }
            uint8_t* target = At(row, column);
            for (int channel = 0; channel < 3; ++channel)
                target[channel] = static_cast<uint8_t>(sums[channel] / area);
        }
}
