#include "app/accounts/ProgressDlg.h"

#include <QApplication>
#include <QProgressBar>

CProgressDlg::CProgressDlg(QWidget* parent, bool showCancel)
    : gui::CDialog(kTemplateId, parent), m_showCancel(showCancel)
{
}

CProgressDlg::~CProgressDlg() = default;

bool CProgressDlg::Start(QWidget* parent, int lower, int upper, const std::wstring& caption,
                         const std::wstring& text)
{
    if (lower >= upper || m_cancelled)
        return false;
    m_lower = lower;
    m_upper = upper;
    m_text = text;
    m_caption = caption;
    if (!Create(parent))
        return false;
    show();
    Repaint();
    return true;
}

bool CProgressDlg::OnInitDialog()
{
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    SubclassDlgItem(kProgressId, *m_bar);
    gui::CDialog::OnInitDialog();
    m_position = 0;
    m_bar->setRange(m_lower, m_upper);
    m_bar->setValue(0);
    if (QWidget* cancel = GetDlgItem(gui::IDCANCEL))
        cancel->setVisible(m_showCancel);
    SetWindowText(m_caption);
    // The text stays empty until the first step.
    if (QWidget* label = GetDlgItem(kTextId))
        gui::SetWindowTextOf(label, std::wstring());
    if (QWidget* owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
    return true;
}

void CProgressDlg::Repaint()
{
    if (!IsWindowCreated())
        return;
    repaint();
    QApplication::sendPostedEvents(this);
}

void CProgressDlg::ShowText(const std::wstring& text)
{
    if (QWidget* label = GetDlgItem(kTextId))
        gui::SetWindowTextOf(label, text);
    Repaint();
}

bool CProgressDlg::SetPos(int position)
{
    if (m_cancelled || position < m_lower || position > m_upper)
        return false;
    m_position = position;
    if (m_bar)
        m_bar->setValue(position);
    Repaint();
    return true;
}

bool CProgressDlg::SetRange(int position, int lower, int upper)
{
    if (m_cancelled || lower >= upper)
        return false;
    m_lower = lower;
    m_upper = upper;
    if (m_bar)
        m_bar->setRange(lower, upper);
    return SetPos(position);
}

bool CProgressDlg::Step(const std::wstring& text)
{
    if (m_cancelled)
        return false;
    m_position = std::min(m_position + 1, m_upper);
    if (m_bar)
        m_bar->setValue(m_position);
    m_text = text;
    ShowText(text);
    return true;
}

bool CProgressDlg::SetText(const std::wstring& text)
{
    if (m_cancelled)
        return false;
    m_text = text;
    ShowText(text);
    return true;
}

void CProgressDlg::OnCancel()
{
    // The window stays until its owner destroys it.
    m_cancelled = true;
    ShowText(L"Cancelling...");
}
