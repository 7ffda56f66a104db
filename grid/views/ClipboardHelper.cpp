#include "grid/views/ClipboardHelper.h"

#include <algorithm>
#include <set>
#include <utility>

#include <QByteArray>
#include <QMimeData>

#include "app/shell/WorkbookServices.h"
#include "app/shell/ZentryDoc.h"
#include "grid/objects/GridDispObj.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXRangeMeets.h"
#include "platform/gui/GXGridView.h"

using gridmodel::CGXRange;
using gridmodel::ROWCOL;

namespace
{
// Account relocation when the objects' records are written and read.
constexpr int32_t kRelocateForWriting = 31;
constexpr int32_t kRelocateForReading = 1;
// The smallest an object takes in the record: its type id.
constexpr size_t kMinObjectSize = sizeof(uint32_t);

void Offer(QMimeData& data, const QString& format, const std::vector<uint8_t>& bytes)
{
    data.setData(format, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

[[noreturn]] void Fail(const wchar_t* text) { throw CClipboardHelper::XClipboardPasteError(text); }

// The version and, above 101, the tag; answers the version.
uint32_t ReadVersionAndTag(platform::Archive& archive, const wchar_t* tag, bool zeroAllowed)
{
    uint32_t version = 0;
    archive >> version;
    if (version == 0 && zeroAllowed)
        return 0;
    if (version < CClipboardHelper::kOldestVersion || version > CClipboardHelper::kVersion)
        Fail(CClipboardHelper::kIncompatible);
    if (version > CClipboardHelper::kOldestVersion)
    {
        std::wstring stored;
        archive >> stored;
        if (stored != tag)
            Fail(CClipboardHelper::kUnrecognized);
    }
    return version;
}

// The range grown to take in the block too.
void Widen(CGXRange& range, const CGXRange& block)
{
    range = range.IsValid() ? CGXRange(std::min(range.top, block.top), std::min(range.left, block.left),
                                       std::max(range.bottom, block.bottom), std::max(range.right, block.right))
                            : block;
}

// The blocks without those that start where one of the gone blocks starts:
// what uncovering each gone block (covering its top-left cell alone) leaves.
// The range takes in the gone blocks.
std::vector<CGXRange> WithoutBlocksAt(const std::vector<CGXRange>& blocks, const std::vector<CGXRange>& gone,
                                      CGXRange& changed)
{
    std::set<std::pair<ROWCOL, ROWCOL>> starts;
    for (const CGXRange& block : gone)
    {
        starts.emplace(block.top, block.left);
        Widen(changed, block);
    }
    std::vector<CGXRange> kept;
    for (const CGXRange& block : blocks)
        if (starts.count({block.top, block.left}) == 0)
            kept.push_back(block);
    return kept;
}

// Runs a read, turning an archive failure into the invalid-data error.
template <typename Read> void ReadGuarded(Read&& read)
{
    try
    {
        read();
    }
    catch (const platform::ArchiveError&)
    {
        Fail(CClipboardHelper::kInvalid);
    }
    catch (const CSerializationContext::XIncompatibleVersion&)
    {
        Fail(CClipboardHelper::kInvalid);
    }
}
}

QString CClipboardHelper::InterestFormat() { return gui::CGXGridView::RegisterClipboardFormat(kInterestFormat); }

QString CClipboardHelper::CoveredCellsFormat()
{
    return gui::CGXGridView::RegisterClipboardFormat(kCoveredCellsFormat);
}

QString CClipboardHelper::ExpressionFormat() { return gui::CGXGridView::RegisterClipboardFormat(kExpressionFormat); }

std::vector<uint8_t> CClipboardHelper::WriteObjectsRecord(const std::vector<CGridDispObj*>& objects, ROWCOL top,
                                                          ROWCOL left)
{
    const CClipboardSerializationContext context;
    std::unique_ptr<IAccountRelocator> relocator = m_document.GetServices().CreateAccountRelocator(kRelocateForWriting);
    // Every object's record is made apart, so that one that fails leaves no
    // half record behind.
    std::vector<std::vector<uint8_t>> records;
    for (CGridDispObj* object : objects)
    {
        if (!object || !relocator)
            continue;
        try
        {
            platform::MemoryStream stream;
            platform::Archive archive(stream, platform::Archive::Mode::store);
            archive << object->GetTypeId();
            if (object->Serialize(*relocator, m_document.FindFilters(), archive, context))
                records.push_back(stream.Detach());
        }
        catch (const platform::ArchiveError&)
        {
        }
    }
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    archive << kVersion;
    archive << std::wstring(kObjectsTag);
    archive << top << left << static_cast<uint32_t>(records.size());
    for (const std::vector<uint8_t>& record : records)
        archive.Write(record.data(), record.size());
    return stream.Detach();
}

void CClipboardHelper::WriteObjects(QMimeData& data, const std::vector<CGridDispObj*>& objects, ROWCOL top,
                                    ROWCOL left)
{
    Offer(data, InterestFormat(), WriteObjectsRecord(objects, top, left));
}

std::vector<CGXRange> CClipboardHelper::CollectCoveredCells(const CGXRange& range, const gridmodel::CGXGridCore& grid)
{
    std::vector<CGXRange> blocks;
    CGXRange cells = range;
    cells.ExpandRange(1, 1, grid.GetRowCount(), grid.GetColCount());
    if (!cells.IsValid() || cells.top > cells.bottom || cells.left > cells.right)
        return blocks;
    for (const CGXRange& block : grid.GetParam()->GetCoveredCells())
        if (block.valid && block.Intersects(cells))
            blocks.push_back(block);
    // Each block once: one that shares cells with a block met before it is
    // left out (the grid's blocks do not overlap).
    const std::vector<bool> overlapping = gridmodel::MeetsAnyEarlier(blocks);
    size_t kept = 0;
    for (size_t i = 0; i < blocks.size(); ++i)
        if (!overlapping[i])
            blocks[kept++] = blocks[i];
    blocks.resize(kept);
    // In the kit's cell order: by the first cell of each block met.
    std::sort(blocks.begin(), blocks.end(), [&](const CGXRange& a, const CGXRange& b) {
        const ROWCOL aRow = std::max(a.top, cells.top), bRow = std::max(b.top, cells.top);
        const ROWCOL aCol = std::max(a.left, cells.left), bCol = std::max(b.left, cells.left);
        return aRow != bRow ? aRow < bRow : aCol < bCol;
    });
    return blocks;
}

std::vector<uint8_t> CClipboardHelper::WriteCoveredCellsRecord(const CGXRange& range,
                                                               const std::vector<CGXRange>& blocks)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    archive << kVersion;
    archive << std::wstring(kCoveredCellsTag);
    range.Write(archive);
    archive << static_cast<uint32_t>(blocks.size());
    for (const CGXRange& block : blocks)
        block.Write(archive);
    return stream.Detach();
}

bool CClipboardHelper::WriteCoveredCells(QMimeData& data, const CGXRange& range, const gridmodel::CGXGridCore& grid)
{
    const std::vector<CGXRange> blocks = CollectCoveredCells(range, grid);
    Offer(data, CoveredCellsFormat(), WriteCoveredCellsRecord(range, blocks));
    return !blocks.empty();
}

void CClipboardHelper::ReadObjects(const uint8_t* bytes, size_t size, IDispObjectCreator& creator,
                                   INewDispObjHandler& handler, ROWCOL targetRow, ROWCOL targetCol)
{
    platform::MemoryStream stream(std::vector<uint8_t>(bytes, bytes + size));
    platform::Archive archive(stream, platform::Archive::Mode::load);
    uint32_t version = 0;
    ROWCOL top = 0;
    ROWCOL left = 0;
    uint32_t count = 0;
    ReadGuarded([&] {
        version = ReadVersionAndTag(archive, kObjectsTag, false);
        archive >> top >> left >> count;
    });
    if (count > archive.Remaining() / kMinObjectSize)
        Fail(kInvalid);
    const CClipboardSerializationContext context(version);
    std::unique_ptr<IAccountRelocator> relocator = m_document.GetServices().CreateAccountRelocator(kRelocateForReading);
    if (!relocator)
        Fail(kInvalid);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t typeId = 0;
        ReadGuarded([&] { archive >> typeId; });
        std::unique_ptr<CGridDispObj> object = creator.Create(typeId);
        if (!object)
            Fail(kUnrecognized);
        ReadGuarded([&] {
            if (!object->Serialize(*relocator, m_document.FindFilters(), archive, context))
                Fail(kInvalid);
        });
        std::unique_ptr<CGridDispObj> moved = object->CloneAt(int64_t{targetRow} - top, int64_t{targetCol} - left);
        if (!moved)
            Fail(kDoesNotFit);
        handler.Take(std::move(moved));
    }
}

