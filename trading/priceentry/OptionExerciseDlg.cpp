#include "trading/priceentry/OptionExerciseDlg.h"

#include "app/accounts/CompanyTraderSelectionUI.h"
#include "app/accounts/FavouriteAccountsDlg.h"
#include "app/shell/SessionWindows.h"
#include "foundation/PrecisionDouble.h"
#include "grid/workbook/KXSpinButtonCtrl.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoSession.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/FavouritesAccount.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/priceentry/DefaultsData.h"
#include "ui/WndOrdoNotifier.h"
#include "ui/edits/DoubleEditWnd.h"

#include <QComboBox>
#include <QListWidget>

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
constexpr int32_t kExerciseQuantityAlias = 14;

bool IsExerciseDlgBrokerType(uint8_t type)
{
    return type == 1 || type == 5;
}

void ShowExerciseError(const std::wstring& text, const std::wstring& caption, QWidget* parent)
{
    platform::MessageBox(text, caption, platform::MB_OK | platform::MB_ICONERROR, parent);
}

CFavouriteSelectionManager* ExerciseSessionFavourites(const Zentry::ServerConnection::COrdoSession& session)
{
    const auto* account = dynamic_cast<const IFavouritesAccount*>(&session.GetAccount());
    return account ? FindFavouriteSelection(*account) : nullptr;
}
}

COptionExerciseDlg::COptionExerciseDlg(const CInstLocator& instrument, Zentry::ServerConnection::COrdoSession& session,
                                       QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_instrument(instrument), m_session(session),
      m_database(session.GetTradingDB()),
      m_notifier(std::make_unique<CWndOrdoNotifier>(session.GetCollection(), session.GetConnectorId().Get(), this))
{
    m_quantityCaption = m_database.GetAliasForInstrument(instrument.GetInstrumentId(), kExerciseQuantityAlias);
    m_actsForOthers = IsExerciseDlgBrokerType(m_database.GetOwnUserRecord().GetUserType());
    m_useAccounts = m_database.CanUseTradingAccounts();
    if (CFavouriteSelectionManager* favourites = ExerciseSessionFavourites(session))
        m_favouriteAccounts = &favourites->GetTradingAccounts();
}

COptionExerciseDlg::~COptionExerciseDlg() = default;

QComboBox* COptionExerciseDlg::Combo(int id) const
{
    return dynamic_cast<QComboBox*>(GetDlgItem(id));
}

bool COptionExerciseDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    m_quantityEdit = new CDoubleEditWnd(0, 0, 0, 0, CDoubleEdit::kDefaultBound, this);
    if (!SubclassDlgItem(kQuantity, *m_quantityEdit))
    {
        delete m_quantityEdit;
        m_quantityEdit = nullptr;
    }
    if (m_quantityEdit)
    {
        m_spin = new CKXSpinButtonCtrl(&m_quantityEdit->GetEdit(), 0, 32000, 1, this);
        if (!SubclassDlgItem(kQuantitySpin, *m_spin))
        {
            delete m_spin;
            m_spin = nullptr;
        }
    }
    DrawServerLogo(m_session, this, kLogo, m_logo);
    SetupTexts();
    SetupQuantity();
    EnableInputs(false);
    ShowOptionalRows();

    m_parties.userId = m_session.GetUserId();
    QComboBox* companies = Combo(kCompany);
    QComboBox* traders = Combo(kTrader);
    auto* favourites = dynamic_cast<QListWidget*>(GetDlgItem(kFavourites));
    if (m_actsForOthers && companies && traders && favourites)
    {
        CFavouriteSelectionManager* selection = ExerciseSessionFavourites(m_session);
        m_selection = std::make_unique<CCompanyTraderSelectionUI>(
            m_database, selection ? &selection->GetCompanies() : nullptr, *companies, *traders, *favourites, *this);
        m_parties.brokerId = m_session.GetUserCompanyId();
        m_selection->Select(m_session.GetTraderInFocus());
        ReadSelection();
    }
    else
    {
        m_parties.brokerId = m_database.GetOwnCompanyId();
        m_parties.companyId = m_session.GetUserCompanyId();
        m_parties.traderId = m_session.GetUserId();
    }
    FillAccounts();
    return true;
}

