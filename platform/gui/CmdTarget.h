#pragma once
// Command routing. A command (a menu item, toolbar button or accelerator, by
// its id) goes to the active view, then the view's document, then the frame,
// then the application, and the first that has a handler runs it. Update-UI
// asks the same chain, with a CCmdUI, whether an item is enabled, checked or
// what its text is; menus ask as they open, toolbars when the thread goes
// idle.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

class QAction;
class QMenu;

namespace gui
{
class CCmdUI
{
public:
    explicit CCmdUI(uint32_t id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(bool enable = true) { m_enabled = enable; m_enableSet = true; }
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1) { m_check = check; m_checkSet = true; }
    // Checked as one of a group.
    virtual void SetRadio(bool on = true) { m_check = on ? 1 : 0; m_radio = true; m_checkSet = true; }
    virtual void SetText(const std::wstring& text) { m_text = text; m_textSet = true; }

    uint32_t m_nID;
    bool m_enabled = true;
    bool m_enableSet = false;
    int m_check = 0;
    bool m_checkSet = false;
    bool m_radio = false;
    std::wstring m_text;
    bool m_textSet = false;
    // Set once a target handled the update.
    bool m_handled = false;
    // For a menu item: the popup it stands in and its place there (a handler
    // may change the popup); the item's own popup when it opens one.
    QMenu* m_pMenu = nullptr;
    QMenu* m_pSubMenu = nullptr;
    int m_nIndex = -1;
};

// Shows an update on its action: enabling, check mark and text, each when
// the update set it.
void ApplyCmdUI(QAction* action, const CCmdUI& ui);

class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;

    // With ui null, runs the command; otherwise updates ui. Answers true when
    // this target (or one it routes to) handled it.
    virtual bool OnCmdMsg(uint32_t id, CCmdUI* ui);

    // The command handlers of this target (its message map).
    void OnCommand(uint32_t id, std::function<void()> handler) { m_commands[id] = std::move(handler); }
    void OnUpdateCommandUI(uint32_t id, std::function<void(CCmdUI&)> updater) { m_updaters[id] = std::move(updater); }

    // Adds the commands this target runs or updates itself (its command
    // table), not those of the targets it routes to. A target that answers
    // commands in its own OnCmdMsg adds those too.
    virtual void CollectCommandIds(std::set<uint32_t>& ids) const;

private:
    std::map<uint32_t, std::function<void()>> m_commands;
    std::map<uint32_t, std::function<void(CCmdUI&)>> m_updaters;
};
}
