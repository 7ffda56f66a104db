#include "ui/dialogs/ZQWaitDlg.h"

#include <QLabel>

#include "platform/files/ResourcePackage.h"
#include "platform/gui/Resources.h"

CZQWaitDlg::CZQWaitDlg(std::wstring message, std::wstring caption, uint32_t iconId, uint32_t templateId)
    : CZQWaitDlg(std::move(message), std::move(caption), gui::LoadIconResource(iconId), templateId)
{
}

CZQWaitDlg::CZQWaitDlg(std::wstring message, std::wstring caption, QIcon icon, uint32_t templateId)
    : gui::CDialog(templateId), m_message(std::move(message)), m_caption(std::move(caption)), m_icon(std::move(icon))
{
}

CZQWaitDlg::~CZQWaitDlg()
{
    if (IsWindowCreated())
        DestroyWindow();
}

bool CZQWaitDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    if (!m_icon.isNull())
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kIconId)))
            label->setPixmap(m_icon.pixmap(label->size()));
    SetWindowText(m_caption);
    return true;
}

void CZQWaitDlg::DoDataExchange(gui::CDataExchange& dx) { gui::DDX_Text(dx, kMessageId, m_message); }

void CZQWaitDlg::SetMessage(const std::wstring& message)
{
    m_message = message;
    if (IsWindowCreated())
        UpdateData(false);
}

std::wstring LoadStringResource(uint32_t id)
{
    std::wstring text;
    if (auto package = platform::GetResourcePackage())
        package->LoadString(id, text);
    return text;
}
