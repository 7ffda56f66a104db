#include "trading/priceentry/CollapsibleLayoutDlg.h"

#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "settings/PersistableDetails.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace CCollapsibleLayoutDlgImp
{
namespace
{
int Scale(int value, int dpi)
{
    return gui::MulDiv(value, dpi, 96);
}
}

void CGroupControl::Show(bool collapsed, bool visible)
{
    if (!m_window)
        return;
    if (!visible)
        m_window->setVisible(false);
    else if (m_mode == 0)
        m_window->setVisible(!collapsed);
    else if (m_mode == 1)
        m_window->setVisible(false);
}

void CGroupControl::Offset(int dx, int dy)
{
    if (m_window)
        m_window->move(m_window->pos() + QPoint(dx, dy));
}

QRect CGroupControl::GetRect() const
{
    return m_window ? m_window->geometry() : QRect();
}

CLayoutGroup::CLayoutGroup(CCollapsibleLayoutDlg& dialog, int id)
    : m_dialog(dialog), m_id(id), m_dpi(dialog.GetLogicalDpi())
{
}

CLayoutGroup::~CLayoutGroup() = default;

QRect CLayoutGroup::UnionOf(const QWidget* except) const
{
    QRect rect;
    bool first = true;
    for (const auto& control : m_controls)
    {
        if (control->GetWindow() == except)
            continue;
        const QRect r = control->GetRect();
        rect = first ? r : rect.united(r);
        first = false;
    }
    return rect;
}

QRect CLayoutGroup::GetRect() const
{
    if (m_controls.empty())
        return QRect(0, 0, 0, 0);
    QRect rect = UnionOf(nullptr);
    if (m_collapsed)
        rect.setHeight(Scale(13, m_dpi));
    return rect;
}

void CLayoutGroup::MoveTo(const QPoint& target)
{
    const QRect before = GetRect();
    const QPoint delta = target - before.topLeft();
    for (const auto& control : m_controls)
        control->Offset(delta.x(), delta.y());
    if (m_button)
        m_button->Refresh();
    const QRect after = GetRect();
    if (m_visible && !m_collapsed && after != before)
    {
        m_dialog.AddInvalidRect(before);
        m_dialog.AddInvalidRect(after);
    }
}

void CLayoutGroup::Refresh()
{
    for (const auto& control : m_controls)
        control->Show(m_collapsed, m_visible);
    if (m_button)
        m_button->Refresh();
    m_dialog.ArrangeGroups();
    m_dialog.RepaintPending();
}

bool CLayoutGroup::AddControl(QWidget* window, int mode)
{
    for (const auto& control : m_controls)
        if (control->GetWindow() == window)
            return false;
    m_controls.push_back(std::make_shared<CGroupControl>(window, *this, mode));
    return true;
}

bool CLayoutGroup::RemoveControl(QWidget* window)
{
    const auto found = std::find_if(m_controls.begin(), m_controls.end(),
                                    [window](const auto& control) { return control->GetWindow() == window; });
    if (found == m_controls.end())
        return false;
    m_controls.erase(found);
    return true;
}

void CLayoutGroup::PlaceBelow(const CLayoutGroup& reference, int gap)
{
    const QRect r = reference.GetRect();
    MoveTo(QPoint(r.left(), r.top() + r.height() + Scale(gap, m_dpi)));
}

void CLayoutGroup::PlaceRightOf(const CLayoutGroup& reference, int gap)
{
    const QRect r = reference.GetRect();
    MoveTo(QPoint(r.left() + r.width() + gap, r.top()));
}

void CLayoutGroup::AlignTo(int side, const CLayoutGroup& reference)
{
    const QRect own = GetRect();
    const QRect r = reference.GetRect();
    switch (side)
    {
    case CCollapsibleLayoutDlg::SideBottom:
        MoveTo(QPoint(own.left(), own.top() + (r.top() + r.height()) - (own.top() + own.height())));
        break;
    case CCollapsibleLayoutDlg::SideTop:
        MoveTo(QPoint(own.left(), r.top()));
        break;
    case CCollapsibleLayoutDlg::SideLeft:
        MoveTo(QPoint(r.left(), own.top()));
        break;
    default:
        MoveTo(QPoint(own.left() + (r.left() + r.width()) - (own.left() + own.width()), own.top()));
        break;
    }
}

bool CLayoutGroup::AlignByControls(int side, int controlId, int referenceControlId)
{
    const auto rectOf = [this](int id) {
        QWidget* window = m_dialog.GetDlgItem(id);
        return window ? window->geometry() : QRect(0, 0, 0, 0);
    };
    const QRect control = rectOf(controlId);
    const QRect reference = rectOf(referenceControlId);
    const auto zero = [](const QRect& r) { return r.x() == 0 && r.y() == 0 && r.width() == 0 && r.height() == 0; };
    if (zero(control) || zero(reference))
        return false;
    const QRect own = GetRect();
    int dx = 0;
    int dy = 0;
    switch (side)
    {
    case CCollapsibleLayoutDlg::SideBottom:
        dy = (reference.top() + reference.height()) - (control.top() + control.height());
        break;
    case CCollapsibleLayoutDlg::SideTop:
        dy = reference.top() - control.top();
        break;
    case CCollapsibleLayoutDlg::SideLeft:
        dx = reference.left() - control.left();
        break;
    default:
        dx = (reference.left() + reference.width()) - (control.left() + control.width());
        break;
    }
    MoveTo(own.topLeft() + QPoint(dx, dy));
    return true;
}

void CLayoutGroup::SetVisible(bool visible)
{
    m_visible = visible;
    Refresh();
}

bool CLayoutGroup::SetCollapsible(bool enable, const std::wstring& title, QWidget* anchor, QWidget* insertAfter)
{
    if (!enable)
    {
        m_button.reset();
        return true;
    }
    if (m_button || !anchor)
        return false;
    m_title = title;
    m_button = std::make_shared<CCollapseButton>(*this, anchor, insertAfter);
    m_button->Refresh();
    return true;
}

void CLayoutGroup::SetCollapsed(bool collapsed)
{
    if (!m_button)
        return;
    m_collapsed = collapsed;
    Refresh();
}

void CLayoutGroup::ToggleCollapsed()
{
    if (!m_button)
        return;
    m_collapsed = !m_collapsed;
    Refresh();
}

void CLayoutGroup::FitFrame(int frameControlId)
{
    QWidget* frame = m_dialog.GetDlgItem(frameControlId);
    if (!frame)
        return;
    bool others = false;
    for (const auto& control : m_controls)
        others = others || (control->GetWindow() && control->GetWindow() != frame);
    // With nothing but the frame there is nothing to fit to.
    if (!others)
        return;
    const QRect f = frame->geometry();
    const QRect u = UnionOf(frame);
    const int height = (u.top() + u.height() - f.top()) + Scale(u.top() - f.top(), m_dpi);
    frame->resize(f.width(), height);
}

CCollapseButton::CCollapseButton(CLayoutGroup& group, QWidget* anchor, QWidget* insertAfter)
    : QPushButton(&group.GetDialog()), m_group(group), m_anchor(anchor)
{
    CCollapsibleLayoutDlg& dialog = group.GetDialog();
    setText(QStringLiteral("CollapseButton"));
    gui::SetDlgCtrlID(this, kButtonId);
    setFlat(true);
    setFocusPolicy(insertAfter ? Qt::TabFocus : Qt::NoFocus);
    setGeometry(GetButtonRect());
    // The header comes last in the tab order.
    if (insertAfter)
        QWidget::setTabOrder(insertAfter, this);
    connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });

    m_line = new QFrame(&dialog);
    m_line->setFrameShape(QFrame::Box);
    m_line->setFrameShadow(QFrame::Plain);
    m_line->setLineWidth(1);
    gui::SetDlgCtrlID(m_line, kLineId);
    m_label = new QLabel(gui::ToQString(group.GetTitle()), &dialog);
    gui::SetDlgCtrlID(m_label, kLabelId);
    m_label->setFont(dialog.font());
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 70, 213));
    m_label->setPalette(palette);
    m_line->setGeometry(GetLineRect());
    m_label->setGeometry(GetLabelRect());
}

