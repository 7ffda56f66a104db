#include "ui/dialogs/NestedDlg.h"

#include <QSplitter>

CNestedDlg::CNestedDlg(uint32_t templateId) : gui::CDialog(templateId) {}

bool CNestedDlg::Create(QWidget* parent, int id)
{
    if (!gui::CDialog::Create(parent))
        return false;
    // A dialog inside another window is a child, whatever its template says,
    // and takes the size its host gives it: a template without the child
    // style would otherwise keep it at the template's size.
    setWindowFlags(Qt::Widget);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (auto* splitter = qobject_cast<QSplitter*>(parent))
    {
        gui::SetDlgCtrlID(this, id);
        splitter->addWidget(this);
    }
    else
        setParent(parent);
    show();
    return true;
}

bool CNestedDlg::CreateInPlaceOf(QWidget* parent, QWidget* placeholder, bool resize)
{
    if (!parent || !placeholder)
        return false;
    const QRect window(placeholder->mapTo(parent, QPoint(0, 0)), placeholder->size());
    m_placeholder = gui::RECT{window.left(), window.top(), window.left() + window.width(), window.top() + window.height()};
    if (!Create(parent, gui::GetDlgCtrlID(placeholder)))
        return false;
    move(window.topLeft());
    if (resize)
        this->resize(window.size());
    return true;
}
