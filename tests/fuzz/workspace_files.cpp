// Workspace files opened as the program opens them: the program's own
// application object with every layer it installs (ProgramFuzzing.h) has its
// workspace manager load the file, which reopens the workbooks and the
// windows of every kind the file names (order books, market depths, deal
// lists, tickers and the others) and hands each its saved details. Every
// window then open is drawn, and a sheet joins the workbook shown, moving
// the tabs' places in their order, as a trader goes on working after the
// load.
//
// Besides the sanitisers, memory and time are oracles (workspace_files.options):
// a value read from the file that makes a window hold or work far more than
// a window should (a zoom drawn at any size, the same hidden rows named over
// and over) is a finding.
#include "tests/fuzz/ProgramFuzzing.h"
#include "app/shell/ZentryDoc.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "settings/WorkspaceManager.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CZentryAppModule& program = fuzzprogram::Program();
    fuzzprogram::CancelEveryDialog();
    const std::filesystem::path folder = fuzzprogram::WorkFolder();
    {
        std::ofstream out(folder / "input.ru8vws", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The seeds' workbooks (new, empty ones), found beside the workspace as a
    // workspace moved together with its workbook finds them.
    for (const char* workbook : {"D.ru8", "Oth.ru8"})
        std::ofstream(folder / workbook, std::ios::binary | std::ios::trunc);
    CWorkspaceManager::Instance().LoadWorkspace(folder.wstring() + L"/", L"input.ru8vws");
    fuzzprogram::Settle();

    // Every window the load left open, drawn as it shows.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            windows.emplace_back(window);
    for (const QPointer<QWidget>& window : windows)
        if (window)
            (void)window->grab();

    if (auto* frame = dynamic_cast<CZentryWorkbookFrame*>(program.GetMainWnd()))
        if (CZentryDoc* document = frame->GetDocument())
            if (CBaseSheet* sheet = document->AddGridSheet())
            {
                frame->AddSheetViews(*sheet);
                document->SetModifiedFlag(false);
            }
    fuzzprogram::Settle();
    std::filesystem::remove(folder / "input.ru8vws");
    return 0;
}
