#include "platform/gui/PropertySheet.h"

#include <algorithm>

#include <QFrame>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ModalLoops.h"

namespace gui
{
CPropertyPage::CPropertyPage(uint32_t templateId) : CDialog(templateId) {}

CPropertyPage::~CPropertyPage() = default;

void CPropertyPage::SetModified(bool modified)
{
    m_pageModified = modified;
    if (m_sheet)
        m_sheet->UpdateApplyButton();
}

CPropertySheet::CPropertySheet(const std::wstring& caption, QWidget* parent) : QDialog(parent), m_caption(caption)
{
    setWindowTitle(ToQString(caption));
}

CPropertySheet::~CPropertySheet()
{
    // Pages belong to their owners; they leave the sheet's window first.
    for (const QPointer<CPropertyPage>& page : m_pages)
        if (page && page->parentWidget() == this)
            page->setParent(nullptr);
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    page->m_sheet = this;
    m_pages.emplace_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)].data() : nullptr;
}

QWidget* CPropertySheet::GetTabControl() const { return GetDlgItem(AFX_IDC_TAB_CONTROL); }

bool CPropertySheet::BuildWindow()
{
    if (m_created)
        return true;
    auto package = platform::GetResourcePackage();
    if (m_pages.empty() || !package)
        return false;
    SIZE unit{};
    int width = 0, height = 0;
    for (CPropertyPage* page : m_pages)
    {
        if (!page)
            return false;
        const platform::DialogResource* resource = package->FindDialog(page->GetTemplateId());
        if (!resource)
            return false;
        QFont font(ToQString(resource->fontFace));
        font.setPointSize(resource->fontPoints);
        const SIZE pageUnit = GetDialogBaseUnits(font);
        if (unit.cx == 0)
        {
            unit = pageUnit;
            setFont(font);
        }
        width = std::max(width, MulDiv(resource->cx, pageUnit.cx, 4));
        height = std::max(height, MulDiv(resource->cy, pageUnit.cy, 8));
    }
    if (m_tabs)
        return BuildTabs(unit, width, height);
    const int marginX = MulDiv(7, unit.cx, 4);
    const int marginY = MulDiv(7, unit.cy, 8);
    m_pageRect = QRect(marginX, marginY, width, height);

    auto* tabs = new QWidget(this);
    SetDlgCtrlID(tabs, AFX_IDC_TAB_CONTROL);
    tabs->setGeometry(m_pageRect);
    tabs->hide();

    const int totalWidth = width + 2 * marginX;
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    SetDlgCtrlID(divider, ID_WIZDIVIDER);
    divider->setGeometry(0, m_pageRect.bottom() + 1 + marginY, totalWidth, 2);

    const int buttonWidth = MulDiv(50, unit.cx, 4);
    const int buttonHeight = MulDiv(14, unit.cy, 8);
    const int gap = MulDiv(4, unit.cx, 4);
    const int y = divider->geometry().bottom() + 1 + marginY;
    int x = totalWidth - marginX - buttonWidth;
    auto makeButton = [&](int id, const wchar_t* text, int left) {
        auto* button = new QPushButton(ToQString(text), this);
        button->setAutoDefault(false);
        SetDlgCtrlID(button, id);
        button->setGeometry(left, y, buttonWidth, buttonHeight);
        connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
        return button;
    };
    makeButton(IDHELP, L"Help", x);
    x -= buttonWidth + gap;
    makeButton(IDCANCEL, L"Cancel", x);
    x -= buttonWidth + gap;
    makeButton(ID_WIZNEXT, L"&Next >", x);
    makeButton(ID_WIZFINISH, L"Finish", x)->hide();
    makeButton(ID_WIZBACK, L"< &Back", x - buttonWidth);

    setWindowTitle(ToQString(m_caption));
    resize(totalWidth, y + buttonHeight + marginY);
    m_created = true;
    return true;
}

bool CPropertySheet::BuildTabs(SIZE unit, int width, int height)
{
    auto package = platform::GetResourcePackage();
    const int marginX = MulDiv(7, unit.cx, 4);
    const int marginY = MulDiv(7, unit.cy, 8);

    auto* tabs = new QTabBar(this);
    SetDlgCtrlID(tabs, AFX_IDC_TAB_CONTROL);
    tabs->setDrawBase(true);
    tabs->setExpanding(false);
    for (CPropertyPage* page : m_pages)
    {
        const platform::DialogResource* resource = package->FindDialog(page->GetTemplateId());
        tabs->addTab(ToQString(resource ? resource->caption : std::wstring()));
    }
    // The sheet is wide enough for every tab to show.
    width = std::max(width, tabs->sizeHint().width());
    const int tabHeight = tabs->sizeHint().height();
    tabs->setGeometry(marginX, marginY, width, tabHeight);
    m_pageRect = QRect(marginX, marginY + tabHeight + MulDiv(2, unit.cy, 8), width, height);
    connect(tabs, &QTabBar::currentChanged, this, [this, tabs](int index) {
        if (index == m_active)
            return;
        if (!SetActivePage(index))
        {
            const QSignalBlocker blocker(tabs);
            tabs->setCurrentIndex(m_active);
        }
    });

    const int totalWidth = width + 2 * marginX;
    const int buttonWidth = MulDiv(50, unit.cx, 4);
    const int buttonHeight = MulDiv(14, unit.cy, 8);
    const int gap = MulDiv(4, unit.cx, 4);
    const int y = m_pageRect.bottom() + 1 + marginY;
    int x = totalWidth - marginX - buttonWidth;
    auto makeButton = [&](int id, const wchar_t* text) {
        auto* button = new QPushButton(ToQString(text), this);
        button->setAutoDefault(false);
        SetDlgCtrlID(button, id);
        button->setGeometry(x, y, buttonWidth, buttonHeight);
        connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
        x -= buttonWidth + gap;
        return button;
    };
    makeButton(ID_APPLY_NOW, L"&Apply")->setEnabled(false);
    makeButton(IDCANCEL, L"Cancel");
    makeButton(IDOK, L"OK")->setDefault(true);

    setWindowTitle(ToQString(m_caption));
    resize(totalWidth, y + buttonHeight + marginY);
    m_created = true;
    return true;
}

