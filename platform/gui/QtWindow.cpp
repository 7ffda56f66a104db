#include "platform/gui/QtWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include "platform/files/ResourcePackage.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/DocView.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/gui/ScreenPlacement.h"

namespace gui
{
namespace
{
const char* kAdapterName = "zentryWindowAdapter";

class CQtWindow : public QObject, public platform::IWindow
{
public:
    explicit CQtWindow(QWidget* widget) : QObject(widget), m_widget(widget) { setObjectName(kAdapterName); }

    QWidget* Widget() const { return m_widget; }

    bool GetWindowRect(platform::Rect& rect) const override
    {
        const QRect frame = m_widget->isWindow() ? WindowFrameGeometry(*m_widget)
                                                 : QRect(m_widget->mapToGlobal(QPoint(0, 0)), m_widget->size());
        rect = platform::Rect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
        return true;
    }
    bool GetClientRect(platform::Rect& rect) const override
    {
        rect = platform::Rect{0, 0, m_widget->width(), m_widget->height()};
        return true;
    }
    // A top-level window is moved by its window rectangle, frame included
    // (as GetWindowRect reads it): the toolkit places the client area, so the
    // frame comes off. A drop-down's height is that of its opened list: the
    // closed control keeps its own height.
    bool MoveWindow(int x, int y, int width, int height, bool repaint) override
    {
        const QMargins frame = FrameMargins();
        const QRect client = QRect(x, y, std::max(width, 0), std::max(height, 0)) - frame;
        m_widget->setGeometry(client.x(), client.y(), std::max(client.width(), 0),
                              ClosedHeight(std::max(client.height(), 0)));
        if (repaint)
            m_widget->update();
        return true;
    }
    bool SetWindowPos(int x, int y, int width, int height, unsigned flags) override
    {
        // The toolkit moves a window by its frame's corner, and sizes its client area.
        if (!(flags & platform::SWP_NOMOVE))
            m_widget->move(x, y);
        if (!(flags & platform::SWP_NOSIZE))
        {
            const QMargins frame = FrameMargins();
            m_widget->resize(std::max(width - frame.left() - frame.right(), 0),
                             ClosedHeight(std::max(height - frame.top() - frame.bottom(), 0)));
        }
        return true;
    }
    bool RedrawWindow(unsigned flags) override
    {
        if (flags & platform::RDW_UPDATENOW)
            m_widget->repaint();
        else if (flags & platform::RDW_INVALIDATE)
            m_widget->update();
        return true;
    }
    bool ShowWindow(bool show) override
    {
        const bool was = m_widget->isVisible();
        m_widget->setVisible(show);
        return was;
    }
    bool EnableWindow(bool enable) override
    {
        const bool was = !m_widget->isEnabled();
        m_widget->setEnabled(enable);
        return was;
    }
    std::wstring GetWindowText() const override { return GetWindowTextOf(m_widget); }
    bool GetTextExtent(const std::wstring& text, platform::Size& size) const override
    {
        const QFontMetrics metrics(m_widget->font());
        size = platform::Size{metrics.horizontalAdvance(ToQString(text)), metrics.height()};
        return true;
    }
    bool MapDialogRect(platform::Rect& rect) const override
    {
        const auto* dialog = dynamic_cast<const CDialog*>(m_widget.data());
        const platform::Size units = dialog ? dialog->GetBaseUnits() : GetDialogBaseUnits(m_widget->font());
        rect = platform::Rect{platform::MulDiv(rect.left, units.cx, 4), platform::MulDiv(rect.top, units.cy, 8),
                              platform::MulDiv(rect.right, units.cx, 4), platform::MulDiv(rect.bottom, units.cy, 8)};
        return true;
    }
    platform::IWindow* GetParent() const override { return WindowOf(m_widget->parentWidget()); }
    bool GetDroppedControlRect(platform::Rect& rect) const override
    {
        auto* combo = qobject_cast<QComboBox*>(m_widget.data());
        if (!combo)
            return false;
        GetWindowRect(rect);
        const int rows = std::min(combo->count(), combo->maxVisibleItems());
        const int rowHeight = combo->view() ? std::max(combo->view()->sizeHintForRow(0), 0) : 0;
        rect.bottom = rect.top + ClosedHeight(rect.Height()) + rows * rowHeight + 2;
        return true;
    }
    void PlaceBehindSiblings() override
    {
        m_widget->lower();
        m_widget->setAttribute(Qt::WA_TranslucentBackground, true);
    }
    uint32_t GetStyle() const override { return 0; }
    bool HasMenu() const override
    {
        auto* main = qobject_cast<QMainWindow*>(m_widget.data());
        return main && main->menuWidget() && !main->menuBar()->actions().isEmpty();
    }
    bool AdjustWindowRect(platform::Rect& rect, bool withMenu) const override
    {
        const QMargins frame = FrameMargins();
        rect.left -= frame.left();
        rect.top -= frame.top();
        rect.right += frame.right();
        rect.bottom += frame.bottom();
        int menu = 0;
        if (withMenu && GetMenuBarHeight(menu))
            rect.top -= menu;
        return true;
    }
    bool GetMenuBarHeight(int& height) const override
    {
        auto* main = qobject_cast<QMainWindow*>(m_widget.data());
        if (!main || !main->menuWidget())
            return false;
        height = main->menuWidget()->sizeHint().height();
        return true;
    }

private:
    QMargins FrameMargins() const
    {
        return WindowFrameMargins(*m_widget);
    }
    // A drop-down stands at most at its closed height, whatever room its list is given.
    int ClosedHeight(int height) const
    {
        auto* combo = qobject_cast<QComboBox*>(m_widget.data());
        return combo ? std::min(height, combo->sizeHint().height()) : height;
    }

