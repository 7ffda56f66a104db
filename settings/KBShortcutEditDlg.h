#pragma once
// The keyboard-shortcut editor: the user picks a group and a command (or a
// favourite window), sees the combinations bound to it, presses a new one in
// the capture control and assigns it, removes one, or resets everything.
// The editing itself is the controller's; the dialog shows its state and
// passes the user's actions in. Only the OK button commits (Enter does not).

#include <cstdint>
#include <functional>

#include <QLineEdit>

#include "platform/gui/Dialog.h"
#include "settings/KBShortcutEditController.h"

class CKBShortcutEditDlg : public gui::CDialog
{
public:
    // The capture control: every key pressed in it (Delete too) is handed to
    // the dialog with the Ctrl (1), Shift (2) and Alt (4) held; Tab and
    // Escape keep their dialog meaning, Backspace clears the capture. A
    // modifier key let go is handed over with the modifiers still held.
    class CKXHotKeyCtrl : public QLineEdit
    {
    public:
        using KeyHandler = std::function<void(uint32_t virtualKey, uint32_t modifiers)>;
        using ReleaseHandler = std::function<void(uint32_t heldModifiers)>;
        explicit CKXHotKeyCtrl(QWidget* parent = nullptr);
        void SetKeyHandler(KeyHandler handler) { m_handler = std::move(handler); }
        void SetReleaseHandler(ReleaseHandler handler) { m_releaseHandler = std::move(handler); }

    protected:
        void keyPressEvent(QKeyEvent* event) override;
        void keyReleaseEvent(QKeyEvent* event) override;

    private:
        KeyHandler m_handler;
        ReleaseHandler m_releaseHandler;
    };

    explicit CKBShortcutEditDlg(CKBShortcutMapper& moduleMapper, QWidget* parent = nullptr);

    CKBShortcutEditController& GetController() noexcept { return m_controller; }
    CKXHotKeyCtrl& GetHotKeyCtrl() noexcept { return m_hotKey; }

protected:
    bool OnInitDialog() override;
    // Enter does not close the editor.
    void OnOK() override {}
    bool OnCommand(int id, int code) override;

private:
    // Brings the controls in line with the controller.
    void ShowState();

    CKBShortcutEditController m_controller;
    CKXHotKeyCtrl m_hotKey;
    bool m_showing = false;
};

// Runs the editor modally on the module's mapper; true when committed.
bool RunKBShortcutEditor(CKBShortcutMapper& moduleMapper, QWidget* parent = nullptr);
