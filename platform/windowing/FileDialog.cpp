#include "platform/windowing/FileDialog.h"

#include "platform/threads/NestedLoop.h"

#include <atomic>

namespace platform
{
namespace
{
std::atomic<IFileDialog*> g_dialog{nullptr};
}

IFileDialog* SetFileDialog(IFileDialog* dialog) { return g_dialog.exchange(dialog); }

IFileDialog* GetFileDialog() { return g_dialog.load(); }

bool PromptFileName(FileDialogRequest& request)
{
    IFileDialog* dialog = GetFileDialog();
    if (!dialog)
        return false;
    // A chooser runs a loop of its own, whoever answers it.
    const CNestedLoop nested;
    return dialog->PromptFileName(request);
}
}
