#include "ui/dialogs/WizardWithTitle.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

#include "platform/gui/QtText.h"
#include "ui/lists/KXListCtrl.h"

CWizardWithTitle::CTitleDialog::~CTitleDialog() = default;

bool CWizardWithTitle::CTitleDialog::Create(CWizardWithTitle& wizard)
{
    if (!gui::CDialog::Create(&wizard))
        return false;
    setWindowFlags(Qt::Widget);
    setParent(&wizard);
    return true;
}

CWizardWithTitle::CWizardWithTitle(int32_t helpButton, QWidget* parent)
    : CWizardWithTitle(helpButton, std::make_unique<CDefaultTitleDialog>(), parent)
{
}

CWizardWithTitle::CWizardWithTitle(int32_t helpButton, std::unique_ptr<CTitleDialog> band, QWidget* parent)
    : CBaseWizardDialog(helpButton, parent), m_band(std::move(band))
{
}

CWizardWithTitle::~CWizardWithTitle()
{
    // The band is the wizard's own, not a child the window system deletes.
    if (m_band && m_band->parentWidget() == this)
        m_band->setParent(nullptr);
}

void CWizardWithTitle::SetTitleDialog(std::unique_ptr<CTitleDialog> band)
{
    if (m_band && m_band->parentWidget() == this)
        m_band->setParent(nullptr);
    m_band = std::move(band);
}

bool CWizardWithTitle::OnInitDialog()
{
    CBaseWizardDialog::OnInitDialog();
    if (!m_band || !m_band->Create(*this))
        return true;
    const int h = m_band->GetHeight();
    resize(width(), height() + h);
    // The band reaches the wizard's right edge on the screen; the wizard
    // clips whatever lies beyond its own width.
    const int right = frameGeometry().right() + 1;
    m_band->setGeometry(0, 0, right, h);
    for (QWidget* below : {GetTabControl(), static_cast<QWidget*>(GetActivePage()), GetDlgItem(gui::IDCANCEL),
                           GetDlgItem(gui::ID_WIZBACK), GetDlgItem(gui::ID_WIZNEXT), GetDlgItem(gui::ID_WIZFINISH),
                           GetDlgItem(gui::IDHELP), GetDlgItem(gui::ID_WIZDIVIDER)})
        if (below)
            below->move(below->x(), below->y() + h);
    m_band->show();
    if (auto* page = dynamic_cast<CBaseWizardPage*>(GetActivePage()))
        m_band->ShowPage(*page);
    return true;
}

int CWizardWithTitle::OnPageActivated(CBaseWizardPage* page)
{
    if (m_band && m_band->IsWindowCreated() && page)
    {
        // The sheet put the page back in its place; the band stands there.
        page->move(page->x(), page->y() + m_band->GetHeight());
        m_band->ShowPage(*page);
    }
    return CBaseWizardDialog::OnPageActivated(page);
}

CDefaultTitleDialog::CDefaultTitleDialog() : CTitleDialog(kTemplateId) {}

bool CDefaultTitleDialog::Create(CWizardWithTitle& wizard)
{
    if (!CTitleDialog::Create(wizard))
        return false;
    if (QWidget* title = GetDlgItem(kTitleId))
    {
        // The band's font at its default weight.
        QFont titleFont = font();
        titleFont.setWeight(QFont::Normal);
        title->setFont(titleFont);
    }
    m_window = QRect(mapToGlobal(QPoint(0, 0)), size());
    return true;
}

void CDefaultTitleDialog::ShowPage(CBaseWizardPage& page)
{
    SetDlgItemTextChecked(this, kTitleId, page.GetTitle());
    SetDlgItemTextChecked(this, kDescriptionId, page.GetDescription());
}

void CDefaultTitleDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(gui::GetRValue(m_background), gui::GetGValue(m_background), gui::GetBValue(m_background)));
    // A raised edge along the bottom.
    const int bottom = height() - 1;
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, bottom - 1, width() - 1, bottom - 1);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, bottom, width() - 1, bottom);
}

void CDefaultTitleDialog::resizeEvent(QResizeEvent* event)
{
    QWidget* title = GetDlgItem(kTitleId);
    QWidget* description = GetDlgItem(kDescriptionId);
    QWidget* picture = GetDlgItem(kPictureId);
    auto onScreen = [this](QWidget* control) {
        return control ? QRect(mapToGlobal(control->pos()), control->size()) : QRect();
    };
    if (m_title.isNull() && m_description.isNull() && m_picture.isNull())
    {
        m_title = onScreen(title);
        m_description = onScreen(description);
        m_picture = onScreen(picture);
    }
    if (picture && !m_picture.isNull() && !m_window.isNull())
    {
        // The picture keeps its distance from the right edge of the band.
        const int left = m_picture.left() + event->size().width() - (m_window.right() + 1);
        picture->move(mapFromGlobal(QPoint(left, m_picture.top())).x(), picture->y());
    }
    CTitleDialog::resizeEvent(event);
}
