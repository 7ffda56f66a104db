#include "app/shell/ZentryUserInterfaceHooks.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTimer>

#include "app/shell/MwiMarshaller.h"
#include "platform/gui/QtText.h"
#include "session/OrdoSession.h"
#include "ui/dialogs/ZQWaitDlg.h"

namespace
{
bool IsKeyboardEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

bool IsMouseEvent(QEvent::Type type)
{
    switch (type)
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// Swallows one kind of input until the loop next goes idle, then goes.
class CInputDiscarder : public QObject
{
public:
    explicit CInputDiscarder(bool keyboard) : m_keyboard(keyboard)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_keyboard ? IsKeyboardEvent(event->type()) : IsMouseEvent(event->type()))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_keyboard;
};

// The progress of a resume shown in a wait dialog for as long as it lives.
class CWaitDialogProgress : public Zentry::ServerConnection::ISessionProgress
{
public:
    explicit CWaitDialogProgress(CZQWaitDlg* dialog) : m_dialog(dialog) {}
    ~CWaitDialogProgress() override { delete m_dialog.data(); }
    void SetText(const std::wstring& text) override
    {
        if (!m_dialog)
            return;
        m_dialog->SetMessage(text);
        m_dialog->repaint();
    }
    CZQWaitDlg* GetDialog() const { return m_dialog.data(); }

private:
    // Owned, unless its owner window took it with it first.
    QPointer<CZQWaitDlg> m_dialog;
};

// The dialog shown, owned by the caller; null when it could not be made.
CZQWaitDlg* ShowWait(const std::wstring& message, const std::wstring& caption, uint32_t iconId,
                                     uint32_t templateId, QWidget* owner)
{
    auto dialog = std::make_unique<CZQWaitDlg>(message, caption, iconId, templateId);
    if (!dialog->Create(owner))
        return nullptr;
    dialog->show();
    dialog->raise();
    dialog->repaint();
    return dialog.release();
}
}

CZentryUserInterfaceHooks::CZentryUserInterfaceHooks(CMwiMarshaller* marshaller) : m_marshaller(marshaller) {}

CZentryUserInterfaceHooks::~CZentryUserInterfaceHooks()
{
    DestroyWaitDialog();
    while (m_waitCursors > 0)
        EndWaitCursor();
}

QWidget* CZentryUserInterfaceHooks::MainWindow() const { return m_marshaller ? m_marshaller->GetMainWindow() : nullptr; }

void CZentryUserInterfaceHooks::RefreshAccountsList()
{
    if (m_accountsRefresh)
        m_accountsRefresh();
}

void CZentryUserInterfaceHooks::WorkbookUpdateNotified(Zentry::ServerConnection::COrdoSession& session)
{
    if (m_workbookUpdate)
        m_workbookUpdate(session);
}

void CZentryUserInterfaceHooks::BeginWaitCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++m_waitCursors;
}

void CZentryUserInterfaceHooks::EndWaitCursor()
{
    if (m_waitCursors == 0)
        return;
    --m_waitCursors;
    QApplication::restoreOverrideCursor();
}

bool CZentryUserInterfaceHooks::HasMainWindow() const { return MainWindow() != nullptr; }

std::wstring CZentryUserInterfaceHooks::GetMainWindowTitle() const
{
    QWidget* main = MainWindow();
    return main ? gui::FromQString(main->windowTitle()) : std::wstring();
}

void CZentryUserInterfaceHooks::SetMainWindowTitle(const std::wstring& title)
{
    if (QWidget* main = MainWindow())
        main->setWindowTitle(gui::ToQString(title));
}

bool CZentryUserInterfaceHooks::HasKeyboardFocus() const { return QApplication::focusWidget() != nullptr; }

bool CZentryUserInterfaceHooks::CreateWaitDialog(const std::wstring& message, const std::wstring& title,
                                                 uint32_t iconId, uint32_t templateId)
{
    DestroyWaitDialog();
    m_waitDialog = ShowWait(message, title, iconId, templateId, MainWindow());
    return m_waitDialog != nullptr;
}

void CZentryUserInterfaceHooks::UpdateWaitDialog()
{
    if (m_waitDialog)
        m_waitDialog->repaint();
}

void CZentryUserInterfaceHooks::DestroyWaitDialog()
{
    delete m_waitDialog.data();
    m_waitDialog = nullptr;
}

void CZentryUserInterfaceHooks::RepaintMainWindow()
{
    if (QWidget* main = MainWindow())
        main->repaint();
}

void CZentryUserInterfaceHooks::Discard(bool keyboard)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease, QEvent::ShortcutOverride,
                                    QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseMove, QEvent::Wheel})
        if (keyboard ? IsKeyboardEvent(type) : IsMouseEvent(type))
            QCoreApplication::removePostedEvents(nullptr, type);
    new CInputDiscarder(keyboard);
}

void CZentryUserInterfaceHooks::DiscardKeyboardInput() { Discard(true); }

void CZentryUserInterfaceHooks::DiscardMouseInput() { Discard(false); }

std::unique_ptr<Zentry::ServerConnection::ISessionProgress>
CZentryUserInterfaceHooks::ShowWaitDialog(uint32_t templateId, const std::wstring& caption, const std::wstring& text)
{
    CZQWaitDlg* dialog = ShowWait(text, caption, CZQWaitDlg::kServerActionsIcon, templateId, MainWindow());
    if (!dialog)
        return nullptr;
    return std::make_unique<CWaitDialogProgress>(dialog);
}

bool CZentryUserInterfaceHooks::RunChangePasswordDialog(Zentry::ServerConnection::ISessionProgress& parent,
                                                        Zentry::ServerConnection::COrdoSession& session,
                                                        const std::wstring& oldPassword, bool demanded)
{
    if (!m_passwordDialog)
        return false;
    auto* progress = dynamic_cast<CWaitDialogProgress*>(&parent);
    return m_passwordDialog(progress ? progress->GetDialog() : MainWindow(), session, oldPassword, demanded);
}