bool CClipboardHelper::ReadCoveredCellsHeader(const uint8_t* bytes, size_t size, uint32_t& version, CGXRange& source)
{
    platform::MemoryStream stream(std::vector<uint8_t>(bytes, bytes + size));
    platform::Archive archive(stream, platform::Archive::Mode::load);
    ReadGuarded([&] {
        version = ReadVersionAndTag(archive, kCoveredCellsTag, true);
        if (version != 0)
            source = CGXRange::Read(archive);
    });
    return version != 0;
}

void CClipboardHelper::ReadCoveredCells(const uint8_t* bytes, size_t size, gridmodel::CGXGridCore& grid,
                                        const CGXRange& target, bool moving)
{
    platform::MemoryStream stream(std::vector<uint8_t>(bytes, bytes + size));
    platform::Archive archive(stream, platform::Archive::Mode::load);
    CGXRange source;
    std::vector<CGXRange> blocks;
    // The whole record is read before the grid changes.
    ReadGuarded([&] {
        if (ReadVersionAndTag(archive, kCoveredCellsTag, true) == 0)
            return;
        source = CGXRange::Read(archive);
        uint32_t count = 0;
        archive >> count;
        if (count > archive.Remaining() / CGXRange::kStoredSize)
            Fail(kInvalid);
        blocks.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            blocks.push_back(CGXRange::Read(archive));
    });
    if (blocks.empty())
        return;
    // The grid's blocks change in one step: each pasted block is covered
    // after the blocks it meets were uncovered, a later pasted block
    // uncovering an earlier one it meets, as covering them one after the
    // other would.
    std::vector<CGXRange> covered = grid.GetParam()->GetCoveredCells();
    CGXRange changed;
    if (moving || grid.GetParam()->IsCutPending())
        covered = WithoutBlocksAt(covered, CollectCoveredCells(source, grid), changed);
    const ROWCOL rows = grid.GetRowCount();
    const ROWCOL cols = grid.GetColCount();
    const int64_t rowOffset = int64_t{target.top} - source.top;
    const int64_t colOffset = int64_t{target.left} - source.left;
    auto place = [](int64_t value, ROWCOL limit) {
        return static_cast<ROWCOL>(std::clamp<int64_t>(value, 1, limit));
    };
    std::vector<CGXRange> areas;
    if (rows != 0 && cols != 0)
        for (const CGXRange& block : blocks)
        {
            CGXRange area(place(block.top + rowOffset, rows), place(block.left + colOffset, cols),
                          place(block.bottom + rowOffset, rows), place(block.right + colOffset, cols));
            if (area.top <= area.bottom && area.left <= area.right)
                areas.push_back(area);
        }
    const std::vector<bool> uncovered = gridmodel::MeetsAnyOf(covered, areas);
    const std::vector<bool> replaced = gridmodel::MeetsAnyLater(areas);
    std::vector<CGXRange> result;
    for (size_t i = 0; i < covered.size(); ++i)
    {
        if (uncovered[i])
            Widen(changed, covered[i]);
        else
            result.push_back(covered[i]);
    }
    for (size_t i = 0; i < areas.size(); ++i)
    {
        Widen(changed, areas[i]);
        if (!replaced[i])
            result.push_back(areas[i]);
    }
    if (changed.IsValid())
        grid.SetCoveredCells(std::move(result), changed, gridmodel::kUpdateNow);
}

void CClipboardHelper::UncoverRange(const CGXRange& range, gridmodel::CGXGridCore& grid)
{
    CGXRange changed;
    std::vector<CGXRange> covered =
        WithoutBlocksAt(grid.GetParam()->GetCoveredCells(), CollectCoveredCells(range, grid), changed);
    if (changed.IsValid())
        grid.SetCoveredCells(std::move(covered), changed, gridmodel::kUpdateInvalidate);
}
