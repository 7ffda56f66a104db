#include "settings/GeneralOptionPropertyPage.h"

#include <QCheckBox>
#include <QLineEdit>

#include "platform/framework/RecentFileList.h"
#include "platform/gui/QtText.h"
#include "settings/AsyncUserSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/OpenDlg.h"
#include "ui/lists/KXListCtrl.h"

namespace
{
// The compatibility levels the box shows; levels 2 and 3 hide it.
constexpr int32_t kCompatibleLevel = 0;
constexpr int32_t kStandardLevel = 1;

bool ShowsCompatibility(int32_t level) { return level == kCompatibleLevel || level == kStandardLevel; }
}

CGeneralOptionPropertyPage::CGeneralOptionPropertyPage(CGeneralSettings& settings,
                                                       IUserSettingsRequestWindow* requestWindow,
                                                       const platform::CRecentFileList* recentFiles,
                                                       const gui::CDocManager* docManager)
    : COptionPropertyPage(kTemplateId), m_settings(settings), m_requestWindow(requestWindow),
      m_recentFiles(recentFiles), m_docManager(docManager), m_depth(settings.GetCalsDepth(), 0, kMaxCalsDepth)
{
}

bool CGeneralOptionPropertyPage::OnInitDialog()
{
    COptionPropertyPage::OnInitDialog();
    m_initialised = false;

    SubclassDlgItem(kDepthEdit, m_depth);
    SubclassDlgItem(kDepthSpin, m_spin);
    m_depth.GetEdit().Configure(m_settings.GetCalsDepth(), 0, kMaxCalsDepth);
    m_depth.GetEdit().UpdateText();
    m_depth.AttachSpin(m_spin);

    const boost::logic::tribool oco = m_settings.GetOcoPricesState();
    gui::CheckDlgButton(this, kOcoPrices, oco ? 1 : !oco ? 0 : 2);
    const IOcoPricesSessions* source = GetOcoPricesSessions();
    const std::vector<IOcoPricesSession*> sessions = source ? source->GetAccountSessions()
                                                            : std::vector<IOcoPricesSession*>();
    // A session has its trading database once it has logged in.
    EnableDlgItem(this, kOcoPrices, !sessions.empty() && sessions.front() && sessions.front()->HasTradingDB());

    gui::CheckDlgButton(this, kShowKeypad, m_settings.GetShowKeypad());
    gui::CheckDlgButton(this, kTwoWayPriceEntry, m_settings.GetAllowTwoWayPriceEntry());
    gui::CheckDlgButton(this, kDirectPriceEntry, m_settings.GetAllowDirectPriceEntry());
    gui::CheckDlgButton(this, kDefaultToBestPrice, m_settings.GetDefaultToBestPrice());
    gui::CheckDlgButton(this, kSwapPriceQty, m_settings.GetSwapPriceQty());
    gui::CheckDlgButton(this, kGoodTillDateIsAbsolute, m_settings.GetGoodTillDateIsAbsolute());
    gui::CheckDlgButton(this, kWarnWhenCrossingMarket, m_settings.GetWarnWhenCrossingMarket());
    const int32_t level = m_settings.GetPriceEntryCompatability();
    gui::CheckDlgButton(this, kPriceEntryCompatibility, level == kCompatibleLevel);
    ShowDlgItem(this, kPriceEntryCompatibility, ShowsCompatibility(level));

    SetDlgItemTextChecked(this, kWorkspaceCaption, L"&Workspace/Workbook");
    gui::CheckDlgButton(this, kShowOnlyLastComponent, m_settings.GetRU8URLTitleShowOnlyLastComponent());
    EnableDlgItem(this, kUrlTitlePrefix, m_settings.GetRU8URLTitleShowOnlyLastComponent());
    SetDlgItemTextChecked(this, kUrlTitlePrefix, m_settings.GetRU8URLTitlePrefix());
    gui::CheckDlgButton(this, kMultiAccounts, m_settings.GetMultiAccounts());

    SubclassDlgItem(kDefaultWorkbook, m_workbooks);
    m_workbooks.PreSubclassWindow();
    if (m_recentFiles)
        for (int i = 0; i < m_recentFiles->GetSize(); ++i)
            if (!(*m_recentFiles)[i].empty())
                m_workbooks.AddString((*m_recentFiles)[i]);
    m_workbooks.setCurrentIndex(-1);
    const std::wstring& workbook = m_settings.GetDefaultWorkbook();
    m_workbooks.setEditText(gui::ToQString(workbook));
    gui::CheckDlgButton(this, kUseDefaultWorkbook, !workbook.empty());
    EnableDefaultWorkbook(!workbook.empty());
    QObject::connect(&m_workbooks, &QComboBox::editTextChanged, this, [this] {
        if (m_initialised)
            GeneralChanged();
    });
    QObject::connect(&m_workbooks, &QComboBox::activated, this, [this] {
        if (m_initialised)
            GeneralChanged();
    });

    gui::CheckDlgButton(this, kSaveWorkspaceOnExit, m_settings.GetSaveWorkspaceOnExit());
    ShowDlgItem(this, kSaveWorkspaceOnExit, m_settings.GetSingleFrameMode());

    if (!m_settings.GetEnableEnergyFeatures())
    {
        EnableDlgItem(this, kDepthCaption, false);
        m_depth.setEnabled(false);
        m_spin.setEnabled(false);
    }
    if (!m_settings.GetEnableDeprecatedFeatures())
    {
        ShowDlgItem(this, kTwoWayPriceEntry, false);
        EnableDlgItem(this, kOcoPrices, false);
    }

    m_generalModified = false;
    SetModified(false);
    m_initialised = true;
    return true;
}

