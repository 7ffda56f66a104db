#pragma once
// The workbook frame's further command handlers: the commands of the
// workbook file, the window, the trading windows and session actions, the
// price sheet wizard and help. The frame offers each command it does not
// handle itself to the installed handler before the application gets it.

#include <cstdint>
#include <optional>
#include <set>

class QMenu;

class IWorkbookFrameCommandHandler
{
public:
    virtual ~IWorkbookFrameCommandHandler() = default;
    // Runs the command; false when it is not one of the handler's.
    virtual bool OnCommand(unsigned id) = 0;
    // Whether the command is enabled; nothing when it is not one of the
    // handler's.
    virtual std::optional<bool> IsEnabled(unsigned id) = 0;
    // The command's check mark (true checked); nothing when the command
    // shows none.
    virtual std::optional<bool> IsChecked(unsigned) { return std::nullopt; }
    // A menu of the frame opens: the handler may add or remove its entries.
    virtual void OnMenuOpening(QMenu&) {}
    // Adds the commands the handler runs (not those it only enables).
    virtual void CollectCommandIds(std::set<uint32_t>&) const {}
};
