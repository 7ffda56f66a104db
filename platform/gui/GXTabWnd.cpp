#include "platform/gui/GXTabWnd.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>

#include "platform/gui/GXGridView.h"
#include "platform/gui/GXTabBeam.h"
#include "platform/gui/QtText.h"

namespace gui
{
CGXTabWnd::CGXTabWnd(QWidget* parent, CGXTabBeam* beam)
    : QWidget(parent), m_stack(new QStackedWidget(this)), m_beam(beam ? beam : new CGXTabBeam),
      m_hbar(new QScrollBar(Qt::Horizontal, this)), m_vbar(new QScrollBar(Qt::Vertical, this))
{
    m_beam->setParent(this);
    RecalcLayout();
}

CGXTabWnd::~CGXTabWnd()
{
    for (const auto& connection : m_follow)
        QObject::disconnect(connection);
}

int CGXTabWnd::AttachWnd(QWidget* pane, const std::wstring& label)
{
    if (!pane)
        return -1;
    m_stack->addWidget(pane);
    const int index = m_beam->InsertTab(-1, label);
    if (m_stack->count() == 1)
        SwitchTab(0);
    m_lastClientWidth = 0;
    RecalcLayout();
    return index;
}

QWidget* CGXTabWnd::DetachWnd(int index)
{
    QWidget* pane = GetPane(index);
    if (!pane)
        return nullptr;
    const bool active = pane == GetActivePane();
    m_stack->removeWidget(pane);
    pane->setParent(nullptr);
    m_beam->DeleteTab(index);
    if (active && m_stack->count() > 0)
        SwitchTab(std::min(index, m_stack->count() - 1));
    m_lastClientWidth = 0;
    RecalcLayout();
    return pane;
}

bool CGXTabWnd::MoveTab(int from, int to)
{
    const int count = m_stack->count();
    if (from < 0 || from >= count || to < 0 || to >= count)
        return false;
    if (from == to)
        return true;
    QWidget* current = m_stack->currentWidget();
    QWidget* pane = m_stack->widget(from);
    m_stack->removeWidget(pane);
    m_stack->insertWidget(to, pane);
    if (current)
        m_stack->setCurrentWidget(current);
    return m_beam->MoveTab(from, to);
}

int CGXTabWnd::GetPaneCount() const { return m_stack->count(); }
QWidget* CGXTabWnd::GetPane(int index) const { return m_stack->widget(index); }
QWidget* CGXTabWnd::GetActivePane() const { return m_stack->currentWidget(); }

void CGXTabWnd::SwitchTab(int index)
{
    QWidget* pane = GetPane(index);
    if (!pane)
        return;
    m_stack->setCurrentWidget(pane);
    m_beam->SetCurSel(index);
    FollowPane(pane);
}

void CGXTabWnd::FollowPane(QWidget* pane)
{
    for (const auto& connection : m_follow)
        QObject::disconnect(connection);
    m_follow.clear();
    auto* area = qobject_cast<QAbstractScrollArea*>(pane);
    m_hbar->setEnabled(area != nullptr);
    m_vbar->setEnabled(area != nullptr);
    if (!area)
        return;
    // The pane's own bars hide; the window's stand in for them.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (auto [own, shared] : {std::pair{area->horizontalScrollBar(), m_hbar}, std::pair{area->verticalScrollBar(), m_vbar}})
    {
        shared->setRange(own->minimum(), own->maximum());
        shared->setPageStep(own->pageStep());
        shared->setSingleStep(own->singleStep());
        shared->setValue(own->value());
        m_follow.push_back(QObject::connect(own, &QScrollBar::rangeChanged, shared, &QScrollBar::setRange));
        m_follow.push_back(QObject::connect(own, &QScrollBar::valueChanged, shared, &QScrollBar::setValue));
        m_follow.push_back(QObject::connect(shared, &QScrollBar::valueChanged, own, &QScrollBar::setValue));
    }
}

void CGXTabWnd::SetBeamWidth(int pixels)
{
    m_beamHundredths = pixels * 100;
    m_beamWidth = pixels;
    m_lastClientWidth = 0;
    RecalcLayout();
}

void CGXTabWnd::RecalcLayout()
{
    const int bar = m_hbar->sizeHint().height();
    const int vbarWidth = m_vbar->sizeHint().width();
    const int w = width();
    const int h = height();
    m_beamWidth = m_beamHundredths / 100;
    const int beam = std::clamp(m_beamWidth, 0, std::max(0, w - vbarWidth));
    m_beam->setGeometry(0, h - bar, beam, bar);
    m_beam->setVisible(beam > 0);
    const int barLeft = beam > 0 ? beam + m_gap : 0;
    m_hbar->setGeometry(barLeft, h - bar, std::max(0, w - vbarWidth - barLeft), bar);
    m_vbar->setGeometry(w - vbarWidth, 0, vbarWidth, std::max(0, h - bar));
    m_stack->setGeometry(0, 0, std::max(0, w - vbarWidth), std::max(0, h - bar));
    m_lastClientWidth = w;
}

void CGXTabWnd::resizeEvent(QResizeEvent*) { RecalcLayout(); }

bool CGXTabWnd::BeginEditLabel(int index)
{
    if (index < 0 || index >= m_beam->GetCount())
        return false;
    if (!m_labelEditor)
    {
        m_labelEditor = new QLineEdit(this);
        m_labelEditor->installEventFilter(this);
    }
    m_editIndex = index;
    const QRect tab = m_beam->GetTabRect(index);
    m_labelEditor->setGeometry(QRect(m_beam->mapTo(this, tab.topLeft()), tab.size()));
    m_labelEditor->setText(ToQString(m_beam->GetTabLabel(index)));
    m_labelEditor->selectAll();
    m_labelEditor->show();
    m_labelEditor->setFocus();
    return true;
}

void CGXTabWnd::EndEditLabel(bool store)
{
    if (!m_labelEditor || m_editIndex < 0 || m_endingEdit)
        return;
    const int index = m_editIndex;
    if (store)
    {
        std::wstring text = FromQString(m_labelEditor->text());
        m_endingEdit = true;
        m_keepEditor = false;
        const bool apply = OnEndEditLabel(index, text);
        m_endingEdit = false;
        if (m_keepEditor)
        {
            m_keepEditor = false;
            m_labelEditor->setFocus();
            return;
        }
        if (apply)
            m_beam->SetTabLabel(index, text);
    }
    m_editIndex = -1;
    m_labelEditor->hide();
    m_labelEditor->deleteLater();
    m_labelEditor = nullptr;
}

bool CGXTabWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_labelEditor && event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        {
            EndEditLabel(key != Qt::Key_Escape);
            return true;
        }
    }
    if (watched == m_labelEditor && event->type() == QEvent::FocusOut)
        EndEditLabel(true);
    return QWidget::eventFilter(watched, event);
}

void CGXTabWnd::OnTabSelected(int newTab, int)
{
    if (newTab == m_beam->GetCurSel())
    {
        if (QWidget* pane = GetActivePane())
            pane->setFocus();
        return;
    }
    SwitchTab(newTab);
}

void CGXTabWnd::OnTabDoubleClicked(int index)
{
    // The pane is asked whether its label may be edited.
    auto* grid = dynamic_cast<CGXGridView*>(GetPane(index));
    if (grid && grid->CanEditLabel(0, 0))
        BeginEditLabel(index);
}

bool CGXTabWnd::OnEndEditLabel(int, std::wstring& text) { return !text.empty(); }

void CGXTabWnd::OnBeamNotice(int message, int wParam, int lParam)
{
    switch (message)
    {
    case GX_WM_TABSELECTED: OnTabSelected(wParam, lParam); break;
    case GX_WM_TABDBLCLK: OnTabDoubleClicked(wParam); break;
    default: break;
    }
}
}
