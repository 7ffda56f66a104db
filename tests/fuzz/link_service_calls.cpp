// Calls of other programs to the live-link service, as they arrive over the
// bus: callers (how many, when each joins and leaves, chosen by the input)
// ask for the topics, request items, start and stop advise loops and send
// commands to two served sheets, the system topic and names nothing serves,
// while the sheets' cells change. Items are texts of the input or ranges made
// of its numbers, so that large ranges and many spellings of one range are
// reached quickly.
//
// Besides the sanitisers, memory and time are oracles (the limits of
// link_service_calls.options): whatever the callers ask, what each of them
// and all of them together follow stays within the service's bounds, a
// caller that leaves takes all its loops with it, and one change sends what
// the followed items hold within the time of one input. Calls that render
// cells (requests and changes) are limited in number per input: each is
// bounded by the largest range, and their number is the callers' own pace.
#include "grid/dde/DDEServer.h"
#include "grid/dde/LinkServer.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXRange.h"
#include "platform/threads/WindowThreadLoop.h"
#include "tests/fuzz/Check.h"
#include "tests/support/FakeLinkBus.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The window thread's loop, run after each call: executed commands come
// through it.
class CQueuedLoop : public platform::IWindowThreadLoop
{
public:
    bool Post(Work work) override
    {
        m_work.push_back(std::move(work));
        return true;
    }
    TimerId SetTimer(std::uint32_t, TimerCallback) override { return 1; }
    void KillTimer(TimerId) override {}
    void Run()
    {
        while (!m_work.empty())
        {
            Work work = std::move(m_work.front());
            m_work.pop_front();
            work();
        }
    }

private:
    std::deque<Work> m_work;
};