    QPointer<QWidget> m_widget;
};

std::unique_ptr<platform::Menu> ToMenu(const platform::MenuItemResource& resource)
{
    auto menu = std::make_unique<platform::Menu>();
    for (const auto& item : resource.children)
    {
        platform::MenuItem entry;
        if (item.popup)
        {
            entry.text = item.text;
            entry.submenu = ToMenu(item);
        }
        else if (!item.separator)
        {
            entry.id = item.id;
            entry.text = item.text;
            entry.grayed = item.grayed;
            entry.checked = item.checked;
        }
        menu->AppendItem(std::move(entry));
    }
    return menu;
}

void FillQMenu(QMenu* target, const platform::Menu& menu)
{
    for (int i = 0; i < menu.GetItemCount(); ++i)
    {
        const platform::MenuItem& item = menu.GetItem(i);
        if (item.submenu)
            FillQMenu(target->addMenu(ToQString(item.text)), *item.submenu);
        else if (item.IsSeparator())
            target->addSeparator();
        else
        {
            QAction* action = target->addAction(ToQString(item.text));
            action->setData(static_cast<uint>(item.id));
            SetCommandOf(action, item.id);
            action->setEnabled(!item.grayed);
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
        }
    }
}
}

platform::IWindow* WindowOf(QWidget* widget)
{
    if (!widget)
        return nullptr;
    for (QObject* child : widget->children())
        if (child->objectName() == QLatin1String(kAdapterName))
            if (auto* adapter = dynamic_cast<CQtWindow*>(child))
                return adapter;
    return new CQtWindow(widget);
}

QWidget* WidgetOf(const platform::IWindow* window)
{
    const auto* adapter = dynamic_cast<const CQtWindow*>(window);
    return adapter ? adapter->Widget() : nullptr;
}

platform::Size CQtWindowMetrics::GetDialogBaseUnits() const { return gui::GetDialogBaseUnits(QApplication::font()); }

int CQtWindowMetrics::GetVerticalScrollBarWidth() const
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int CQtWindowMetrics::GetHorizontalScrollBarHeight() const
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

platform::Size CQtWindowMetrics::GetMaximumTrackSize() const
{
    QRect all;
    for (QScreen* screen : QApplication::screens())
        all |= screen->virtualGeometry();
    return all.isEmpty() ? platform::Size{1932, 1092} : platform::Size{all.width() + 12, all.height() + 12};
}

std::unique_ptr<platform::Menu> CQtMenuPlatform::LoadMenu(unsigned id) const
{
    auto package = platform::GetResourcePackage();
    const platform::MenuItemResource* resource = package ? package->FindMenu(id) : nullptr;
    return resource ? ToMenu(*resource) : nullptr;
}

int CQtMenuPlatform::TrackPopupMenu(const platform::Menu& popup, unsigned flags, int x, int y,
                                    platform::IWindow* owner, const platform::Rect* exclude)
{
    QWidget* ownerWidget = WidgetOf(owner);
    QMenu menu(ownerWidget);
    FillQMenu(&menu, popup);
    if (auto* dialog = dynamic_cast<CDialog*>(ownerWidget))
    {
        QList<QMenu*> menus = menu.findChildren<QMenu*>();
        menus.prepend(&menu);
        for (QMenu* shown : menus)
            QObject::connect(shown, &QMenu::aboutToShow, dialog, [dialog, shown] { dialog->OnInitMenuPopup(shown); });
    }
    QPoint at(x, y);
    const QSize size = menu.sizeHint();
    if (flags & platform::TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (flags & platform::TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    if (exclude)
    {
        const QRect away(exclude->left, exclude->top, exclude->Width(), exclude->Height());
        if (away.intersects(QRect(at, size)))
            at.setY(away.bottom() + 1);
    }
    QAction* chosen = menu.exec(at);
    const int command = chosen ? static_cast<int>(chosen->data().toUInt()) : 0;
    if (flags & platform::TPM_RETURNCMD || command == 0)
        return command;
    if (auto* target = dynamic_cast<CCmdTarget*>(ownerWidget))
    {
        if (auto* frame = dynamic_cast<CFrameWnd*>(target))
            frame->RouteCommand(static_cast<uint32_t>(command));
        else
            target->OnCmdMsg(static_cast<uint32_t>(command), nullptr);
    }
    else if (auto* dialog = dynamic_cast<CDialog*>(ownerWidget))
        dialog->SendCommand(command, BN_CLICKED);
    return 1;
}
}
