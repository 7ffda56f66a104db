#include "grid/objects/EditInterestDlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QListWidget>

#include "grid/interests/InterestContext.h"
#include "grid/interests/SourcedInterest.h"
#include "grid/objects/FieldListDlg.h"
#include "grid/objects/GridDispObj.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Prompter.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"

namespace
{
constexpr int32_t kSessionRemovedCode = CComsProgressPackage::SessionRemoved;
constexpr int32_t kSessionStartedCode = CComsProgressPackage::SessionStarted;

bool IsTickerKind(int32_t typeId)
{
    return typeId == CInterestEditData::kDealTickerType || typeId == CInterestEditData::kTickerType ||
           typeId == CInterestEditData::kMarketEventType;
}

bool IsPriceKind(int32_t typeId)
{
    return typeId == CInterestEditData::kPricesType || typeId == CInterestEditData::kAggregatedType;
}

// Radio buttons of one dialog exclude each other pair by pair only.
void PairRadios(gui::CDialog& dialog, int first, int second)
{
    auto* one = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(first));
    auto* other = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(second));
    if (!one || !other)
        return;
    auto* pair = new QButtonGroup(&dialog);
    for (QAbstractButton* button : {one, other})
    {
        button->setAutoExclusive(false);
        pair->addButton(button);
    }
}

QListWidget* AddedList(const gui::CDialog& dialog)
{
    return qobject_cast<QListWidget*>(dialog.GetDlgItem(CEditInterestDlg::kAddedList));
}

std::unique_ptr<CAbstractInstSelectionDlg> MakeSelectionPane(Zentry::ServerConnection::COrdoCollection& sessions,
                                                             const CInterestEditData& settings)
{
    IInstSelectionPaneMaker* maker = GetInstSelectionPaneMaker();
    if (!maker)
        return nullptr;
    if (IsTickerKind(settings.GetType()))
        return maker->MakeFilterPane(sessions, settings.GetAccountKey());
    if (!settings.GetSourceRegistry())
        return nullptr;
    return maker->MakeSourcePane(sessions, *settings.GetSourceRegistry(), CEditInterestDlg::kSourcePaneTemplate);
}
}

CEditInterestDlg::CEditInterestDlg(COrdoCollection& sessions, IInstrumentSourceRegistry& registry,
                                   uint32_t templateId, int32_t typeId, CCreateInterestCollection& collection,
                                   QWidget* parent)
    : gui::CDialog(templateId, parent), m_sessions(sessions), m_settings(typeId, &registry),
      m_collection(&collection), m_title(kInitialTitle)
{
    MakePanes();
}

CEditInterestDlg::CEditInterestDlg(COrdoCollection& sessions, uint32_t templateId, const CInterestEditData& record,
                                   QWidget* parent)
    : gui::CDialog(templateId, parent), m_sessions(sessions), m_settings(record), m_title(kInitialTitle)
{
    MakePanes();
}

CEditInterestDlg::~CEditInterestDlg()
{
    if (m_subscribed)
        m_sessions.Unsubscribe(this);
    m_fields.reset();
    m_selection.reset();
}

std::wstring CEditInterestDlg::GetKindTitle(int32_t typeId)
{
    switch (typeId)
    {
    case CInterestEditData::kDetailsType:
        return L"Instrument Details Object";
    case CInterestEditData::kPricesType:
        return L"Prices Object";
    case CInterestEditData::kAggregatedType:
        return L"Aggregated Prices Object";
    case CInterestEditData::kDealTickerType:
        return L"Deal Ticker Object";
    case CInterestEditData::kTickerType:
        return L"Ticker Object";
    case CInterestEditData::kMarketEventType:
        return L"Deprecated Market Event Ticker Object";
    default:
        return {};
    }
}

uint32_t CEditInterestDlg::GetKindTemplate(int32_t typeId)
{
    if (typeId == CInterestEditData::kDetailsType)
        return kDetailsTemplate;
    if (IsPriceKind(typeId))
        return kPricesTemplate;
    return IsTickerKind(typeId) ? kTickerTemplate : 0;
}

void CEditInterestDlg::MakePanes()
{
    m_selection = MakeSelectionPane(m_sessions, m_settings);
    if (m_selection)
        m_title = GetKindTitle(m_settings.GetType());
    m_fields = std::make_unique<CFieldListDlg>(m_settings.GetActiveFields(), m_settings.GetCatalogue(),
                                               CFieldListDlg::kTemplateId);
    m_sessions.Subscribe(this);
    m_subscribed = true;
}

