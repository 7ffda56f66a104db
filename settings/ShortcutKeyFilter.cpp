#include "settings/ShortcutKeyFilter.h"

#include <QKeyEvent>

#include "platform/gui/KeyTable.h"
#include "settings/KBShortcutMapper.h"

bool HandleShortcutKeyPress(CKBShortcutMapper& mapper, IShortcutCommandTarget& view, const QKeyEvent& event)
{
    const gui::KeyEventKey key = gui::TranslateKeyEvent(event);
    gui::SetKeyStateFrom(event);
    if (key.virtualKey != 0 && mapper.TranslateKeyDown(view, key.virtualKey))
        return true;
    return key.character != 0 && mapper.IsCharacterKeyBound(key.scanCode, key.character);
}

bool CShortcutKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && HandleShortcutKeyPress(m_mapper, m_view, *static_cast<QKeyEvent*>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}