CCollapseButton::~CCollapseButton()
{
    delete m_label.data();
    delete m_line.data();
}

QRect CCollapseButton::GetButtonRect() const
{
    const QRect anchor = m_anchor ? m_anchor->geometry() : QRect();
    return QRect(QPoint(anchor.left() - 6, anchor.top()),
                 QPoint(anchor.left() + 7 - 1, anchor.top() + Scale(13, m_group.GetDpi()) - 1));
}

QRect CCollapseButton::GetLabelRect() const
{
    const QRect button = GetButtonRect();
    const int left = button.left() + button.width() + 2;
    const QFontMetrics metrics(m_group.GetDialog().font());
    const int width = metrics.horizontalAdvance(gui::ToQString(m_group.GetTitle()));
    return QRect(left, button.top(), width, button.height());
}

QRect CCollapseButton::GetLineRect() const
{
    const QRect button = GetButtonRect();
    const QRect label = GetLabelRect();
    const int half = button.height() / 2;
    const int top = label.top() + Scale(half, m_group.GetDpi());
    const QRect anchor = m_anchor ? m_anchor->geometry() : QRect();
    const int left = label.left() + label.width() + 2;
    return QRect(left, top, std::max(0, anchor.left() + anchor.width() - left), 1);
}

void CCollapseButton::MoveChild(QWidget* window, const QRect& rect, bool repaint)
{
    if (!window || window->geometry() == rect)
        return;
    const QRect before = window->geometry();
    window->setGeometry(rect);
    if (repaint)
    {
        m_group.GetDialog().AddInvalidRect(before);
        m_group.GetDialog().AddInvalidRect(rect);
    }
}

