#pragma once
// Which rows (columns) of a grid the user has hidden, as runs: pairs (first,
// last), 1-based and inclusive. One collecting and one applying routine serve
// both axes through the small interface below. A grid view saves the runs in
// its details beside the grid's shape and the layout checksum of its sheet's
// objects, and restores them only while all three still match. Row 0 and
// column 0 (the headers) are not part of this.

#include <cstdint>
#include <utility>
#include <vector>
#include <cstddef>

namespace gridmodel
{
class CGXGridCore;
}
namespace kx
{
class CBitBucket;
}
class CPersistableDetails;

using HiddenRun = std::pair<uint32_t, uint32_t>;
using HiddenRuns = std::vector<HiddenRun>;

class HiddenGridHelper
{
public:
    virtual ~HiddenGridHelper() = default;

    // The number of rows (columns) of the grid.
    virtual uint32_t GetCount() const = 0;
    virtual bool IsHidden(uint32_t index) const = 0;
    virtual void Hide(uint32_t first, uint32_t last) = 0;
    virtual void Show(uint32_t first, uint32_t last) = 0;

    // Empties the list, then lists every run of hidden indexes 1..count in
    // order; a run that reaches the end ends at the count.
    void CollectRuns(HiddenRuns& runs) const;
    // Shows every index, then hides the runs, those that overlap or touch
    // merged into one; answers the number of runs hidden.
    size_t ApplyRuns(const HiddenRuns& runs);
};

class HiddenRowHelper : public HiddenGridHelper
{
public:
    explicit HiddenRowHelper(gridmodel::CGXGridCore& grid) : m_grid(grid) {}
    uint32_t GetCount() const override;
    bool IsHidden(uint32_t index) const override;
    void Hide(uint32_t first, uint32_t last) override;
    void Show(uint32_t first, uint32_t last) override;

private:
    gridmodel::CGXGridCore& m_grid;
};

class HiddenColHelper : public HiddenGridHelper
{
public:
    explicit HiddenColHelper(gridmodel::CGXGridCore& grid) : m_grid(grid) {}
    uint32_t GetCount() const override;
    bool IsHidden(uint32_t index) const override;
    void Hide(uint32_t first, uint32_t last) override;
    void Show(uint32_t first, uint32_t last) override;

private:
    gridmodel::CGXGridCore& m_grid;
};

// The saved form of a run list: a little-endian 32-bit count, then each run
// as two 32-bit values. Writing is all-or-nothing. Reading bounds the count by
// the bytes that remain and fails, reading nothing, on a short or malformed
// list.
bool WriteHiddenRuns(kx::CBitBucket& bucket, const HiddenRuns& runs);
bool ReadHiddenRuns(kx::CBitBucket& bucket, HiddenRuns& runs);

// Writes "NumRows", "NumCols", "HiddenRows", "HiddenCols" and "SheetSig" (the
// layout checksum given) into the details.
void SaveHiddenRowsCols(CPersistableDetails& details, gridmodel::CGXGridCore& grid, uint32_t layoutChecksum);
// Restores the hidden rows and columns when the stored row and column counts
// and layout checksum match the grid's; a mismatch leaves the grid alone, and
// a run list that cannot be read (or names rows beyond the grid) is not
// applied. Nothing is recorded for undo. True when the guards matched.
bool RestoreHiddenRowsCols(const CPersistableDetails& details, gridmodel::CGXGridCore& grid,
                           uint32_t layoutChecksum);
