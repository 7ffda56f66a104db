#include "trading/priceentry/OptionExerciseDlg.h"

#include "app/accounts/CompanyTraderSelectionUI.h"
#include "app/accounts/FavouriteAccountsDlg.h"
#include "app/shell/SessionWindows.h"
#include "foundation/PrecisionDouble.h"
#include "grid/workbook/KXSpinButtonCtrl.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtText.h"
#include "platform/gui/QtWindow.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoSession.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/FavouritesAccount.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceServices.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/priceentry/DefaultsData.h"
#include "ui/WndOrdoNotifier.h"
#include "ui/edits/DoubleEditWnd.h"

#include <QComboBox>
#include <QListWidget>

#include <algorithm>
#include <utility>
#include <climits>
#include <vector>
#include "platform/windowing/WindowAccess.h"
#include "session/ServerSessionAccount.h"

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
    : Layout::CLayoutDialog(kTemplateId, parent), m_instrument(instrument), m_session(session),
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
    ShowOptionalRows();
    // The layout is built from the controls as they now are.
    Layout::CLayoutDialog::OnInitDialog();
    SetupQuantity();
    EnableInputs(false);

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
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->RestoreWindowPosition(*this, kPersistName);
    return true;
}

Layout::CObjectPtr COptionExerciseDlg::CreateLayout()
{
    using Layout::CConstraint;
    constexpr auto kMeasured = static_cast<uint32_t>(-2);
    constexpr auto kNone = static_cast<uint32_t>(-1);
    const auto window = [this](int id) { return gui::WindowOf(GetDlgItem(id)); };
    const CConstraint growing(80, kNone, 1.0f);
    const CConstraint lineHigh(14, 14, 0.0f);
    const auto caption = [&](int id) {
        return Layout::MakeControl(window(id), CConstraint(40, 40, 0.0f), lineHigh);
    };
    const auto row = [&](int captionId, const Layout::CObjectPtr& control) {
        auto line = Layout::AddHorizontal(Layout::CGroup::AlignCentre, Layout::CGroup::GapsBetween, 0);
        line->Add(caption(captionId))->Add(control);
        return line;
    };

    // The rows of the frame; rows of hidden controls are left out.
    auto quantity = Layout::AddHorizontal(Layout::CGroup::AlignCentre, Layout::CGroup::NoGaps, 0);
    quantity->Add(Layout::MakeControl(window(kQuantity), growing, lineHigh))
        ->Add(Layout::MakeControl(window(kQuantitySpin)));
    auto rows = Layout::AddVertical(Layout::CGroup::AlignStart, Layout::CGroup::GapsBetween, 0);
    rows->Add(row(kQuantityCaption, quantity));
    if (m_actsForOthers)
    {
        rows->Add(row(kCompanyCaption, Layout::MakeDropDown(window(kCompany), growing, lineHigh)))
            ->Add(row(kTraderCaption, Layout::MakeDropDown(window(kTrader), growing, lineHigh)))
            ->Add(row(kFavouritesCaption, Layout::MakeControl(window(kFavourites), growing,
                                                              CConstraint(kMeasured, kNone, 1.0f))));
    }
    if (m_useAccounts)
        rows->Add(row(kAccountCaption, Layout::MakeDropDown(window(kAccount), growing, lineHigh)));
    if (m_actsForOthers)
        rows->Add(Layout::MakeControl(window(kIgnoreSession), growing, lineHigh));

    auto buttons = Layout::AddHorizontal(Layout::CGroup::AlignStart, Layout::CGroup::GapsBetween, 0);
    buttons->Add(Layout::MakePadding(CConstraint(0, kNone, 1.0f), CConstraint(0, 0, 0.0f)))
        ->Add(Layout::MakeControl(window(gui::IDOK)))
        ->Add(Layout::MakeControl(window(gui::IDCANCEL)));

    auto root = Layout::AddVertical(Layout::CGroup::AlignStart, Layout::CGroup::GapsBetween, 0);
    if (QWidget* logo = GetDlgItem(kLogo))
        root->Add(Layout::MakeConstantPixelSizeCtrl(gui::WindowOf(logo), static_cast<uint32_t>(logo->width()),
                                                    static_cast<uint32_t>(logo->height())));
    root->Add(Layout::MakeGroupBox(window(kFrame), rows))
        ->Add(Layout::MakeControl(window(kConfirm), growing, lineHigh))
        ->Add(buttons)
        ->Add(Layout::MakePadding(CConstraint(0, kNone, 0.0f), CConstraint(3, 3, 0.0f)));
    return root;
}

void COptionExerciseDlg::Save(CPersistableDetails& details)
{
    platform::WINDOWPLACEMENT placement;
    placement.rcNormalPosition = platform::Rect{x(), y(), x() + width(), y() + height()};
    placement.showCmd = platform::SW_SHOWNORMAL;
    details.SetWindowPlacement(kPlacementKey, placement);
}

void COptionExerciseDlg::Load(const CPersistableDetails& details)
{
    std::vector<uint8_t> bytes;
    platform::WINDOWPLACEMENT placement;
    if (details.GetBytes(kPlacementKey, bytes) && bytes.size() == platform::kWindowPlacementSize &&
        details.GetWindowPlacement(kPlacementKey, placement) && placement.length == platform::kWindowPlacementSize)
        // The top-left corner, with the window's own size.
        move(placement.rcNormalPosition.left, placement.rcNormalPosition.top);
}

void COptionExerciseDlg::OnDestroy()
{
    const CClosingScope going(*this);
    SavePosition();
}

void COptionExerciseDlg::SavePosition()
{
    if (IWorkspaceServices* workspace = GetWorkspaceServices())
        workspace->SaveWindowPosition(*this, kPersistName);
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
    CDefaultsData::Instance().GetEffectiveDefaults(MakeDefaultsKey(DefaultsAccountOf(m_session), m_instrument),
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
    // Rows of controls the user's type or the account rule leaves out are
    // hidden; the layout leaves them out.
    const std::pair<std::vector<int>, bool> rows[] = {
        {{kCompanyCaption, kCompany, kTraderCaption, kTrader, kFavouritesCaption, kFavourites, kIgnoreSession},
         m_actsForOthers},
        {{kAccountCaption, kAccount}, m_useAccounts},
    };
    for (const auto& [ids, shown] : rows)
        for (const int id : ids)
            if (QWidget* control = GetDlgItem(id))
                control->setVisible(shown);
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
                    *accounts, *m_favouriteAccounts, HoldCompanyTradingAccounts(m_selection.get(), m_database),
                    m_database);
        return true;
    default: return Layout::CLayoutDialog::OnCommand(id, code);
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
