#pragma once
// The program's file chooser: the desktop's file dialog, modal over its
// owner, on the window thread.

#include "platform/windowing/FileDialog.h"

namespace gui
{
class CFileDialogPrompter : public platform::IFileDialog
{
public:
    bool PromptFileName(platform::FileDialogRequest& request) override;
};
}
