// Workbooks opened as the program opens them: the program's own application
// object with every layer it installs (offscreen, in folders of its own),
// its document manager opening the file, the workbook's frame showing it and
// every sheet laid out and drawn, then the workbook closed. Pictures,
// formulas, web sheets, links and wizard settings inside a workbook are read
// by the program's real services, not by fakes; every message box gets its
// safe answer and nothing leaves the machine (ProgramFuzzing.h).
//
// Besides the sanitisers, memory and time are oracles: tools/fuzz.sh runs
// this target with the limits of workbook_documents.options, so an input
// that makes the program hold or work far more than a workbook should is a
// finding. The time limit leaves room for the widest grid a workbook may
// hold: drawing a thousand columns takes tens of seconds here, under the
// sanitisers and coverage of every library, where the release build takes
// a fraction of a second.
#include "tests/fuzz/ProgramFuzzing.h"
#include "app/shell/ZentryDoc.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "platform/text/Text.h"

#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CZentryAppModule& program = fuzzprogram::Program();
    const std::filesystem::path file = fuzzprogram::WorkFolder() / "input.ru8";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto* document = dynamic_cast<CZentryDoc*>(program.OpenDocumentFile(platform::FromUtf8(file.string())));
    if (document)
    {
        fuzzprogram::Settle();
        QPointer<CZentryWorkbookFrame> frame = dynamic_cast<CZentryWorkbookFrame*>(document->GetWorkbookFrame());
        if (frame)
        {
            // Every sheet laid out and drawn, as a user going through the
            // tabs sees them.
            for (int tab = 0; frame && tab < frame->GetTabCount(); ++tab)
            {
                frame->SwitchToTab(tab);
                fuzzprogram::Settle();
                if (frame)
                    (void)frame->grab();
            }
            if (frame)
                frame->close();
        }
        fuzzprogram::Settle();
    }
    std::filesystem::remove(file);
    return 0;
}