void CCollapseButton::Refresh()
{
    m_collapsedFaces = m_group.IsCollapsed();
    const bool visible = m_group.IsVisible();
    const bool header = visible && m_group.IsCollapsed();
    setVisible(visible);
    if (m_label)
        m_label->setVisible(header);
    if (m_line)
        m_line->setVisible(header);
    MoveChild(this, GetButtonRect(), visible);
    MoveChild(m_label, GetLabelRect(), header);
    MoveChild(m_line, GetLineRect(), header);
    update();
}

void CCollapseButton::OnClicked()
{
    if (m_group.GetButton() == this)
        m_group.ToggleCollapsed();
}

void CCollapseButton::paintEvent(QPaintEvent*)
{
    const uint32_t* faces = m_collapsedFaces ? kCollapsedBitmaps : kExpandedBitmaps;
    const uint32_t face = isDown() ? faces[1] : (hasFocus() ? faces[2] : faces[0]);
    QPainter painter(this);
    const QPixmap pixmap = gui::LoadBitmapResource(face);
    if (!pixmap.isNull())
        painter.drawPixmap(rect(), pixmap);
}
}

using namespace CCollapsibleLayoutDlgImp;

CCollapsibleLayoutDlg::CCollapsibleLayoutDlg(uint32_t templateId, QWidget* parent) : gui::CDialog(templateId, parent)
{
}

CCollapsibleLayoutDlg::~CCollapsibleLayoutDlg()
{
    // The headers go before the dialog's children.
    for (const auto& group : m_groups)
        group->SetCollapsible(false, {}, nullptr, nullptr);
}

int CCollapsibleLayoutDlg::GetLogicalDpi() const
{
    if (m_dpi > 0)
        return m_dpi;
    const int dpi = logicalDpiY();
    return dpi > 0 ? dpi : 96;
}

std::wstring CCollapsibleLayoutDlg::CollapseKey(int groupId)
{
    return L"Group_" + std::to_wstring(groupId) + L"_Collapsed";
}

CCollapsibleLayoutDlg::CGroupPtr CCollapsibleLayoutDlg::FindGroup(int groupId) const
{
    for (const auto& group : m_groups)
        if (group->GetId() == groupId)
            return group;
    return nullptr;
}

