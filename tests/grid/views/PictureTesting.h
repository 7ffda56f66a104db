#pragma once
// Helpers of the picture tests: small images made in memory, and a macro
// collection that records what its macros are asked to do.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "grid/views/PictureMacro.h"

namespace picturetest
{
// The smallest GIF: one transparent pixel.
inline std::vector<uint8_t> TinyGif()
{
    return {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF,
            0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
            0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
}

// A PNG strip of equally wide bands, one colour each, left to right.
inline std::vector<uint8_t> BandsPng(int width, int height, const std::vector<QRgb>& colours)
{
    QImage image(width, height, QImage::Format_RGB32);
    const int band = width / static_cast<int>(colours.size());
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, colours[std::min<size_t>(x / band, colours.size() - 1)]);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<uint8_t>(data.begin(), data.end());
}

// The scans of a JPEG file: where each starts (its SOS marker) and ends (the
// next marker after its coded data).
inline std::vector<std::pair<size_t, size_t>> JpegScans(const std::vector<uint8_t>& jpeg)
{
    std::vector<std::pair<size_t, size_t>> scans;
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xD9)
    {
        const size_t end = at + 2 + (size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
        if (jpeg[at + 1] != 0xDA)
        {
            at = end;
            continue;
        }
        size_t next = end;
        while (next + 1 < jpeg.size() &&
               !(jpeg[next] == 0xFF && jpeg[next + 1] != 0 && (jpeg[next + 1] < 0xD0 || jpeg[next + 1] > 0xD7)))
            ++next;
        scans.emplace_back(at, next);
        at = next;
    }
    return scans;
}

// A progressive JPEG of a grey gradient as the toolkit's encoder writes it;
// with scans given, its first AC scan is repeated until the file holds that
// many scans (which decoders take, at the cost of decoding it again).
inline std::vector<uint8_t> Jpeg(const QImage& image, bool progressive)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        return {};
    return std::vector<uint8_t>(data.begin(), data.end());
}

// A JPEG of a colour gradient (three components, the chroma subsampled):
// pixel x, y is qRgb(x & 0xFF, y & 0xFF, (x + y) & 0xFF). The pattern
// repeats every 256 pixels both ways, so a row is copied from a 256 x 256
// tile in pieces (pictures of 16 megapixels, pixel by pixel in a sanitised
// build, took seconds).
inline std::vector<uint8_t> ColourJpeg(int width, int height, bool progressive)
{
    std::vector<QRgb> tile(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            tile[static_cast<size_t>(y * 256 + x)] = qRgb(x, y, (x + y) & 0xFF);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const QRgb* row = tile.data() + static_cast<size_t>(y & 0xFF) * 256;
        for (int x = 0; x < width; x += 256)
            std::copy(row, row + std::min(256, width - x), line + x);
    }
    return Jpeg(image, progressive);
}

inline std::vector<uint8_t> ProgressiveJpeg(int width, int height, size_t scans = 0)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = static_cast<uint8_t>((x * 7 + y * 3) & 0xFF);
    std::vector<uint8_t> jpeg = Jpeg(image, true);
    if (jpeg.empty())
        return {};
    const auto found = JpegScans(jpeg);
    if (scans == 0 || found.size() < 2 || scans <= found.size())
        return jpeg;
    const std::vector<uint8_t> repeated(jpeg.begin() + static_cast<std::ptrdiff_t>(found[1].first),
                                        jpeg.begin() + static_cast<std::ptrdiff_t>(found[1].second));
    std::vector<uint8_t> result(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(found[1].second));
    for (size_t n = found.size(); n < scans; ++n)
        result.insert(result.end(), repeated.begin(), repeated.end());
    result.insert(result.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(found[1].second), jpeg.end());
    return result;
}

struct CMacroJournal
{
    std::vector<std::string> calls;
};

class CRecordingMacro : public IPictureMacro
{
public:
    CRecordingMacro(std::wstring name, CMacroJournal& journal) : m_name(std::move(name)), m_journal(journal) {}
    std::wstring GetName() const override { return m_name; }
    void Run(gridmodel::CGXGridCore&, int32_t column, int32_t row) override
    {
        m_journal.calls.push_back("run " + std::to_string(row) + "," + std::to_string(column));
    }
    void NotifyGridEvent(gridmodel::CGXGridCore&, int32_t, int32_t, PictureMacroEvent event) override
    {
        m_journal.calls.push_back("event " + std::to_string(static_cast<int>(event)));
    }

private:
    std::wstring m_name;
    CMacroJournal& m_journal;
};

// Macros by name; the chooser answers the macro named choice.
class CRecordingMacros : public IPictureMacroCollection
{
public:
    std::shared_ptr<IPictureMacro> Add(const std::wstring& name)
    {
        auto macro = std::make_shared<CRecordingMacro>(name, journal);
        m_macros[name] = macro;
        return macro;
    }
    std::shared_ptr<IPictureMacro> FindMacro(const std::wstring& name) const override
    {
        const auto found = m_macros.find(name);
        return found == m_macros.end() ? nullptr : found->second;
    }
    bool ChooseMacro(QWidget*, std::shared_ptr<IPictureMacro>& macro) override
    {
        if (choice.empty())
            return false;
        macro = FindMacro(choice);
        return true;
    }

    CMacroJournal journal;
    std::wstring choice;

private:
    std::map<std::wstring, std::shared_ptr<IPictureMacro>> m_macros;
};
}