bool CPropertySheet::SetActivePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page || !m_created)
        return false;
    CPropertyPage* old = GetActivePage();
    if (old == page)
        return true;
    if (old && !old->OnKillActive())
        return false;
    if (!page->IsWindowCreated())
    {
        if (!page->Create(this))
            return false;
        page->setWindowFlags(Qt::Widget);
        page->setParent(this);
    }
    // The page goes back to its place every time it is activated.
    page->move(m_pageRect.topLeft());
    const int previous = m_active;
    m_active = index;
    if (!page->OnSetActive())
    {
        m_active = previous;
        return false;
    }
    if (old)
        old->hide();
    page->show();
    page->raise();
    if (auto* tabs = qobject_cast<QTabBar*>(GetTabControl()); tabs && tabs->currentIndex() != index)
    {
        const QSignalBlocker blocker(tabs);
        tabs->setCurrentIndex(index);
    }
    OnPageChanged();
    return true;
}

bool CPropertySheet::IsAnyPageModified() const
{
    return std::any_of(m_pages.begin(), m_pages.end(),
                       [](const QPointer<CPropertyPage>& page) { return page && page->IsPageModified(); });
}

void CPropertySheet::UpdateApplyButton()
{
    if (QWidget* apply = GetDlgItem(ID_APPLY_NOW))
        apply->setEnabled(IsAnyPageModified());
}

bool CPropertySheet::ApplyPages()
{
    CPropertyPage* active = GetActivePage();
    if (active && !active->OnKillActive())
        return false;
    for (int i = 0; i < GetPageCount(); ++i)
    {
        CPropertyPage* page = GetPage(i);
        if (!page || !page->IsWindowCreated())
            continue;
        if (!page->OnApply())
        {
            SetActivePage(i);
            return false;
        }
    }
    for (const QPointer<CPropertyPage>& page : m_pages)
        if (page)
            page->m_pageModified = false;
    UpdateApplyButton();
    return true;
}

void CPropertySheet::EndSheet(int result)
{
    m_pendingResult = result;
    EndPendingModal();
}

void CPropertySheet::EndPendingModal()
{
    if (m_pendingResult != 0 && !ContinueModal())
    {
        const int result = m_pendingResult;
        m_pendingResult = 0;
        done(result);
    }
}

void CPropertySheet::SetWizardButtons(uint32_t flags)
{
    m_buttons = flags;
    QWidget* back = GetDlgItem(ID_WIZBACK);
    QWidget* next = GetDlgItem(ID_WIZNEXT);
    QWidget* finish = GetDlgItem(ID_WIZFINISH);
    if (!back || !next || !finish)
        return;
    back->setEnabled((flags & PSWIZB_BACK) != 0);
    const bool finishing = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    next->setVisible(!finishing);
    next->setEnabled((flags & PSWIZB_NEXT) != 0);
    finish->setVisible(finishing);
    finish->setEnabled((flags & PSWIZB_FINISH) != 0);
}

int CPropertySheet::DoModal()
{
    if (!BuildWindow())
        return -1;
    SetActivePage(0);
    OnInitDialog();
    return ExecModal(*this);
}

bool CPropertySheet::Create(QWidget* parent)
{
    if (parent)
        setParent(parent, windowFlags());
    if (!BuildWindow())
        return false;
    SetActivePage(0);
    OnInitDialog();
    show();
    return true;
}

void CPropertySheet::PressButton(int id)
{
    QWidget* button = GetDlgItem(id);
    if (button && button->isEnabled() && button->isVisibleTo(this))
        OnButton(id);
}

void CPropertySheet::OnButton(int id)
{
    CPropertyPage* page = GetActivePage();
    switch (id)
    {
    case ID_WIZBACK:
        if (page && page->OnWizardBack() == 0)
            SetActivePage(m_active - 1);
        break;
    case ID_WIZNEXT:
        if (page && page->OnWizardNext() == 0)
            SetActivePage(m_active + 1);
        break;
    case ID_WIZFINISH:
        if (!page || page->OnWizardFinish())
            done(ID_WIZFINISH);
        break;
    case IDOK:
        if (ApplyPages())
            EndSheet(IDOK);
        break;
    case ID_APPLY_NOW: ApplyPages(); break;
    case IDCANCEL: reject(); break;
    default: break;
    }
}

void CPropertySheet::reject()
{
    if (!m_tabs)
    {
        done(IDCANCEL);
        return;
    }
    for (const QPointer<CPropertyPage>& page : m_pages)
        if (page && page->IsWindowCreated())
            page->OnReset();
    EndSheet(IDCANCEL);
}
}