CCollapsibleLayoutDlg::CGroupPtr CCollapsibleLayoutDlg::GetOrCreateGroup(int groupId)
{
    if (CGroupPtr group = FindGroup(groupId))
        return group;
    m_groups.push_back(std::make_shared<CLayoutGroup>(*this, groupId));
    return m_groups.back();
}

bool CCollapsibleLayoutDlg::AddControl(QWidget* window, int groupId, int mode)
{
    return window && GetOrCreateGroup(groupId)->AddControl(window, mode);
}

bool CCollapsibleLayoutDlg::AddControl(int controlId, int groupId, int mode)
{
    QWidget* window = GetDlgItem(controlId);
    return window && AddControl(window, groupId, mode);
}

bool CCollapsibleLayoutDlg::RemoveControl(QWidget* window, int groupId)
{
    return GetOrCreateGroup(groupId)->RemoveControl(window);
}

bool CCollapsibleLayoutDlg::RemoveControl(int controlId, int groupId)
{
    QWidget* window = GetDlgItem(controlId);
    const CGroupPtr group = GetOrCreateGroup(groupId);
    return window && group->RemoveControl(window);
}

bool CCollapsibleLayoutDlg::SetGroupCollapsible(int groupId, bool enable, const std::wstring& title,
                                                QWidget* anchor, QWidget* insertAfter)
{
    return GetOrCreateGroup(groupId)->SetCollapsible(enable, title, anchor, insertAfter);
}

bool CCollapsibleLayoutDlg::ShowGroup(int groupId, bool show)
{
    const CGroupPtr group = FindGroup(groupId);
    if (!group)
        return false;
    group->SetVisible(show);
    return true;
}

bool CCollapsibleLayoutDlg::SetGroupCollapsed(int groupId, bool collapsed)
{
    const CGroupPtr group = FindGroup(groupId);
    if (!group || !group->IsCollapsible())
        return false;
    group->SetCollapsed(collapsed);
    return true;
}

bool CCollapsibleLayoutDlg::IsGroupVisible(int groupId) const
{
    const CGroupPtr group = FindGroup(groupId);
    return group && group->IsVisible();
}

bool CCollapsibleLayoutDlg::IsGroupCollapsed(int groupId) const
{
    const CGroupPtr group = FindGroup(groupId);
    return group && group->IsCollapsed();
}

bool CCollapsibleLayoutDlg::GroupOverlapsOthers(int groupId) const
{
    const CGroupPtr group = FindGroup(groupId);
    if (!group)
        return false;
    const QRect rect = group->GetRect();
    for (const auto& other : m_groups)
        if (other != group && other->IsVisible() && other->GetRect().intersects(rect))
            return true;
    return false;
}

void CCollapsibleLayoutDlg::FitFrameToGroup(int frameControlId, int groupId)
{
    if (const CGroupPtr group = FindGroup(groupId))
        group->FitFrame(frameControlId);
}

void CCollapsibleLayoutDlg::SetOriginFromControl(int controlId)
{
    QWidget* control = GetDlgItem(controlId);
    const QPoint origin = control ? control->geometry().topLeft() : QPoint(0, 0);
    m_originX = origin.x();
    m_originY = origin.y();
}

bool CCollapsibleLayoutDlg::PlaceGroupAtOrigin(int groupId)
{
    const CGroupPtr group = FindGroup(groupId);
    if (!group)
        return false;
    group->MoveTo(QPoint(m_originX, m_originY));
    return true;
}

bool CCollapsibleLayoutDlg::PlaceGroupBelow(int groupId, int referenceGroupId)
{
    const CGroupPtr group = FindGroup(groupId);
    const CGroupPtr reference = FindGroup(referenceGroupId);
    if (!group || !reference)
        return false;
    group->PlaceBelow(*reference, m_verticalGap);
    return true;
}

bool CCollapsibleLayoutDlg::PlaceGroupRightOf(int groupId, int referenceGroupId)
{
    const CGroupPtr group = FindGroup(groupId);
    const CGroupPtr reference = FindGroup(referenceGroupId);
    if (!group || !reference)
        return false;
    group->PlaceRightOf(*reference, m_horizontalGap);
    return true;
}