void COptionExerciseDlg::SetupTexts()
{
    std::wstring name;
    if (!m_database.GetInstCollection().GetLocatorDisplayName(m_instrument, name))
        return;
    SetWindowText(L"Exercise Option - " + name);
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        gui::SetWindowTextOf(ok, L"Exercise");
    if (QWidget* caption = GetDlgItem(kQuantityCaption))
        gui::SetWindowTextOf(caption, m_quantityCaption + L":");
}

void COptionExerciseDlg::SetupQuantity()
{
    m_rules = GetOptionExerciseQuantityRules(m_database, m_instrument);
    // The user's own default quantity for the instrument comes first.
    CDefaultValues defaults;
    CDefaultsData::Instance().GetEffectiveDefaults(MakeDefaultsKey(m_session.GetConnectorId().Get(), m_instrument),
                                                   defaults);
    const double start = defaults.quantity ? defaults.quantity->ToDouble() : m_rules.defaultQuantity;
    if (!m_quantityEdit)
        return;
    CDoubleEdit& edit = m_quantityEdit->GetEdit();
    edit.SetDecimals(m_rules.format.minDecimals, m_rules.format.maxDecimals);
    edit.SetRange(0, std::max(m_rules.maximum, 0.0));
    if (!edit.SetValues(start, start))
        edit.SetValues(0, 0);
    edit.UpdateText();
    if (m_spin)
        m_spin->SetRange(m_rules.minimum, m_rules.maximum, m_rules.increment);
}

void COptionExerciseDlg::ShowOptionalRows()
{
    // Rows of controls the user's type or the account rule leaves out close
    // up, and the dialog shrinks by them.
    struct CRow
    {
        std::vector<int> ids;
        bool shown;
    };
    const CRow rows[] = {
        {{kCompanyCaption, kCompany}, m_actsForOthers},
        {{kTraderCaption, kTrader}, m_actsForOthers},
        {{kFavouritesCaption, kFavourites}, m_actsForOthers},
        {{kAccountCaption, kAccount}, m_useAccounts},
        {{kIgnoreSession}, m_actsForOthers},
    };
    int removed = 0;
    int lastBottom = 0;
    std::vector<QWidget*> moved;
    for (const CRow& row : rows)
    {
        int top = INT32_MAX;
        int bottom = 0;
        for (const int id : row.ids)
            if (QWidget* control = GetDlgItem(id))
            {
                top = std::min(top, control->y());
                bottom = std::max(bottom, control->y() + control->height());
                control->setVisible(row.shown);
            }
        if (top == INT32_MAX)
            continue;
        if (!row.shown)
        {
            const int gap = lastBottom > 0 ? top - lastBottom : 0;
            removed += bottom - top + std::max(gap, 0);
        }
        else
            for (const int id : row.ids)
                if (QWidget* control = GetDlgItem(id))
                    control->move(control->x(), control->y() - removed);
        lastBottom = bottom;
    }
    if (removed == 0)
        return;
    for (const int id : {kConfirm, gui::IDOK, gui::IDCANCEL})
        if (QWidget* control = GetDlgItem(id))
            control->move(control->x(), control->y() - removed);
    if (QWidget* frame = GetDlgItem(kFrame))
        frame->resize(frame->width(), frame->height() - removed);
    if (HasSizingFrame())
        resize(width(), height() - removed);
    else
        setFixedSize(width(), height() - removed);
}

void COptionExerciseDlg::EnableInputs(bool locked)
{
    m_locked = locked;
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(locked);
    for (const int id : {kQuantity, kQuantitySpin, kAccount, kIgnoreSession})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(!locked);
    if (m_selection)
        m_selection->EnableControls(!locked);
}

bool COptionExerciseDlg::ReadSelection()
{
    if (!m_selection)
        return false;
    int32_t company = 0;
    int32_t trader = 0;
    std::wstring message;
    if (!m_selection->Validate(company, trader, message))
        return false;
    m_parties.companyId = company;
    m_parties.traderId = trader;
    return true;
}

void COptionExerciseDlg::FillAccounts()
{
    QComboBox* accounts = Combo(kAccount);
    if (!m_useAccounts || !accounts)
        return;
    static const CFavouriteTradingAccounts kNoFavourites;
    const int32_t selected = accounts->currentIndex() >= 0 ? accounts->currentData().value<int32_t>() : -2;
    FillTradingAccountCombo(m_selection.get(), m_database, *accounts,
                            m_favouriteAccounts ? *m_favouriteAccounts : kNoFavourites, selected);
}