class CInput
{
public:
    CInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t Number()
    {
        const uint32_t high = Byte();
        return high << 8 | Byte();
    }
    // A text of up to 127 characters of the input, or a range item: a
    // rectangle of four numbers (rows up to 65,535) with a spelling's
    // letters, or one cell.
    std::wstring Item()
    {
        const uint8_t form = Byte();
        if (!(form & 0x80))
            return Text(form & 0x7F);
        static constexpr wchar_t kLetters[][2] = {{L'R', L'C'}, {L'Z', L'S'}, {L'L', L'C'}, {L'r', L'c'}};
        const wchar_t* letters = kLetters[form & 3];
        const std::wstring first =
            letters[0] + std::to_wstring(Number()) + letters[1] + std::to_wstring(Number() & 0x3FFF);
        if (form & 4)
            return first;
        return first + L":" + letters[0] + std::to_wstring(Number()) + letters[1] + std::to_wstring(Number() & 0x3FFF);
    }
    std::wstring Text(size_t length)
    {
        std::wstring text;
        for (size_t i = 0; i < length && !Empty(); ++i)
            text += static_cast<wchar_t>(Byte());
        return text;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

constexpr size_t kCallerSlots = 8;
constexpr int kMostRenderingCalls = 6;
const std::wstring kService = L"Zentry8";
const std::array<std::wstring, 4> kTopics = {L"Book[Prices]", L"Book[Small]", L"System", L"Book[None]"};

// The grids of the two served sheets, a sheet as large as a workbook's grid
// may be and a small one, built once a process: the service only reads the
// cells (it takes no pokes), so every input meets the same grids, and each
// input checks that it left them unchanged. The servers, sheets and callers
// are made afresh for every input.
std::array<gridmodel::CGXGridCore, 2>& SheetGrids()
{
    static std::array<gridmodel::CGXGridCore, 2>* const grids = [] {
        auto* made = new std::array<gridmodel::CGXGridCore, 2>;
        (*made)[0].SetRowCount(65536);
        (*made)[0].SetColCount(16);
        (*made)[1].SetRowCount(20);
        (*made)[1].SetColCount(5);
        for (gridmodel::ROWCOL row = 1; row <= 20; ++row)
            for (size_t n = 0; n < made->size(); ++n)
                (*made)[n].SetValueRange(gridmodel::CGXRange(row, 1), std::to_wstring(row * (n + 1)));
        for (gridmodel::CGXGridCore& grid : *made)
            grid.SetModifiedFlag(false);
        return made;
    }();
    return *grids;
}

// What one caller and all callers together follow now, over both sheets.
void CheckBounds(const std::array<std::shared_ptr<CLinkServer>, 2>& sheets, const std::vector<std::string>& callers)
{
    size_t allItems = 0;
    uint64_t allCells = 0;
    for (const std::string& caller : callers)
    {
        size_t items = 0;
        uint64_t cells = 0;
        for (const auto& sheet : sheets)
        {
            size_t sheetItems = 0;
            uint64_t sheetCells = 0;
            sheet->GetAdviseLoad(caller, sheetItems, sheetCells);
            items += sheetItems;
            cells += sheetCells;
        }
        fuzzsupport::Check(items <= CDDEServer::kMostAdvisedItems && cells <= CDDEServer::kMostAdvisedCells);
        allItems += items;
        allCells += cells;
    }
    fuzzsupport::Check(allItems <= CDDEServer::kMostServiceAdvisedItems &&
                       allCells <= CDDEServer::kMostServiceAdvisedCells);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CInput input(data, size);
    CFakeLinkNetwork network;
    CFakeLinkBus bus(network, ":1.0");
    CQueuedLoop loop;
    CDDEServer server;
    bool takesCommands = true;
    int commands = 0;
    server.SetBus(&bus);
    server.SetLoop(&loop);
    server.SetServiceNameOverride(kService);
    server.SetCommandHandler(
        [&commands](const std::wstring&) {
            ++commands;
            return true;
        },
        [&takesCommands] { return takesCommands; });
    fuzzsupport::Check(server.Start());

    std::array<gridmodel::CGXGridCore, 2>& grids = SheetGrids();
    const std::array<std::shared_ptr<CLinkServer>, 2> sheets = {std::make_shared<CLinkServer>(server, &grids[0]),
                                                                std::make_shared<CLinkServer>(server, &grids[1])};
    fuzzsupport::Check(sheets[0]->RegisterLinkServer(kTopics[0], 1) && sheets[1]->RegisterLinkServer(kTopics[1], 2));

    struct CUpdates : platform::ILinkPartnerSink
    {
        void OnAdviseData(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&) override
        {
            ++received;
        }
        void OnPartnerLeft(const std::wstring&) override {}
        uint64_t received = 0;
    } updates;
    std::array<std::unique_ptr<CFakeLinkBus>, kCallerSlots> callerSlots;
    std::vector<std::string> everyCaller;
    uint32_t joined = 0;
    const auto caller = [&](uint8_t choice) -> CFakeLinkBus& {
        std::unique_ptr<CFakeLinkBus>& slot = callerSlots[choice % kCallerSlots];
        if (!slot)
        {
            slot = std::make_unique<CFakeLinkBus>(network, ":2." + std::to_string(joined++));
            slot->SetPartnerSink(&updates);
            everyCaller.push_back(slot->GetUniqueName());
        }
        return *slot;
    };

    int rendering = 0;
    while (!input.Empty())
    {
        const uint8_t op = input.Byte();
        const uint8_t who = input.Byte();
        const std::wstring& topic = kTopics[(op >> 3) % kTopics.size()];
        switch (op & 7)
        {
        case 0:
        {
            std::vector<std::wstring> topics;
            fuzzsupport::Check(caller(who).CallTopics(kService, topics) && topics.size() == 3);
            break;
        }
        case 1:
        {
            const std::wstring item = input.Item();
            if (rendering++ >= kMostRenderingCalls)
                break;
            std::wstring text;
            caller(who).CallRequest(kService, topic, item, text);
            break;
        }
        case 2:
        case 3:
        {
            const std::wstring item = input.Item();
            if ((op & 7) == 2)
                caller(who).CallStartAdvise(kService, topic, item);
            else
                caller(who).CallStopAdvise(kService, topic, item);
            break;
        }
        case 4:
            caller(who).CallExecute(kService, input.Text(input.Byte()) + L"\")]");
            break;
        case 5:
            if (std::unique_ptr<CFakeLinkBus>& slot = callerSlots[who % kCallerSlots])
            {
                const std::string name = slot->GetUniqueName();
                slot.reset();
                for (const auto& sheet : sheets)
                    fuzzsupport::Check(!sheet->HasConversation(name));
            }
            break;
        case 6:
        {
            // A change of the cells, announced at once or after a drawing
            // pass.
            const gridmodel::ROWCOL top = input.Number(), left = input.Number() & 0x3FFF;
            const gridmodel::ROWCOL height = input.Number(), width = input.Number() & 0x3FFF;
            if (rendering++ >= kMostRenderingCalls)
                break;
            CLinkServer& sheet = *sheets[(op >> 3) & 1];
            const gridmodel::CGXRange range = (who & 1) ? gridmodel::CGXRange().SetTable()
                                                        : gridmodel::CGXRange(top, left, top + height, left + width);
            if (who & 2)
            {
                sheet.AddPendingChange(range);
                sheet.FlushPendingChanges();
            }
            else
                sheet.NotifyCellsChanged(range);
            break;
        }
        case 7:
            takesCommands = !takesCommands;
            break;
        }
        loop.Run();
        CheckBounds(sheets, everyCaller);
    }

    // Every caller leaves: nothing it followed stays.
    for (auto& slot : callerSlots)
        slot.reset();
    loop.Run();
    for (const auto& sheet : sheets)
        for (const std::string& name : everyCaller)
        {
            size_t items = 0;
            uint64_t cells = 0;
            sheet->GetAdviseLoad(name, items, cells);
            fuzzsupport::Check(!sheet->HasConversation(name) && items == 0 && cells == 0);
        }
    for (const gridmodel::CGXGridCore& grid : grids)
        fuzzsupport::Check(!grid.GetParam()->IsModified());
    (void)commands;
    return 0;
}