bool CEditInterestDlg::IsChecked(int id) const
{
    const auto* button = qobject_cast<const QAbstractButton*>(GetDlgItem(id));
    return button && button->isChecked();
}

void CEditInterestDlg::SetChecked(int id, bool checked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
    {
        // Radio buttons of a pair are not exclusive by themselves here: the
        // pair is set as a whole by the callers.
        button->setChecked(checked);
    }
}

void CEditInterestDlg::Enable(int id, bool enable)
{
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(enable);
}

void CEditInterestDlg::Show(int id, bool show)
{
    if (QWidget* control = GetDlgItem(id))
        control->setVisible(show);
}

int32_t CEditInterestDlg::RowValue(int id, const CIntEditWnd& edit, int32_t fallback) const
{
    return Has(id) ? edit.GetEdit().GetValue() - 1 : fallback;
}

bool CEditInterestDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    PairRadios(*this, kOrientationFalse, kOrientationTrue);
    PairRadios(*this, kPlaceBelow, kPlaceAcross);
    if (m_selection)
        m_selection->CreateNested(this, GetDlgItem(kSelectionPlace));
    m_fields->CreateInPlaceOf(this, GetDlgItem(kFieldsPlace), true);

    InitRowControls();
    if (Has(kOrientationFalse) && Has(kOrientationTrue))
    {
        SetChecked(kOrientationTrue, m_settings.GetOrientation());
        SetChecked(kOrientationFalse, !m_settings.GetOrientation());
    }
    if (m_selection)
    {
        if (IsTickerKind(m_settings.GetType()))
            m_selection->SetSelection(m_settings.GetAccountKey(), m_settings.GetInstrumentList());
        else if (const IInterestInstrumentSpecifier* specifier = m_settings.GetSpecifier())
            m_selection->SetSpecifier(*specifier);
    }
    RefreshCatalogues();
    m_message = m_settings.GetMessage();
    SetWindowText(m_title);

    // Controls only some kinds show start hidden; Add waits for a valid
    // selection, OK for the first Add.
    for (const int id : {kDynamicCheck, kExcludeOwnCheck, kOwnFirmCheck, kPartialColouringCheck})
        Show(id, false);
    Enable(kRemoveButton, false);
    if (IsInsertMode())
    {
        Enable(gui::IDOK, false);
        Enable(kAddButton, m_selection && m_selection->IsSelectionValid());
    }
    else
        ShrinkForEditMode();
    InitKindControls();
    return true;
}

void CEditInterestDlg::InitRowControls()
{
    InitRowEdit(kFirstRowEdit, kFirstRowSpin, m_firstRow, m_firstSpin, m_settings.GetFirstRow() + 1);
    InitRowEdit(kLastRowEdit, kLastRowSpin, m_lastRow, m_lastSpin, m_settings.GetLastRow() + 1);
}

void CEditInterestDlg::InitRowEdit(int editId, int spinId, CIntEditWnd& edit, gui::CSpinButtonCtrl& spin,
                                   int32_t value)
{
    if (!Has(editId))
        return;
    SubclassDlgItem(editId, edit);
    edit.GetEdit().SetValue(value);
    if (Has(spinId))
    {
        SubclassDlgItem(spinId, spin);
        edit.AttachSpin(spin);
    }
    edit.GetEdit().UpdateText();
}

void CEditInterestDlg::ShrinkForEditMode()
{
    const int type = m_settings.GetType();
    for (const int id : {kAddedList, kRemoveButton, kAddButton})
        Show(id, false);
    if (type == CInterestEditData::kDetailsType)
        for (const int id : {kDetailsRowsFrame, kLastRowEdit, kLastRowSpin})
            Show(id, false);
    if (IsPriceKind(type))
        for (const int id : {kPlacementFrame, kPlaceAcross, kPlaceBelow})
            Show(id, false);
    if (const QWidget* list = GetDlgItem(kAddedList))
    {
        const int height = list->height();
        for (const int id : {gui::IDOK, gui::IDCANCEL})
            if (QWidget* button = GetDlgItem(id))
                button->move(button->x(), button->y() - height);
        setFixedHeight(this->height() - height);
    }
    SetWindowText(GetWindowText() + kPropertiesSuffix);
    Enable(gui::IDOK, true);
}

