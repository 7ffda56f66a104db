#include "settings/KBShortcutEditDlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include "platform/gui/KeyTable.h"
#include "platform/gui/QtText.h"

using Controller = CKBShortcutEditController;

CKBShortcutEditDlg::CKXHotKeyCtrl::CKXHotKeyCtrl(QWidget* parent) : QLineEdit(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
}

namespace
{
uint32_t HeldModifiers(Qt::KeyboardModifiers held)
{
    uint32_t modifiers = 0;
    if (held & Qt::ControlModifier)
        modifiers |= CKeyCombination::kCtrl;
    if (held & Qt::ShiftModifier)
        modifiers |= CKeyCombination::kShift;
    if (held & Qt::AltModifier)
        modifiers |= CKeyCombination::kAlt;
    return modifiers;
}

// The modifier a modifier key stands for; 0 for any other key.
uint32_t ModifierOfKey(int key)
{
    switch (key)
    {
    case Qt::Key_Control: return CKeyCombination::kCtrl;
    case Qt::Key_Shift: return CKeyCombination::kShift;
    case Qt::Key_Alt: return CKeyCombination::kAlt;
    default: return 0;
    }
}
}

void CKBShortcutEditDlg::CKXHotKeyCtrl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab)
    {
        event->ignore();
        return;
    }
    // A modifier key pressed counts among the modifiers held, whether or not
    // the event already names it.
    const uint32_t modifiers = HeldModifiers(event->modifiers()) | ModifierOfKey(key);
    const uint32_t virtualKey = key == Qt::Key_Backspace && modifiers == 0
                                    ? 0
                                    : gui::VirtualKeyFromQtKey(key, event->modifiers());
    if (m_handler)
        m_handler(virtualKey, modifiers);
    event->accept();
}

void CKBShortcutEditDlg::CKXHotKeyCtrl::keyReleaseEvent(QKeyEvent* event)
{
    // The key let go may still be among the event's modifiers.
    const uint32_t released = ModifierOfKey(event->key());
    if (released == 0 || event->isAutoRepeat())
    {
        QLineEdit::keyReleaseEvent(event);
        return;
    }
    if (m_releaseHandler)
        m_releaseHandler(HeldModifiers(event->modifiers()) & ~released);
    event->accept();
}

CKBShortcutEditDlg::CKBShortcutEditDlg(CKBShortcutMapper& moduleMapper, QWidget* parent)
    : gui::CDialog(Controller::kDialogTemplate, parent), m_controller(moduleMapper, this)
{
    m_hotKey.SetKeyHandler([this](uint32_t virtualKey, uint32_t modifiers) {
        if (virtualKey == 0 && modifiers == 0)
            m_controller.ClearCapture();
        else
            m_controller.CaptureKey(virtualKey, modifiers);
        SendCommand(Controller::kCaptureControl, gui::EN_CHANGE);
    });
    m_hotKey.SetReleaseHandler([this](uint32_t heldModifiers) {
        if (m_controller.GetCaptured().GetKey() != 0)
            return;
        m_controller.ReleaseModifier(heldModifiers);
        SendCommand(Controller::kCaptureControl, gui::EN_CHANGE);
    });
}

bool CKBShortcutEditDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SubclassDlgItem(Controller::kCaptureControl, m_hotKey);
    m_controller.Initialise();
    ShowState();
    return true;
}

bool CKBShortcutEditDlg::OnCommand(int id, int code)
{
    if (m_showing)
        return true;
    switch (id)
    {
    case Controller::kAssignButton:
        if (code == gui::BN_CLICKED)
            m_controller.Assign();
        break;
    case Controller::kRemoveButton:
        if (code == gui::BN_CLICKED)
            m_controller.Remove();
        break;
    case Controller::kResetButton:
        if (code == gui::BN_CLICKED)
            m_controller.Reset();
        break;
    case Controller::kGroupCombo:
        if (code == gui::CBN_SELCHANGE)
            if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(id)))
                m_controller.SelectGroup(combo->currentIndex());
        break;
    case Controller::kCommandList:
        if (code == gui::LBN_SELCHANGE)
            if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(id)))
                m_controller.SelectCommand(list->currentRow());
        break;
    case Controller::kKeyList:
        if (code == gui::LBN_SELCHANGE)
            if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(id)))
                m_controller.SelectKey(list->currentRow());
        break;
    case Controller::kCaptureControl:
        break; // the capture is already the controller's; only the buttons follow
    case Controller::kCommitButton:
        if (code != gui::BN_CLICKED)
            return false;
        m_controller.Commit();
        EndDialog(gui::IDOK);
        return true;
    case Controller::kCancelButton:
        if (code != gui::BN_CLICKED)
            return false;
        OnCancel();
        return true;
    default:
        return gui::CDialog::OnCommand(id, code);
    }
    ShowState();
    return true;
}

namespace
{
// Refills a list with the texts when they differ, and selects the row.
template <typename Entries> void ShowList(QListWidget* list, const Entries& entries, int selected)
{
    if (!list)
        return;
    QStringList texts;
    for (const auto& entry : entries)
        texts << gui::ToQString(entry.text);
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown << list->item(row)->text();
    if (texts != shown)
    {
        list->clear();
        list->addItems(texts);
    }
    list->setCurrentRow(selected);
    if (selected < 0)
        list->clearSelection();
}

void Enable(QWidget* control, bool enable)
{
    if (control)
        control->setEnabled(enable);
}
}

void CKBShortcutEditDlg::ShowState()
{
    m_showing = true;
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(Controller::kGroupCombo)))
    {
        if (combo->count() != static_cast<int>(m_controller.GetGroups().size()))
        {
            combo->clear();
            for (const auto& group : m_controller.GetGroups())
                combo->addItem(gui::ToQString(group.text), group.value);
        }
        combo->setCurrentIndex(m_controller.GetSelectedGroup());
    }
    ShowList(qobject_cast<QListWidget*>(GetDlgItem(Controller::kCommandList)), m_controller.GetCommands(),
             m_controller.GetSelectedCommand());
    ShowList(qobject_cast<QListWidget*>(GetDlgItem(Controller::kKeyList)), m_controller.GetKeys(),
             m_controller.GetSelectedKey());

    m_hotKey.setText(gui::ToQString(m_controller.GetCaptureText()));
    Enable(GetDlgItem(Controller::kKeyList), m_controller.IsKeyListEnabled());
    m_hotKey.setEnabled(m_controller.IsCaptureEnabled());
    Enable(GetDlgItem(Controller::kAssignButton), m_controller.IsAssignEnabled());
    Enable(GetDlgItem(Controller::kRemoveButton), m_controller.IsRemoveEnabled());
    m_showing = false;
}

bool RunKBShortcutEditor(CKBShortcutMapper& moduleMapper, QWidget* parent)
{
    CKBShortcutEditDlg dialog(moduleMapper, parent);
    return dialog.DoModal() == gui::IDOK;
}