void COptionExerciseDlg::Refuse(const std::wstring& text)
{
    platform::MessageBox(text, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR, this);
    gui::CheckDlgButton(this, kConfirm, 0);
    EnableInputs(false);
}

void COptionExerciseDlg::OnConfirmClicked()
{
    if (gui::IsDlgButtonChecked(this, kConfirm) != 1)
    {
        EnableInputs(false);
        return;
    }
    if (m_useAccounts)
        if (QComboBox* accounts = Combo(kAccount); accounts && accounts->currentIndex() >= 0)
            m_parties.accountId = accounts->currentData().value<int32_t>();
    const double value = m_quantityEdit ? m_quantityEdit->GetEdit().GetValue() : 0;
    std::wstring text;
    if (!ValidateExerciseQuantity(m_rules, value, text))
        return Refuse(text);
    m_quantity.Set(value, Quintrel_Numeric::CountDecimalPlaces(value, m_rules.format.minDecimals,
                                                               m_rules.format.maxDecimals));
    if (m_selection)
    {
        int32_t company = 0;
        int32_t trader = 0;
        if (!m_selection->Validate(company, trader, text))
            return Refuse(text);
        // Only for whom the user may act.
        if (!MayActForCompany(m_database, company))
            return Refuse(kNoCompanyRights);
        if (!MayActForTrader(m_database, trader))
            return Refuse(kNoUserRights);
        m_parties.companyId = company;
        m_parties.traderId = trader;
    }
    EnableInputs(true);
}

void COptionExerciseDlg::OnOK()
{
    if (!m_locked)
        return;
    m_parties.ignoreSession = m_actsForOthers && gui::IsDlgButtonChecked(this, kIgnoreSession) == 1;
    m_parties.userId = m_session.GetUserId();
    std::wstring failure;
    if (SendOptionExercise(m_session, failure, m_instrument, m_quantity, m_parties))
    {
        EndDialog(gui::IDOK);
        return;
    }
    platform::MessageBox(failure, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR, this);
    if (QWidget* confirm = GetDlgItem(kConfirm))
        confirm->setFocus();
    gui::CheckDlgButton(this, kConfirm, 0);
    EnableInputs(false);
}

bool COptionExerciseDlg::OnCommand(int id, int code)
{
    switch (id)
    {
    case kConfirm:
        if (code == gui::BN_CLICKED)
            OnConfirmClicked();
        return true;
    case kCompany:
        if (!m_selection)
            return true;
        if (code == gui::CBN_SELCHANGE)
        {
            m_selection->OnCompanyChanged(true);
            m_selection->RefreshTraders();
            ReadSelection();
            FillAccounts();
        }
        else if (code == gui::CBN_EDITCHANGE)
        {
            if (m_selection->OnCompanyChanged(false) && ReadSelection())
                FillAccounts();
            m_selection->RefreshTraders();
        }
        return true;
    case kTrader:
        if (!m_selection)
            return true;
        if (code == gui::CBN_SELCHANGE)
        {
            m_selection->RefreshTraders();
            ReadSelection();
            FillAccounts();
        }
        else if (code == gui::CBN_EDITCHANGE)
        {
            if (m_selection->IsTraderValid())
                ReadSelection();
            m_selection->RefreshTraders();
        }
        return true;
    case kFavourites:
        if (m_selection && code == gui::LBN_SELCHANGE)
        {
            if (m_selection->OnFavouriteChosen())
                ReadSelection();
            FillAccounts();
        }
        return true;
    case kAccount:
        if (code == gui::CBN_SELCHANGE && m_favouriteAccounts)
            if (QComboBox* accounts = Combo(kAccount))
                m_parties.accountId = SelectAccountFromCombo(
                    *accounts, *m_favouriteAccounts, GetCompanyTradingAccounts(m_selection.get(), m_database),
                    m_database);
        return true;
    default: return gui::CDialog::OnCommand(id, code);
    }
}

void OpenOptionExercise(const CInstLocator& instrument, Zentry::ServerConnection::COrdoSession& session,
                        QWidget* parent)
{
    std::wstring reason;
    if (CheckOptionExercise(instrument, session.GetTradingDB(), reason) != OptionExerciseAllowed)
    {
        ShowExerciseError(reason, L"Option Exercise Error", parent);
        return;
    }
    COptionExerciseDlg dialog(instrument, session, parent);
    dialog.DoModal();
}