void CEditInterestDlg::InitKindControls()
{
    switch (m_settings.GetType())
    {
    case CInterestEditData::kPricesType:
        SetChecked(kPlaceBelow, true);
        Show(kDynamicCheck, true);
        SetChecked(kDynamicCheck, m_settings.IsDynamic());
        break;
    case CInterestEditData::kAggregatedType:
        SetChecked(kPlaceBelow, true);
        for (const int id : {kExcludeOwnCheck, kOwnFirmCheck, kPartialColouringCheck})
            Show(id, true);
        SetChecked(kExcludeOwnCheck, m_settings.GetExcludeOwnPrices());
        SetChecked(kOwnFirmCheck, m_settings.GetOwnFirmPricesAsTradable());
        SetChecked(kPartialColouringCheck, m_settings.GetPartialOwnPriceColouring());
        Enable(kFirstRowEdit, false);
        Show(kDynamicCheck, true);
        SetChecked(kDynamicCheck, m_settings.IsDynamic());
        OnPartialColouring();
        break;
    case CInterestEditData::kDealTickerType:
    case CInterestEditData::kTickerType:
    case CInterestEditData::kMarketEventType:
    {
        const int type = m_settings.GetType();
        gui::SetWindowTextOf(GetDlgItem(kOrientationTrue), kBottomText);
        gui::SetWindowTextOf(GetDlgItem(kOrientationFalse), kTopText);
        gui::SetWindowTextOf(GetDlgItem(kFirstRowLabel), kNewestItemText);
        gui::SetWindowTextOf(GetDlgItem(kLastRowLabel), kNumberOfItemsText);
        Enable(kFirstRowEdit, false);
        if (IsInsertMode())
            Enable(kAddButton, true);
        m_fields->setVisible(type != CInterestEditData::kMarketEventType);
        SetChecked(kTickerOptionCheck, m_settings.GetTickerOption());
        Enable(kTickerOptionCheck, type != CInterestEditData::kDealTickerType);
        if (type == CInterestEditData::kTickerType)
        {
            Show(kDynamicCheck, true);
            SetChecked(kDynamicCheck, m_settings.IsDynamic());
        }
        break;
    }
    case CInterestEditData::kDetailsType:
    {
        Show(kDynamicCheck, true);
        SetChecked(kDynamicCheck, m_settings.IsDynamic());
        const bool editable = !m_settings.IsReadOnly();
        SetChecked(kEditableCheck, editable);
        Enable(kDetailsOptionCheck, editable);
        SetChecked(kDetailsOptionCheck, editable && m_settings.GetDetailsOption());
        break;
    }
    default:
        break;
    }
}

void CEditInterestDlg::RefreshCatalogues()
{
    CEditFieldList& editor = m_fields->GetEditor();
    if (m_selection && m_selection->GetSelectedSession() > 0 && m_selection->IsSelectionValid())
    {
        CInterestFieldList primary;
        CInterestFieldList secondary;
        m_settings.FillCatalogues(m_selection->GetSelectedSession(), m_selection->GetSelectedLocator(), primary,
                                  secondary);
        editor.SetCatalogue(primary);
        editor.SetSecondaryCatalogue(secondary);
        return;
    }
    editor.SetCatalogue(m_settings.GetCatalogue());
    editor.SetSecondaryCatalogue(CInterestFieldList());
}

void CEditInterestDlg::OnSelectionChanged(bool valid, bool)
{
    Enable(IsInsertMode() ? kAddButton : gui::IDOK, valid);
    RefreshCatalogues();
}

bool CEditInterestDlg::OnConnectionProgress(const CComsProgressPackage& progress)
{
    if (!m_selection)
        return true;
    const auto sessionId = static_cast<int32_t>(progress.GetOwnerWord());
    if (progress.GetProgressCode() == kSessionRemovedCode)
        m_selection->RemoveSession(sessionId);
    else if (progress.GetProgressCode() == kSessionStartedCode)
        m_selection->RefreshSession(sessionId);
    return true;
}

bool CEditInterestDlg::CheckSettings()
{
    const auto refuse = [this](const std::wstring& text) {
        platform::MessageBox(text, platform::GetApplicationTitle(), platform::MB_OK, this);
        return false;
    };
    if (Has(kFirstRowEdit) && Has(kLastRowEdit) && m_lastRow.GetEdit().GetValue() < m_firstRow.GetEdit().GetValue())
        return refuse(kRowOrderText);
    if (m_selection)
    {
        const CInstLocator locator = m_selection->GetSelectedLocator();
        const uint32_t period = locator.GetFlags() & (CInstLocator::PeriodPair | CInstLocator::PeriodRange);
        if (period != 0)
        {
            const uint32_t first = locator.GetFirstItemId();
            const uint32_t second = locator.GetSecondItemId();
            if (second < first || (second == first && (period & CInstLocator::PeriodPair) != 0))
                return refuse(kPeriodOrderText);
        }
    }
    if (!m_fields->HasFields())
        return refuse(gui::LoadResourceString(kNoFieldsString));
    return true;
}

