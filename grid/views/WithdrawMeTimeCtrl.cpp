#include "grid/views/WithdrawMeTimeCtrl.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimeEdit>

#include <algorithm>

#include "grid/views/ColouredControl.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gui/QtText.h"
#include "settings/CountdownPropertyPage.h"

using gridmodel::CGXStyle;
using gridmodel::ROWCOL;

// Watches the editor and its text field for the right-button release, which
// opens the cell's context menu instead of the editor's own.
class CWithdrawTimeEditFilter : public QObject
{
public:
    CWithdrawTimeEditFilter(CWithdrawMeTimeCtrl& control, QObject* parent)
        : QObject(parent), m_control(control), m_alive(control.m_alive)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || m_alive.expired())
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (mouse->button() != Qt::RightButton || !widget)
            return false;
        m_control.ForwardContextMenu(*widget, mouse->position().toPoint(), mouse->globalPosition().toPoint());
        return true;
    }

private:
    CWithdrawMeTimeCtrl& m_control;
    std::weak_ptr<int> m_alive;
};

CWithdrawMeTimeCtrl::CWithdrawMeTimeCtrl(gui::CGXGridView& grid) : gui::CGXControl(kId), m_grid(grid) {}

CWithdrawMeTimeCtrl::~CWithdrawMeTimeCtrl() = default;

QTime CWithdrawMeTimeCtrl::ParseTime(const std::wstring& text)
{
    const QStringList parts = gui::ToQString(text).trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3)
        return QTime(0, 0);
    int values[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok || values[i] < 0)
            return QTime(0, 0);
    }
    // The countdown may show more than a day; the editor holds one day.
    if (values[0] > 23)
        return QTime(23, 59, 59);
    return QTime(values[0], std::min(values[1], 59), std::min(values[2], 59));
}

void CWithdrawMeTimeCtrl::Draw(QPainter& painter, const QRect& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                               const std::wstring& text, bool selected)
{
    CColouredControl::DrawColoured(*this, painter, rect, row, col, style, text, selected);
}

CCountdownInterest* CWithdrawMeTimeCtrl::FindCountdownObject(ROWCOL row, ROWCOL col) const
{
    const auto* view = dynamic_cast<const CZentryGridView*>(&m_grid);
    if (!view || view->IsDesignMode() || !view->GetSheet() || row == 0 || col == 0)
        return nullptr;
    CGridDispObj* object = view->GetSheet()->GetDispObjAt(row, col);
    if (!object || object->GetTypeId() != kCountdownInterestId)
        return nullptr;
    return dynamic_cast<CCountdownInterest*>(object);
}

QWidget* CWithdrawMeTimeCtrl::CreateEditor(QWidget* parent, const CGXStyle&)
{
    auto* editor = new QTimeEdit(parent);
    editor->setDisplayFormat(gui::ToQString(kTimeFormat));
    editor->setContextMenuPolicy(Qt::PreventContextMenu);
    auto* filter = new CWithdrawTimeEditFilter(*this, editor);
    editor->installEventFilter(filter);
    if (auto* field = editor->findChild<QLineEdit*>())
    {
        field->setContextMenuPolicy(Qt::PreventContextMenu);
        field->installEventFilter(filter);
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (m_grid.GetCurrentCell(row, col))
        editor->setTime(ParseTime(m_grid.GetValueRowCol(row, col)));
    QObject::connect(editor, &QTimeEdit::timeChanged, editor, [this, alive = std::weak_ptr<int>(m_alive)](QTime time) {
        if (!alive.expired() && m_editing)
            m_edited = time;
    });
    // An edit closed without storing ends when its window goes.
    QObject::connect(editor, &QObject::destroyed, [this, alive = std::weak_ptr<int>(m_alive), editor] {
        if (alive.expired() || m_editorWindow != editor)
            return;
        // The window is half gone: only the time last seen is used.
        m_editorWindow = nullptr;
        m_editor = nullptr;
        Deactivate();
    });
    Activate(*editor);
    return editor;
}

void CWithdrawMeTimeCtrl::Activate(QTimeEdit& editor)
{
    m_editor = &editor;
    m_editorWindow = &editor;
    m_edited = editor.time();
    if (m_editing)
        return;
    m_grid.GetCurrentCell(m_row, m_col);
    m_editing = true;
    if (CCountdownInterest* object = FindCountdownObject(m_row, m_col))
        object->SuspendCountdown();
}

void CWithdrawMeTimeCtrl::Deactivate()
{
    if (!m_editing)
        return;
    m_editing = false;
    if (m_editor)
        m_edited = m_editor->time();
    if (CCountdownInterest* object = FindCountdownObject(m_row, m_col))
    {
        SYSTEMTIME time{};
        time.wHour = static_cast<uint16_t>(m_edited.hour());
        time.wMinute = static_cast<uint16_t>(m_edited.minute());
        time.wSecond = static_cast<uint16_t>(m_edited.second());
        object->SetCountdownDuration(TimeOfDayToMilliseconds(time));
    }
}

void CWithdrawMeTimeCtrl::SetValue(QWidget* editor, const std::wstring& value)
{
    if (m_editing)
        return;
    if (auto* edit = qobject_cast<QTimeEdit*>(editor))
        edit->setTime(ParseTime(value));
}

std::wstring CWithdrawMeTimeCtrl::GetValue(QWidget* editor) const
{
    auto* edit = qobject_cast<QTimeEdit*>(editor);
    return edit ? gui::FromQString(edit->time().toString(gui::ToQString(kTimeFormat))) : std::wstring();
}

void CWithdrawMeTimeCtrl::OnEndEditing(gui::CGXGridView&)
{
    Deactivate();
}

bool CWithdrawMeTimeCtrl::OnLButtonClickAt(gui::CGXGridView& grid, ROWCOL row, ROWCOL col, const QPoint&)
{
    ROWCOL currentRow = 0;
    ROWCOL currentCol = 0;
    if (grid.IsCurrentCellEditing() && grid.GetCurrentCell(currentRow, currentCol) && currentRow == row &&
        currentCol == col)
        return false;
    if (!CanEdit(grid.LookupStyleRowCol(row, col)))
        return false;
    grid.SetCurrentCell(row, col);
    const QModelIndex index = grid.model()->index(static_cast<int>(row - 1), static_cast<int>(col - 1));
    if (!index.flags().testFlag(Qt::ItemIsEditable))
        return false;
    grid.setCurrentIndex(index);
    grid.edit(index);
    return true;
}

void CWithdrawMeTimeCtrl::ForwardContextMenu(QWidget& source, const QPoint& point, const QPoint& globalPoint)
{
    QWidget* viewport = m_grid.viewport();
    const QPoint at = viewport->mapFromGlobal(source.mapToGlobal(point));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, globalPoint);
    QCoreApplication::sendEvent(viewport, &menu);
}

void CWithdrawMeTimeCtrl::SetCountdownText(const std::wstring& text)
{
    // The cell shows the object's text; an open editor keeps what the user
    // is typing.
    if (!m_editing && m_editor)
        m_editor->setTime(ParseTime(text));
}

void CWithdrawMeTimeCtrl::OnCountdownObjectRemoved()
{
    // The object leaves trading mode: an open edit no longer sets a duration.
    m_editing = false;
}
