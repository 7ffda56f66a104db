// Building a price sheet with the wizard (40 instruments, 3 period types of
// 12 periods each, market depth 3, periods down) against writing the same
// cells' styles straight into the grid model in the same run: the layout's
// walk, the placement rules, borders and covers over the bare cell writes.
#include "features/wizard/PriceSheetWizard.h"
#include "features/wizard/WizardLayout.h"
#include "features/wizard/WorkbookWizFileReader.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/text/Text.h"
#include "settings/PersistableDataManager.h"
#include "staticdata/instruments/InstTypeSequential.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace nsWorkbookWiz;
using gridmodel::ROWCOL;

constexpr int kInstruments = 40;
constexpr int kTypes = 3;
constexpr int kPeriods = 12;
constexpr uint32_t kDepth = 3;

std::vector<std::wstring> Field(const std::wstring& name, const std::wstring& type, const std::wstring& id)
{
    return {L"<Field>", L"<Value Width=\"60\"/>", L"<Header>", L"<FieldItem>", L"<Value Type=\"Text\"/>",
            L"<Value Text=\"" + name + L"\"/>", L"</FieldItem>", L"</Header>", L"<FieldItem>",
            L"<Value Type=\"" + type + L"\"/>", L"<Value Id=\"" + id + L"\"/>", L"<Value MergeOption=\"MergeAllRows\"/>",
            L"<Style>", L"<Value BackColour=\"240;240;255\"/>", L"</Style>", L"</FieldItem>", L"</Field>"};
}

std::string LayoutBytes()
{
    std::vector<std::wstring> lines{L"x", L"<SheetSettings>", L"<RowHeaders>", L"<SequencesAcross>"};
    const auto add = [&lines](const std::vector<std::wstring>& more) { lines.insert(lines.end(), more.begin(), more.end()); };
    add(Field(L"Instrument", L"Text", L"1"));
    add({L"</SequencesAcross>", L"<SequencesDown>"});
    add(Field(L"Period", L"Text", L"2"));
    add({L"</SequencesDown>", L"</RowHeaders>", L"<FieldTypes>", L"<BrokerFields>"});
    add(Field(L"Bid", L"BidPrice", L"13"));
    add(Field(L"Ask", L"AskPrice", L"13"));
    add(Field(L"Volume", L"BidPrice", L"14"));
    add({L"</BrokerFields>", L"</FieldTypes>", L"</SheetSettings>"});
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + L"\r\n";
    return platform::ToUtf16LE(text);
}

struct Chosen
{
    Chosen()
    {
        const std::string bytes = LayoutBytes();
        CPersistableDataManager manager(std::make_unique<CWorkbookWizFileReader>(0u), CPersistableDataManager::kNeither);
        CWorkbookWizFileReader::ReadLayout(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), manager);
        wizard.GetWizardLayout().Load(manager);
        std::vector<std::unique_ptr<CInstTypeBase>> instruments;
        std::vector<const CInstTypeBase*> pointers;
        for (int i = 0; i < kInstruments; ++i)
        {
            instruments.push_back(std::make_unique<CInstTypeSequential>(100 + i, L"I", L"I"));
            pointers.push_back(instruments.back().get());
        }
        wizard.SetInstruments(pointers);
        std::vector<CPeriodType> types;
        for (int t = 0; t < kTypes; ++t)
        {
            CPeriodType type(9 + t, L"Type", 7);
            for (int p = 0; p < kPeriods; ++p)
                type.AddPeriod(std::make_unique<CPeriod>(nullptr, CSequenceItem(1 + p, L"P"), CSequenceItem(), kDepth,
                                                         false, 0, 0, 0));
            types.push_back(type);
        }
        wizard.SetPeriodTypes(types);
    }
    CPriceSheetWizard wizard{nullptr, 7};
};

std::unique_ptr<gridmodel::CGXGridCore> NewGrid()
{
    auto grid = std::make_unique<gridmodel::CGXGridCore>();
    grid->SetRowCount(1);
    grid->SetColCount(1);
    return grid;
}

void BM_WizardBuild(benchmark::State& state)
{
    Chosen chosen;
    for (auto _ : state)
    {
        auto grid = NewGrid();
        benchmark::DoNotOptimize(chosen.wizard.BuildIntoGrid(*grid, nullptr, 1, 1));
        benchmark::DoNotOptimize(grid->GetRowCount());
    }
}

// The built sheet's cells, written one by one into a grid of its shape in
// one transaction, as the build writes them.
void BM_DirectCellWrites(benchmark::State& state)
{
    Chosen chosen;
    auto built = NewGrid();
    chosen.wizard.BuildIntoGrid(*built, nullptr, 1, 1);
    struct Cell
    {
        ROWCOL row;
        ROWCOL col;
        gridmodel::CGXStyle style;
    };
    std::vector<Cell> cells;
    const gridmodel::CGXData& data = built->GetParam()->GetData();
    for (const auto& entry : data.GetCells())
    {
        Cell cell{gridmodel::CGXData::KeyRow(entry.first), gridmodel::CGXData::KeyCol(entry.first), {}};
        if (data.GetStyleRowCol(cell.row, cell.col, cell.style) && cell.row > 0 && cell.col > 0)
            cells.push_back(std::move(cell));
    }
    for (auto _ : state)
    {
        auto grid = NewGrid();
        grid->BeginTrans(L"Cells");
        grid->SetRowCount(built->GetRowCount());
        grid->SetColCount(built->GetColCount());
        for (const Cell& cell : cells)
            grid->SetStyleRange(gridmodel::CGXRange(cell.row, cell.col), &cell.style);
        grid->CommitTrans();
        benchmark::DoNotOptimize(grid->GetRowCount());
    }
    state.counters["cells"] = static_cast<double>(cells.size());
}
}

BENCHMARK(BM_WizardBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectCellWrites)->Unit(benchmark::kMillisecond);