std::unique_ptr<CInterestEditData> CEditInterestDlg::BuildRecord()
{
    if (!m_selection)
        return nullptr;
    const int32_t type = m_settings.GetType();
    const bool orientation = Has(kOrientationTrue) ? IsChecked(kOrientationTrue) : true;
    const int32_t firstRow = RowValue(kFirstRowEdit, m_firstRow, 0);
    const int32_t lastRow = RowValue(kLastRowEdit, m_lastRow, 0);
    const bool readOnly = type == CInterestEditData::kDetailsType && !IsChecked(kEditableCheck);
    const bool dynamic = IsChecked(kDynamicCheck);
    const bool aggregated = type == CInterestEditData::kAggregatedType;
    std::unique_ptr<CInterestEditData> record = m_selection->CreateEditData(
        type, orientation, firstRow, lastRow, m_settings.GetActiveFields(), readOnly, dynamic,
        aggregated && IsChecked(kExcludeOwnCheck), aggregated && IsChecked(kOwnFirmCheck),
        aggregated && IsChecked(kPartialColouringCheck));
    if (!record)
        return nullptr;
    if (type == CInterestEditData::kDetailsType)
        record->SetDetailsOption(IsChecked(kDetailsOptionCheck));
    if (type == CInterestEditData::kTickerType || type == CInterestEditData::kMarketEventType)
        record->SetTickerOption(IsChecked(kTickerOptionCheck));
    record->SetMessage(m_message);
    return record;
}

bool CEditInterestDlg::OnCommand(int id, int code)
{
    switch (id)
    {
    case kAddButton:
        if (code == gui::BN_CLICKED)
            OnAdd();
        return true;
    case kRemoveButton:
        if (code == gui::BN_CLICKED)
            OnRemove();
        return true;
    case kAddedList:
        if (code == gui::LBN_SELCHANGE)
            OnListSelection();
        return true;
    case kPartialColouringCheck:
        if (code == gui::BN_CLICKED)
            OnPartialColouring();
        return true;
    case kEditableCheck:
        if (code == gui::BN_CLICKED)
            OnEditable();
        return true;
    default:
        return gui::CDialog::OnCommand(id, code);
    }
}

void CEditInterestDlg::OnAdd()
{
    if (!m_collection)
        return;
    m_firstRow.GetEdit().CommitText();
    m_lastRow.GetEdit().CommitText();
    if (!CheckSettings())
        return;
    std::unique_ptr<CInterestEditData> record = BuildRecord();
    if (!record)
        return;
    const std::wstring description = record->Describe();
    m_collection->Append(std::move(record));
    if (QListWidget* list = AddedList(*this))
        list->addItem(gui::ToQString(description));
    Enable(gui::IDOK, true);
    m_selection->ResetSelection();
}

void CEditInterestDlg::OnRemove()
{
    QListWidget* list = AddedList(*this);
    if (!m_collection || !list)
        return;
    const int index = list->currentRow();
    if (index < 0 || !list->currentItem() || !list->currentItem()->isSelected())
        return;
    if (!m_collection->RemoveAt(static_cast<size_t>(index)))
        return;
    {
        const QSignalBlocker quiet(list);
        delete list->takeItem(index);
        list->setCurrentRow(-1);
        list->clearSelection();
    }
    if (list->count() == 0)
    {
        Enable(kRemoveButton, false);
        return;
    }
    if (index > 0)
        LoadEntry(index - 1);
}

void CEditInterestDlg::OnListSelection()
{
    QListWidget* list = AddedList(*this);
    if (list && list->currentRow() >= 0)
        LoadEntry(list->currentRow());
}

void CEditInterestDlg::LoadEntry(int index)
{
    QListWidget* list = AddedList(*this);
    if (!m_collection || !list)
        return;
    {
        const QSignalBlocker quiet(list);
        list->setCurrentRow(index);
    }
    if (const auto* record = dynamic_cast<const CInterestEditData*>(m_collection->GetAt(static_cast<size_t>(index))))
        m_settings = *record;
    Enable(kRemoveButton, true);
    RefreshCatalogues();
}

void CEditInterestDlg::OnPartialColouring()
{
    const bool partial = IsChecked(kPartialColouringCheck);
    for (const int id : {kExcludeOwnCheck, kOwnFirmCheck})
    {
        if (partial)
            SetChecked(id, false);
        Enable(id, !partial);
    }
}

void CEditInterestDlg::OnEditable()
{
    SetChecked(kDetailsOptionCheck, false);
    Enable(kDetailsOptionCheck, IsChecked(kEditableCheck));
}

