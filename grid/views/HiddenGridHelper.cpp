#include "grid/views/HiddenGridHelper.h"

#include <algorithm>

#include "foundation/BitBucket.h"
#include "grid/views/GridHelper.h"
#include "platform/gridmodel/GXGridCore.h"
#include "settings/PersistableDetails.h"

void HiddenGridHelper::CollectRuns(HiddenRuns& runs) const
{
    runs.clear();
    const uint32_t count = GetCount();
    bool inRun = false;
    for (uint32_t index = 1; index <= count && index != 0; ++index)
    {
        if (IsHidden(index))
        {
            if (!inRun)
            {
                runs.emplace_back(index, count);
                inRun = true;
            }
        }
        else if (inRun)
        {
            runs.back().second = index - 1;
            inRun = false;
        }
    }
}

size_t HiddenGridHelper::ApplyRuns(const HiddenRuns& runs)
{
    const uint32_t count = GetCount();
    if (count != 0)
        Show(1, count);
    // Runs that overlap or touch are hidden as one, so the work follows the
    // rows hidden rather than how often a stored list names them.
    HiddenRuns merged(runs);
    std::sort(merged.begin(), merged.end());
    size_t kept = 0;
    for (const HiddenRun& run : merged)
    {
        if (kept != 0 && (run.first <= merged[kept - 1].second || run.first - merged[kept - 1].second == 1))
            merged[kept - 1].second = std::max(merged[kept - 1].second, run.second);
        else
            merged[kept++] = run;
    }
    merged.resize(kept);
    for (const auto& [first, last] : merged)
        Hide(first, last);
    return merged.size();
}

uint32_t HiddenRowHelper::GetCount() const { return m_grid.GetRowCount(); }
bool HiddenRowHelper::IsHidden(uint32_t index) const { return m_grid.IsRowHidden(index); }
void HiddenRowHelper::Hide(uint32_t first, uint32_t last)
{
    m_grid.HideRows(first, last, true, gridmodel::kUpdateNow, gridmodel::cmdDo);
}
void HiddenRowHelper::Show(uint32_t first, uint32_t last)
{
    m_grid.HideRows(first, last, false, gridmodel::kUpdateNow, gridmodel::cmdDo);
}

uint32_t HiddenColHelper::GetCount() const { return m_grid.GetColCount(); }
bool HiddenColHelper::IsHidden(uint32_t index) const { return m_grid.IsColHidden(index); }
void HiddenColHelper::Hide(uint32_t first, uint32_t last)
{
    m_grid.HideCols(first, last, true, gridmodel::kUpdateNow, gridmodel::cmdDo);
}
void HiddenColHelper::Show(uint32_t first, uint32_t last)
{
    m_grid.HideCols(first, last, false, gridmodel::kUpdateNow, gridmodel::cmdDo);
}

bool WriteHiddenRuns(kx::CBitBucket& bucket, const HiddenRuns& runs)
{
    if (runs.size() > UINT32_MAX)
        return false;
    kx::CBitBucket part;
    bool ok = part.WriteUInt32(static_cast<uint32_t>(runs.size()));
    for (const auto& [first, last] : runs)
        ok = ok && part.WriteUInt32(first) && part.WriteUInt32(last);
    return ok && bucket.Write(part.GetData(), part.GetSize());
}

bool ReadHiddenRuns(kx::CBitBucket& bucket, HiddenRuns& runs)
{
    const uint32_t start = bucket.GetReadPosition();
    uint32_t count = 0;
    if (!bucket.ReadUInt32(count) || count > bucket.GetRemaining() / 8)
    {
        bucket.SetReadPosition(start);
        return false;
    }
    HiddenRuns read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t first = 0;
        uint32_t last = 0;
        if (!bucket.ReadUInt32(first) || !bucket.ReadUInt32(last))
        {
            bucket.SetReadPosition(start);
            return false;
        }
        read.emplace_back(first, last);
    }
    runs = std::move(read);
    return true;
}

namespace
{
bool GuardMatches(const CPersistableDetails& details, const wchar_t* key, uint32_t expected)
{
    std::vector<uint8_t> bytes;
    if (!details.GetBytes(key, bytes))
        return false;
    // A value stored with another length counts as 0.
    uint32_t stored = 0;
    if (bytes.size() == 4)
        stored = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return stored == expected;
}

// Reads the runs of a key and applies them, when they read in full and lie
// within the grid.
void RestoreRuns(const CPersistableDetails& details, const wchar_t* key, gridmodel::CGXGridCore& grid,
                 HiddenGridHelper& helper)
{
    kx::CBitBucket bucket;
    if (!details.GetBytes(key, bucket))
        return;
    HiddenRuns runs;
    if (!ReadHiddenRuns(bucket, runs))
        return;
    const uint32_t count = helper.GetCount();
    for (const auto& [first, last] : runs)
        if (first == 0 || first > last || last > count)
            return;
    GridHelper::CLockUpdateGrid lock(grid);
    helper.ApplyRuns(runs);
}
}

void SaveHiddenRowsCols(CPersistableDetails& details, gridmodel::CGXGridCore& grid, uint32_t layoutChecksum)
{
    details.SetDWord(L"NumRows", grid.GetRowCount());
    details.SetDWord(L"NumCols", grid.GetColCount());
    HiddenRuns runs;
    kx::CBitBucket bucket;
    HiddenRowHelper(grid).CollectRuns(runs);
    if (WriteHiddenRuns(bucket, runs))
        details.SetBytes(L"HiddenRows", bucket);
    bucket = kx::CBitBucket();
    HiddenColHelper(grid).CollectRuns(runs);
    if (WriteHiddenRuns(bucket, runs))
        details.SetBytes(L"HiddenCols", bucket);
    details.SetDWord(L"SheetSig", layoutChecksum);
}

bool RestoreHiddenRowsCols(const CPersistableDetails& details, gridmodel::CGXGridCore& grid,
                           uint32_t layoutChecksum)
{
    if (!GuardMatches(details, L"NumRows", grid.GetRowCount()) ||
        !GuardMatches(details, L"NumCols", grid.GetColCount()) ||
        !GuardMatches(details, L"SheetSig", layoutChecksum))
        return false;
    // Restoring is not a change the user could undo.
    GridHelper::CNoUndoRecording undoOff(*grid.GetParam());
    HiddenRowHelper rows(grid);
    HiddenColHelper cols(grid);
    RestoreRuns(details, L"HiddenRows", grid, rows);
    RestoreRuns(details, L"HiddenCols", grid, cols);
    return true;
}
