#pragma once
// Undoable commands of the grid model. Every change the model makes (and
// every change a program's grid objects make) hands a command to the grid
// core that undoes it; executing a command changes the grid back and hands
// the command that redoes it to the core again.

#include <memory>
#include <string>
#include <vector>

namespace gridmodel
{
class CGXGridCore;

// Why a command runs (the numbers callers pass).
enum GXCmdType : int
{
    // A new change.
    cmdDo = 0,
    // Undoing part of a transaction that is being cancelled: records nothing.
    cmdRollback = 1,
    cmdUndo = 2,
    cmdRedo = 3,
};

class CGXCommand
{
public:
    CGXCommand() = default;
    CGXCommand(const CGXCommand&) = delete;
    CGXCommand& operator=(const CGXCommand&) = delete;
    virtual ~CGXCommand() = default;

    // Changes the grid back; a command that records its counterpart hands it
    // to grid.AddCommand with the same type, unless the type is cmdRollback.
    virtual bool Execute(CGXGridCore& grid, GXCmdType type) = 0;
    // The name the undo and redo menus show.
    virtual std::wstring GetName() const { return L" "; }
};

// A named group of commands that undo as one: a transaction, or what one
// undo or redo recorded. Its commands run in the reverse of the order they
// were added, so that each change is undone after the ones made later.
class CGXBlockCommand : public CGXCommand
{
public:
    explicit CGXBlockCommand(std::wstring name) : m_name(std::move(name)) {}

    void Add(std::unique_ptr<CGXCommand> command) { m_commands.push_back(std::move(command)); }
    bool IsEmpty() const noexcept { return m_commands.empty(); }
    size_t GetCount() const noexcept { return m_commands.size(); }
    const std::vector<std::unique_ptr<CGXCommand>>& GetCommands() const noexcept { return m_commands; }

    bool Execute(CGXGridCore& grid, GXCmdType type) override;
    std::wstring GetName() const override { return m_name; }

private:
    std::wstring m_name;
    std::vector<std::unique_ptr<CGXCommand>> m_commands;
};
}