void CEditInterestDlg::OnOK()
{
    m_settings.SetMessage(m_message);
    if (m_collection)
    {
        try
        {
            m_collection->CreateObjects(IsChecked(kPlaceAcross));
        }
        catch (const CGridDispObj::XRangeOffGrid&)
        {
            platform::MessageBox(kOffGridText, kOffGridCaption, platform::MB_OK | platform::MB_ICONERROR, this);
            return;
        }
        EndDialog(gui::IDOK);
        return;
    }
    m_firstRow.GetEdit().CommitText();
    m_lastRow.GetEdit().CommitText();
    if (!CheckSettings())
        return;
    std::unique_ptr<CInterestEditData> record = BuildRecord();
    if (!record)
        return;
    m_settings = *record;
    EndDialog(gui::IDOK);
}

bool CEditInterestDialogs::Run(Accounts::CAccountList*, IInstrumentSourceRegistry& sources, uint32_t templateId,
                               uint32_t typeId, CCreateInterestCollection& collection, gui::CGXGridView& parent)
{
    CInterestContext* context = CInterestContext::GetProcessWide();
    if (!context || !context->Sessions)
        return false;
    CEditInterestDlg dialog(*context->Sessions, sources, templateId, static_cast<int32_t>(typeId), collection,
                            &parent);
    if (!dialog.GetSelectionPane())
        return false;
    return dialog.DoModal() == gui::IDOK;
}

std::optional<CInterestProperties> CEditInterestDialogs::Edit(const CInterestProperties& offered, void* parent)
{
    CInterestContext* context = CInterestContext::GetProcessWide();
    if (!context || !context->Sessions)
        return std::nullopt;
    const auto type = static_cast<int32_t>(offered.typeId);
    const auto first = static_cast<int32_t>(offered.firstRow);
    const auto last = static_cast<int32_t>(offered.lastRow);
    const bool details = type == CInterestEditData::kDetailsType;
    // An instrument details object offers its own field list, its read-only
    // flag and its details option; prices objects their bid/ask fields.
    CServerDetailsInterestFieldList detailFields;
    for (const int32_t id : offered.detailFieldIds)
        detailFields.AddField(id, 0);
    CInterestEditData record =
        type == CInterestEditData::kAggregatedType
            ? CInterestEditData(offered.fieldsAlongRows, first, last, offered.registry, offered.specifier,
                                offered.fields, offered.dynamic, offered.excludeOwnPrices,
                                offered.ownFirmPricesAsTradable, offered.partialOwnPriceColouring)
        : details ? CInterestEditData(type, offered.fieldsAlongRows, first, last, offered.registry, offered.specifier,
                                      detailFields, offered.readOnly, offered.dynamic)
                  : CInterestEditData(type, offered.fieldsAlongRows, first, last, offered.registry, offered.specifier,
                                      offered.fields, false, offered.dynamic);
    if (details)
        record.SetDetailsOption(offered.detailsOption);
    CEditInterestDlg dialog(*context->Sessions, CEditInterestDlg::GetKindTemplate(type), record,
                            static_cast<QWidget*>(parent));
    if (!dialog.GetSelectionPane() || dialog.DoModal() != gui::IDOK)
        return std::nullopt;

    const CInterestEditData& chosen = dialog.GetSettings();
    CInterestProperties answer = offered;
    answer.fieldsAlongRows = chosen.GetOrientation();
    answer.firstRow = static_cast<uint32_t>(std::max(chosen.GetFirstRow(), 0));
    answer.lastRow = static_cast<uint32_t>(std::max(chosen.GetLastRow(), 0));
    answer.registry = chosen.GetSourceRegistry();
    answer.specifier = nullptr;
    if (const IInterestInstrumentSpecifier* specifier = chosen.GetSpecifier())
        if (IInterestSubscriberMaker* maker = GetInterestSubscriberMaker())
            answer.chosenSpecifier = maker->CloneSpecifier(*specifier);
    answer.fields = chosen.GetBidAskFields();
    if (details)
    {
        answer.detailFieldIds = chosen.GetDetailsFields().GetIds();
        answer.readOnly = chosen.IsReadOnly();
        answer.detailsOption = chosen.GetDetailsOption();
    }
    answer.dynamic = chosen.IsDynamic();
    answer.excludeOwnPrices = chosen.GetExcludeOwnPrices();
    answer.ownFirmPricesAsTradable = chosen.GetOwnFirmPricesAsTradable();
    answer.partialOwnPriceColouring = chosen.GetPartialOwnPriceColouring();
    return answer;
}