void CGeneralOptionPropertyPage::EnableDefaultWorkbook(bool enable)
{
    m_workbooks.setEnabled(enable);
    EnableDlgItem(this, kBrowseWorkbook, enable);
}

void CGeneralOptionPropertyPage::GeneralChanged()
{
    m_generalModified = true;
    SetModified(true);
}

void CGeneralOptionPropertyPage::SetOcoIndeterminate() { gui::CheckDlgButton(this, kOcoPrices, 2); }

bool CGeneralOptionPropertyPage::OnCommand(int id, int code)
{
    // Notifications of the page's own filling change nothing.
    if (!m_initialised)
        return true;
    switch (id)
    {
    case kDepthEdit:
        if (code == gui::EN_CHANGE)
        {
            m_calsModified = m_depth.GetEdit().GetValue() != m_settings.GetCalsDepth();
            if (m_calsModified)
                SetModified(true);
        }
        return true;
    case kOcoPrices:
        if (code == gui::BN_CLICKED)
        {
            // The user chooses on or off; the mixed state is only shown.
            if (gui::IsDlgButtonChecked(this, kOcoPrices) == 2)
                gui::CheckDlgButton(this, kOcoPrices, 0);
            m_ocoModified = true;
            SetModified(true);
        }
        return true;
    case kUseDefaultWorkbook:
        if (code == gui::BN_CLICKED)
        {
            EnableDefaultWorkbook(gui::IsDlgButtonChecked(this, kUseDefaultWorkbook) == 1);
            GeneralChanged();
        }
        return true;
    case kShowOnlyLastComponent:
        if (code == gui::BN_CLICKED)
        {
            EnableDlgItem(this, kUrlTitlePrefix, gui::IsDlgButtonChecked(this, kShowOnlyLastComponent) == 1);
            GeneralChanged();
        }
        return true;
    case kBrowseWorkbook:
        if (code == gui::BN_CLICKED)
            BrowseForWorkbook();
        return true;
    case kUrlTitlePrefix:
        if (code == gui::EN_CHANGE)
            GeneralChanged();
        return true;
    case kTwoWayPriceEntry:
    case kDirectPriceEntry:
    case kDefaultToBestPrice:
    case kGoodTillDateIsAbsolute:
    case kShowKeypad:
    case kSwapPriceQty:
    case kWarnWhenCrossingMarket:
    case kPriceEntryCompatibility:
    case kSaveWorkspaceOnExit:
    case kMultiAccounts:
        if (code == gui::BN_CLICKED)
            GeneralChanged();
        return true;
    default: return COptionPropertyPage::OnCommand(id, code);
    }
}

void CGeneralOptionPropertyPage::BrowseForWorkbook()
{
    std::wstring path;
    if (!BrowseForFile(path, m_docManager, this, kBrowseDocumentFiles | kBrowseWorkspaceFiles | kBrowseAllFiles))
        return;
    m_workbooks.setEditText(gui::ToQString(path));
    GeneralChanged();
}

void CGeneralOptionPropertyPage::ApplyGeneral()
{
    if (!m_generalModified)
        return;
    const auto checked = [this](int id) { return gui::IsDlgButtonChecked(this, id) == 1; };
    m_settings.SetAllowTwoWayPriceEntry(checked(kTwoWayPriceEntry));
    m_settings.SetAllowDirectPriceEntry(checked(kDirectPriceEntry));
    m_settings.SetDefaultToBestPrice(checked(kDefaultToBestPrice));
    m_settings.SetGoodTillDateIsAbsolute(checked(kGoodTillDateIsAbsolute));
    m_settings.SetShowKeypad(checked(kShowKeypad));
    m_settings.SetSwapPriceQty(checked(kSwapPriceQty));
    m_settings.SetWarnWhenCrossingMarket(checked(kWarnWhenCrossingMarket));
    if (ShowsCompatibility(m_settings.GetPriceEntryCompatability()))
        m_settings.SetPriceEntryCompatability(checked(kPriceEntryCompatibility) ? kCompatibleLevel : kStandardLevel);
    m_settings.SetDefaultWorkbook(checked(kUseDefaultWorkbook) ? gui::FromQString(m_workbooks.currentText())
                                                                : std::wstring());
    // Outside single-frame mode the box is hidden and shows the effective
    // value, false, which is stored as well.
    m_settings.SetSaveWorkspaceOnExit(checked(kSaveWorkspaceOnExit));
    m_settings.SetMultiAccounts(checked(kMultiAccounts));
    m_settings.SetRU8URLTitleShowOnlyLastComponent(checked(kShowOnlyLastComponent));
    if (checked(kShowOnlyLastComponent))
        m_settings.SetRU8URLTitlePrefix(gui::GetWindowTextOf(GetDlgItem(kUrlTitlePrefix)));
    m_generalModified = false;
}

void CGeneralOptionPropertyPage::ApplyCals()
{
    if (!m_calsModified)
        return;
    m_settings.SetCalsDepth(m_depth.GetEdit().GetValue());
    m_calsModified = false;
}

void CGeneralOptionPropertyPage::ApplyOco()
{
    if (!m_ocoModified)
        return;
    if (m_requestWindow)
        m_settings.SendOcoPricesSetting(*m_requestWindow, gui::IsDlgButtonChecked(this, kOcoPrices) == 1);
    m_ocoModified = false;
}