bool CCollapsibleLayoutDlg::AlignGroup(int side, int groupId, int referenceGroupId)
{
    const CGroupPtr group = FindGroup(groupId);
    const CGroupPtr reference = FindGroup(referenceGroupId);
    if (!group || !reference)
        return false;
    group->AlignTo(side, *reference);
    return true;
}

bool CCollapsibleLayoutDlg::AlignGroupByControls(int side, int groupId, int controlId, int referenceControlId)
{
    const CGroupPtr group = FindGroup(groupId);
    return group && group->AlignByControls(side, controlId, referenceControlId);
}

bool CCollapsibleLayoutDlg::AlignToOutermostGroup(int side, int groupId)
{
    const CGroupPtr group = FindGroup(groupId);
    if (!group)
        return false;
    const auto edge = [side](const QRect& r) {
        switch (side)
        {
        case SideTop:
            return r.top();
        case SideLeft:
            return r.left();
        case SideRight:
            return r.left() + r.width();
        default:
            return r.top() + r.height();
        }
    };
    CGroupPtr outermost;
    int best = INT_MIN;
    for (const auto& other : m_groups)
    {
        if (other == group || !other->IsVisible())
            continue;
        const int value = edge(other->GetRect());
        if (!outermost || value > best)
        {
            outermost = other;
            best = value;
        }
    }
    return outermost && AlignGroup(side, groupId, outermost->GetId());
}

void CCollapsibleLayoutDlg::MeasureHorizontalGap(int controlA, int controlB)
{
    QWidget* a = GetDlgItem(controlA);
    QWidget* b = GetDlgItem(controlB);
    const QRect ra = a ? a->geometry() : QRect(0, 0, 0, 0);
    const QRect rb = b ? b->geometry() : QRect(0, 0, 0, 0);
    const int aRight = ra.left() + ra.width();
    const int bRight = rb.left() + rb.width();
    m_horizontalGap = std::min({std::abs(rb.left() - ra.left()), std::abs(rb.left() - aRight),
                                std::abs(bRight - ra.left()), std::abs(bRight - aRight)});
}

void CCollapsibleLayoutDlg::MeasureVerticalGap(int controlA, int controlB)
{
    QWidget* a = GetDlgItem(controlA);
    QWidget* b = GetDlgItem(controlB);
    const QRect ra = a ? a->geometry() : QRect(0, 0, 0, 0);
    const QRect rb = b ? b->geometry() : QRect(0, 0, 0, 0);
    const int aBottom = ra.top() + ra.height();
    const int bBottom = rb.top() + rb.height();
    m_verticalGap = std::min({std::abs(rb.top() - ra.top()), std::abs(rb.top() - aBottom),
                              std::abs(bBottom - ra.top()), std::abs(bBottom - aBottom)});
}

void CCollapsibleLayoutDlg::AddInvalidRect(const QRect& rect)
{
    if (m_suppress)
        return;
    if (m_pending)
        *m_pending = m_pending->united(rect);
    else
        m_pending = QRegion(rect);
}

void CCollapsibleLayoutDlg::RepaintPending()
{
    if (!m_pending)
        return;
    update(*m_pending);
    m_pending.reset();
    ++m_repaints;
}

void CCollapsibleLayoutDlg::ArrangeAndRepaint()
{
    ArrangeGroups();
    RepaintPending();
}

void CCollapsibleLayoutDlg::SaveCollapseState(CPersistableDetails& details) const
{
    for (const auto& group : m_groups)
        details.SetString(CollapseKey(group->GetId()), group->IsCollapsed() ? L"true" : L"false");
}

void CCollapsibleLayoutDlg::LoadCollapseState(const CPersistableDetails& details)
{
    for (const auto& group : m_groups)
    {
        std::wstring text;
        if (details.GetString(CollapseKey(group->GetId()), text) && text == L"true" && group->IsCollapsible())
            group->SetCollapsed(true);
    }
    ArrangeGroups();
    RepaintPending();
}
