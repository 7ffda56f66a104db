#include "ui/hover/HoverTearOffButton.h"

#include <QEvent>

#include "platform/gui/Dialog.h"
#include "platform/gui/Drawing.h"
#include "ui/hover/HoverDropDown.h"

using gui::RECT;

CHoverTearOffButton::CHoverTearOffButton(std::unique_ptr<CHoverButton> main) : m_main(std::move(main)) {}

CHoverTearOffButton::~CHoverTearOffButton()
{
    m_arrow.reset();
    m_main.reset();
    delete m_tearOff;
}

bool CHoverTearOffButton::Create(const RECT& rect, QWidget* parent, unsigned id)
{
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(gui::ToQRect(rect));
    gui::SetDlgCtrlID(this, static_cast<int>(id));
    m_command = id;
    m_created = true;
    show();
    CreateChildren();
    if (m_arrow && m_main)
    {
        m_arrow->PointerEntered.attach(this, &CHoverTearOffButton::OnArrowEnter);
        m_arrow->PointerLeft.attach(this, &CHoverTearOffButton::OnArrowLeave);
        m_main->PointerEntered.attach(this, &CHoverTearOffButton::OnMainEnter);
        m_main->PointerLeft.attach(this, &CHoverTearOffButton::OnMainLeave);
        m_main->Pressed.attach(this, &CHoverTearOffButton::FireCommand);
        m_arrow->Pressed.attach(this, &CHoverTearOffButton::DropDown);
    }
    return true;
}

void CHoverTearOffButton::CreateChildren()
{
    m_arrow = std::make_unique<CDropDownHoverButton>();
    const int h = height();
    const unsigned none = static_cast<unsigned>(-1);
    m_arrow->Create(RECT{h, 0, width(), h}, this, none);
    if (m_main)
        m_main->Create(RECT{0, 0, h, h}, this, none);
}

void CHoverTearOffButton::CreateTearOffWindow()
{
    auto* window = new CHoverTearOffWnd();
    window->CreatePopup(RECT{0, 0, 180, 120}, this);
    m_tearOff = window;
}

void CHoverTearOffButton::DropTearOffWindow()
{
    if (!m_tearOff)
        return;
    CHoverTearOffWnd* window = m_tearOff;
    m_tearOff = nullptr;
    window->TornOff.detach(this);
    window->Destroyed.detach(this);
    window->DestroyWindow();
    window->deleteLater();
}

void CHoverTearOffButton::DropDown()
{
    if (m_open && (!m_tearOff || !m_tearOff->IsWindow() || !m_tearOff->isVisible() || m_tearOff->IsAttached()))
    {
        m_open = false;
        return;
    }
    m_open = false;
    DropTearOffWindow();
    CreateTearOffWindow();
    if (!m_tearOff)
        return;
    const QRect frame = m_tearOff->frameGeometry();
    const QPoint buttonTopLeft = mapToGlobal(QPoint(0, 0));
    const int buttonBottom = buttonTopLeft.y() + height();
    RECT placed{buttonTopLeft.x(), buttonBottom, buttonTopLeft.x() + frame.width(), buttonBottom + frame.height()};
    FitDropDownToScreen(placed, buttonTopLeft.y(), GetDropDownLimits());
    m_tearOff->move(placed.left, placed.top);
    m_tearOff->show();
    m_tearOff->setFocus();
    m_tearOff->SetAttached(true);
    m_tearOff->TornOff.attach(this, &CHoverTearOffButton::OnTearOffGone);
    m_tearOff->Destroyed.attach(this, &CHoverTearOffButton::OnTearOffGone);
    m_arrow->SetPressedLook(true, true);
    m_open = true;
}

void CHoverTearOffButton::FireCommand()
{
    PlainClick();
    Click(m_command);
}

void CHoverTearOffButton::OnTearOffGone()
{
    if (m_arrow)
        m_arrow->SetPressedLook(false, true);
    m_open = false;
}

void CHoverTearOffButton::CheckOpen()
{
    if (!m_tearOff || !m_tearOff->IsWindow() || !m_tearOff->isVisible() || !m_tearOff->IsAttached())
        m_open = false;
}

void CHoverTearOffButton::OnArrowEnter()
{
    m_main->SetHot(true);
    m_main->update();
}

void CHoverTearOffButton::OnArrowLeave()
{
    m_main->SetHot(false);
    m_main->update();
    CheckOpen();
}

void CHoverTearOffButton::OnMainEnter()
{
    m_arrow->SetHot(true);
    m_arrow->update();
    CheckOpen();
}

void CHoverTearOffButton::OnMainLeave()
{
    m_arrow->SetHot(false);
    m_arrow->update();
    CheckOpen();
}

void CHoverTearOffButton::SetImageList(gui::CImageList* list)
{
    if (m_main)
        m_main->SetImageList(list);
}

void CHoverTearOffButton::SetImageIndex(int index)
{
    if (m_main)
        m_main->SetImageIndex(index);
}

void CHoverTearOffButton::SetColour(gui::COLORREF colour)
{
    if (m_main)
        m_main->SetColour(colour);
}

void CHoverTearOffButton::AddFlags(uint32_t flags)
{
    if (m_main)
        m_main->AddFlags(flags);
}

void CHoverTearOffButton::SetToolTipText(const std::wstring& text)
{
    if (m_main)
        m_main->SetToolTipText(text);
    if (m_arrow)
        m_arrow->SetToolTipText(text);
}

void CHoverTearOffButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The buttons follow the window's enabling by themselves; a palette of a
    // disabled button goes.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && m_tearOff && m_tearOff->isVisible())
    {
        OnTearOffGone();
        DropTearOffWindow();
    }
}

CHoverIconTearOffButton::CHoverIconTearOffButton() : CHoverTearOffButton(std::make_unique<CIconHoverButton>()) {}

void CHoverIconTearOffButton::CreateTearOffWindow()
{
    auto* window = new CHoverIconTearOffWnd();
    window->CreatePopup(RECT{0, 0, 180, 120}, this);
    window->SetImageList(m_main ? m_main->GetImageList() : nullptr);
    window->Populate();
    window->Icon.attach(this, &CHoverIconTearOffButton::OnIconChosen);
    SetTearOffWindow(window);
}

void CHoverIconTearOffButton::OnIconChosen(unsigned imageIndex)
{
    if (m_main)
        m_main->SetImageIndex(static_cast<int>(imageIndex));
    update();
    unsigned command = 0;
    if (CHoverIconTearOffWnd::FindCommand(static_cast<int>(imageIndex), command))
        SetCommandId(command);
    FireCommand();
}
