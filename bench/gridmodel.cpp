// The grid model's style work against copying the same number of style bytes
// with memcpy in the same run: the effective style of every cell of a
// 2000 x 50 sheet whose rows, columns and a base style are styled, and a
// 10 000-cell style range set, undone and redone (30 000 cell styles moved).
#include "platform/gridmodel/GXGridCore.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace gridmodel;

constexpr ROWCOL kRows = 2000;
constexpr ROWCOL kCols = 50;

std::unique_ptr<CGXGridCore> StyledSheet()
{
    auto grid = std::make_unique<CGXGridCore>();
    grid->SetRowCount(kRows);
    grid->SetColCount(kCols);
    grid->GetParam()->EnableUndo(false);
    CGXStyle base;
    base.SetInterior(RGB(240, 240, 255)).SetHorizontalAlignment(GXHorizontalAlignment::right).SetPlaces(4);
    const uint16_t baseId = grid->GetParam()->GetStylesMap().RegisterStyle(L"Prices", base);
    CGXStyle column;
    column.SetBaseStyle(baseId).SetFont(CGXFont().SetSize(9)).SetFormat(1);
    grid->SetStyleRange(CGXRange::Cols(1, kCols), &column);
    CGXStyle row;
    row.SetTextColour(RGB(0, 0, 128)).SetFont(CGXFont().SetBold(true));
    for (ROWCOL r = 1; r <= kRows; r += 2)
        grid->SetStyleRange(CGXRange::Rows(r, r), &row);
    for (ROWCOL r = 1; r <= kRows; ++r)
        for (ROWCOL c = 1; c <= kCols; c += 5)
            grid->SetValueRange(CGXRange(r, c), L"101.25");
    return grid;
}

void BM_ComposeEveryCellStyle(benchmark::State& state)
{
    auto grid = StyledSheet();
    CGXStyle style;
    for (auto _ : state)
        for (ROWCOL r = 1; r <= kRows; ++r)
            for (ROWCOL c = 1; c <= kCols; ++c)
            {
                grid->ComposeStyleRowCol(r, c, style);
                benchmark::DoNotOptimize(style.GetTextColour());
            }
    state.SetItemsProcessed(state.iterations() * int64_t(kRows) * kCols);
}

void BM_StyleRangeUndoRedo(benchmark::State& state)
{
    CGXGridCore grid;
    grid.SetRowCount(kRows);
    grid.SetColCount(kCols);
    CGXStyle style;
    style.SetInterior(RGB(255, 255, 0)).SetFont(CGXFont().SetItalic(true)).SetValue(L"x");
    // 100 rows x 100 columns.
    grid.SetColCount(100);
    const CGXRange block(1, 1, 100, 100);
    for (auto _ : state)
    {
        grid.SetStyleRange(block, &style);
        grid.Undo();
        grid.Redo();
        grid.EmptyUndoRedoLists();
    }
    state.SetItemsProcessed(state.iterations() * 3 * 10000);
}

// The baseline: as many style-sized copies as the benchmark above it.
void BM_MemcpyStyleBytes(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<unsigned char> from(count * sizeof(CGXStyle), 1), to(count * sizeof(CGXStyle));
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
    state.SetBytesProcessed(state.iterations() * int64_t(to.size()));
}
}

BENCHMARK(BM_ComposeEveryCellStyle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyStyleBytes)->Arg(kRows * kCols)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleRangeUndoRedo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyStyleBytes)->Arg(30000)->Unit(benchmark::kMillisecond);
