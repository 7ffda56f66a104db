#include "platform/windowing/FileDialog.h"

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
    return dialog && dialog->PromptFileName(request);
}
}
