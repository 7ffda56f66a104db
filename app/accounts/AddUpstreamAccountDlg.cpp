#include "app/accounts/AddUpstreamAccountDlg.h"

#include <QComboBox>
#include <QTimer>

#include "app/accounts/VRXAccounts.h"
#include "platform/gui/QtText.h"

CAddUpstreamAccountDlg::CAddUpstreamAccountDlg(QWidget* parent, Accounts::CAddUpstreamAccountModel& model)
    : gui::CDialog(kTemplate, parent), m_model(model)
{
}

QComboBox* CAddUpstreamAccountDlg::Combo() const { return qobject_cast<QComboBox*>(GetDlgItem(kServerCombo)); }

bool CAddUpstreamAccountDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    if (!m_model.Open(static_cast<QWidget*>(this)))
    {
        // The notice has been shown: the run ends with OK as soon as it
        // starts.
        QTimer::singleShot(0, this, [this] { EndDialog(gui::IDOK); });
        return true;
    }
    ShowServers();
    return true;
}

void CAddUpstreamAccountDlg::ShowServers()
{
    QComboBox* combo = Combo();
    if (!combo)
        return;
    combo->clear();
    for (const Accounts::CAddUpstreamAccountModel::CServer& server : m_model.GetServers())
        combo->addItem(gui::ToQString(server.name), QVariant::fromValue<int32_t>(server.id));
    combo->setCurrentIndex(m_model.GetSelected());
}

bool CAddUpstreamAccountDlg::OnCommand(int id, int code)
{
    if (id == kServerCombo && code == gui::CBN_SELCHANGE)
    {
        if (const QComboBox* combo = Combo())
            m_model.Select(combo->currentIndex());
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CAddUpstreamAccountDlg::OnOK()
{
    if (const QComboBox* combo = Combo())
        m_model.Select(combo->currentIndex());
    const std::wstring userName = gui::GetWindowTextOf(GetDlgItem(kUserNameEdit));
    const std::wstring password = gui::GetWindowTextOf(GetDlgItem(kPasswordEdit));
    switch (m_model.OnOk(userName, password, static_cast<QWidget*>(this)))
    {
    case Accounts::CAddUpstreamAccountModel::Outcome::Ignored: break;
    case Accounts::CAddUpstreamAccountModel::Outcome::StayOpen: ShowServers(); break;
    case Accounts::CAddUpstreamAccountModel::Outcome::Close: EndDialog(gui::IDOK); break;
    case Accounts::CAddUpstreamAccountModel::Outcome::SessionGone: EndDialog(gui::IDCANCEL); break;
    }
}
