#include "ui/dialogs/NestedDlg.h"

#include <QSplitter>

CNestedDlg::CNestedDlg(uint32_t templateId) : gui::CDialog(templateId) {}

bool CNestedDlg::Create(QWidget* parent, int id)
{
    if (!gui::CDialog::Create(parent))
        return false;
    // A dialog inside another window is a child, whatever its template says.
    setWindowFlags(Qt::Widget);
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
