#include "platform/gui/ModalLoops.h"

#include "platform/gui/OwnerWindow.h"
#include "platform/threads/NestedLoop.h"

#include <QDialog>
#include <QDrag>
#include <QMenu>
#include <QPointer>

#include <vector>

namespace gui
{
namespace
{
// The objects closed while a nested loop ran: each is handed to the
// toolkit's deferred deletion once the last nested loop returned, when the
// loop that takes the deletion is the program's own.
class CDeferredDeletes : public platform::INestedLoopListener
{
public:
    CDeferredDeletes() { platform::AddNestedLoopListener(*this); }

    void Add(QObject& object) { m_waiting.emplace_back(&object); }

    void OnNestedLoopsEnded() override
    {
        std::vector<QPointer<QObject>> waiting;
        waiting.swap(m_waiting);
        for (const QPointer<QObject>& object : waiting)
            if (object)
                object->deleteLater();
    }

private:
    std::vector<QPointer<QObject>> m_waiting;
};

CDeferredDeletes& DeferredDeletes()
{
    // Lives to the end of the process: listeners are told until then.
    static CDeferredDeletes* deletes = new CDeferredDeletes();
    return *deletes;
}
}

void DeleteOutsideNestedLoops(QObject& object)
{
    if (platform::NestedLoopDepth() == 0)
        object.deleteLater();
    else
        DeferredDeletes().Add(object);
}

namespace
{
void KeepAboveOwner(QDialog& dialog)
{
    if (dialog.isVisible() || !dialog.isWindow())
        return;
    QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : ImplicitOwnerOf(dialog);
    if (!owner)
        return;
    // The dialog of an always-on-top window is on top too: it would open
    // behind the window it blocks otherwise.
    if (owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
        !dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // A dialog made without a parent belongs to the window it was opened over.
    if (!dialog.parentWidget())
        MakeTransientFor(dialog, *owner);
}
}

int ExecModal(QDialog& dialog)
{
    KeepAboveOwner(dialog);
    const platform::CNestedLoop nested;
    // A dialog that deletes itself on close is gone once its loop returned.
    const QPointer<QDialog> guard(&dialog);
    const int result = dialog.exec();
    // A dialog still shown was not ended: its loop returned because the
    // application was asked to quit. The toolkit has already taken its
    // modality back, so hiding or deleting it now would leave every window
    // shown beneath it blocked for good (no input, not even its close box,
    // while no modal window is left). It is hidden as the modal window it
    // was, which frees the windows it blocked. A dialog still modal was modal
    // before it ran (it hides as such later), or its own loop still runs
    // further out and the toolkit refused to run it again: that loop is the
    // user's to end.
    if (guard && dialog.isVisible() && !dialog.testAttribute(Qt::WA_ShowModal))
    {
        dialog.setAttribute(Qt::WA_ShowModal, true);
        dialog.hide();
        dialog.setAttribute(Qt::WA_ShowModal, false);
    }
    return result;
}

QAction* ExecPopupMenu(QMenu& menu, const QPoint& at)
{
    const platform::CNestedLoop nested;
    return menu.exec(at);
}

Qt::DropAction ExecDrag(QDrag& drag, Qt::DropActions supported, Qt::DropAction defaultAction)
{
    const platform::CNestedLoop nested;
    return drag.exec(supported, defaultAction);
}
}
