#pragma once
// A set of the workbook frame's menu, toolbar and accelerator commands: runs
// the commands it knows and answers their enabling and check marks.

#include <optional>

class IWorkbookFrameCommandHandler
{
public:
    virtual ~IWorkbookFrameCommandHandler() = default;
    virtual bool OnCommand(unsigned id) = 0;
    virtual std::optional<bool> IsEnabled(unsigned id) = 0;
    virtual std::optional<bool> IsChecked(unsigned id) { return std::nullopt; }
};
