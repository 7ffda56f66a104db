#include "grid/objects/EditInstGroupInterest.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>

#include <boost/format.hpp>

#include "app/shell/ZentryDoc.h"
#include "grid/interests/FilterMan.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gridmodel/GXGridCore.h"
#include "platform/gui/DocView.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Prompter.h"

namespace
{
struct CEditGroupDisplayState
{
    int32_t state;
    const wchar_t* text;
};
// "All Instruments" is offered only while the object allows it.
constexpr CEditGroupDisplayState kAllInstrumentsState{2, L"All Instruments"};
constexpr CEditGroupDisplayState kOtherDisplayStates[] = {
    {1, L"Only Instruments with Prices"},
    {0, L"Instruments with recent Prices"},
};

QComboBox* EditGroupStates(const gui::CDialog& dialog)
{
    return qobject_cast<QComboBox*>(dialog.GetDlgItem(CEditInstGroupInterest::kDisplayCombo));
}
}

CEditInstGroupInterest::CEditInstGroupInterest(Zentry::ServerConnection::COrdoCollection* sessions,
                                               const CBidAskFieldsList& fields, const CInterestFieldList& captions,
                                               const CInstrumentGroupInterest& object, QWidget* parent,
                                               gridmodel::CGXGridCore* grid)
    : gui::CDialog(kTemplateId, parent), m_grid(grid), m_object(object), m_Fields(fields),
      m_FilterRef(object.GetFilterRef()), m_DisplayState(object.GetDisplayState()),
      m_AllowAllInstruments(object.GetAllowAllInstruments() ? 1 : 0), m_IncludeFlag(object.GetIncludeFlag() ? 1 : 0),
      m_ShowTotalsRow(object.GetShowTotalsRow()),
      m_Selector(MakeInstSelectionPane(sessions, IInstSelectionPane::COptions{}, *this)),
      m_FieldPane(std::make_unique<CFieldListDlg>(m_Fields, captions))
{
}

CEditInstGroupInterest::~CEditInstGroupInterest()
{
    // The panes go before the dialog's window, field list first.
    m_FieldPane.reset();
    m_Selector.reset();
}

void CEditInstGroupInterest::DoDataExchange(gui::CDataExchange& dx)
{
    gui::CDialog::DoDataExchange(dx);
    gui::DDX_Check(dx, kIncludeCheck, m_IncludeFlag);
}

bool CEditInstGroupInterest::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SubclassDlgItem(kLinesEdit, m_LinesEdit);
    SubclassDlgItem(kDepthEdit, m_DepthEdit);
    if (QWidget* placeholder = GetDlgItem(kSelectionPlaceholder); placeholder && m_Selector)
        m_Selector->CreateNested(this, placeholder);
    if (QWidget* placeholder = GetDlgItem(kFieldPlaceholder))
        m_FieldPane->CreateInPlaceOf(this, placeholder, true);
    if (QWidget* filter = GetDlgItem(kFilterButton))
        filter->setEnabled(false);
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(false);
    if (m_Selector && m_object.GetAccountId() > 0)
        m_Selector->SelectInstrument(m_object.GetAccountId(), m_object.GetGroupId());

    // The lines the grid has room for below the current cell (the object's
    // own top cell when none is current).
    const int64_t rows = m_grid ? static_cast<int64_t>(m_grid->GetRowCount()) : 0;
    gridmodel::ROWCOL currentRow = m_object.GetTop();
    gridmodel::ROWCOL currentCol = 0;
    if (m_grid)
        m_grid->GetCurrentCell(currentRow, currentCol);
    const int32_t maxLines = static_cast<int32_t>(std::clamp<int64_t>(rows - currentRow + 1, 0, INT32_MAX));
    const int32_t lines = static_cast<int32_t>(m_object.GetItemCount()) - (m_object.GetShowTotalsRow() ? 1 : 0);
    const int32_t resetLines = static_cast<int32_t>(std::min<int64_t>(kDefaultLines, rows));
    m_LinesEdit.GetEdit().Configure(std::clamp(resetLines, 0, maxLines), 0, maxLines);
    m_LinesEdit.GetEdit().SetValue(std::clamp(lines, 0, maxLines));
    m_LinesEdit.GetEdit().UpdateText();
    // Stored depths beyond what the edit accepts show as its bound.
    m_DepthEdit.GetEdit().Configure(1, 1, kMaxDepth);
    m_DepthEdit.GetEdit().SetValue(std::clamp(m_object.GetMarketDepth(), 1, kMaxDepth));
    m_DepthEdit.GetEdit().UpdateText();

    gui::CheckDlgButton(this, kAllowAllCheck, m_AllowAllInstruments);
    gui::CheckDlgButton(this, kTotalsCheck, m_ShowTotalsRow ? 1 : 0);
    if (QComboBox* states = EditGroupStates(*this))
    {
        states->clear();
        if (m_AllowAllInstruments == 1)
            states->addItem(QString::fromWCharArray(kAllInstrumentsState.text), kAllInstrumentsState.state);
        for (const CEditGroupDisplayState& state : kOtherDisplayStates)
            states->addItem(QString::fromWCharArray(state.text), state.state);
        SelectDisplayState(m_DisplayState);
        QObject::connect(states, &QComboBox::activated, this, [this](int index) { OnDisplayStateChosen(index); });
    }
    UpdateData(false);
    return true;
}

void CEditInstGroupInterest::SelectDisplayState(int32_t state)
{
    if (QComboBox* states = EditGroupStates(*this))
        states->setCurrentIndex(states->findData(state));
}

bool CEditInstGroupInterest::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED)
        switch (id)
        {
        case kAllowAllCheck: OnAllowAllClicked(); return true;
        case kTotalsCheck: m_ShowTotalsRow = gui::IsDlgButtonChecked(this, kTotalsCheck) == 1; return true;
        case kFilterButton: OnFilterButton(); return true;
        default: break;
        }
    return gui::CDialog::OnCommand(id, code);
}

void CEditInstGroupInterest::OnAllowAllClicked()
{
    m_AllowAllInstruments = gui::IsDlgButtonChecked(this, kAllowAllCheck) == 1 ? 1 : 0;
    QComboBox* states = EditGroupStates(*this);
    if (!states)
        return;
    const int all = states->findData(kAllInstrumentsState.state);
    if (m_AllowAllInstruments)
    {
        // Offered again, not chosen.
        if (all < 0)
            states->insertItem(0, QString::fromWCharArray(kAllInstrumentsState.text), kAllInstrumentsState.state);
        return;
    }
    if (states->currentIndex() >= 0)
        m_DisplayState = states->currentData().toInt();
    if (all >= 0)
        states->removeItem(all);
    if (m_DisplayState == kAllInstrumentsState.state)
    {
        m_DisplayState = 0;
        SelectDisplayState(0);
    }
}

void CEditInstGroupInterest::OnDisplayStateChosen(int index)
{
    if (QComboBox* states = EditGroupStates(*this); states && index >= 0)
        m_DisplayState = states->itemData(index).toInt();
}

FilterMan* CEditInstGroupInterest::FindWorkbookFilters() const
{
    for (QWidget* window = parentWidget(); window; window = window->parentWidget())
        if (auto* frame = dynamic_cast<gui::CFrameWnd*>(window))
        {
            auto* document = dynamic_cast<CZentryDoc*>(frame->GetActiveDocument());
            return document ? dynamic_cast<FilterMan*>(document->FindFilters()) : nullptr;
        }
    return nullptr;
}

void CEditInstGroupInterest::OnFilterButton()
{
    const int32_t accountId = GetSelectedAccount();
    if (accountId <= 0)
    {
        platform::MessageBox(kFilterErrorText, kFilterErrorCaption, platform::MB_ICONERROR, this);
        return;
    }
    FilterMan* filters = FindWorkbookFilters();
    if (!filters)
        return;
    const int32_t current = m_FilterRef ? m_FilterRef->GetId() : 0;
    m_FilterRef.reset();
    const int32_t chosen = RunFilterManagerDialog(*filters, accountId, current, this);
    if (chosen != 0)
        m_FilterRef = filters->GetFilterRef(chosen);
}

void CEditInstGroupInterest::OnSelectionChanged(bool valid)
{
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(valid);
    // The filter manager is opened only where one is installed.
    if (QWidget* filter = GetDlgItem(kFilterButton))
        filter->setEnabled(valid && HasFilterManagerDialogRunner());
    CInterestFieldList captions;
    CInterestFieldList attributes;
    const std::optional<IInstSelectionPane::CGroupChoice> group = GetSelectedGroup();
    m_object.GetCaptionsFor(GetSelectedAccount(), group ? group->guid : GUID{}, captions, attributes);
    m_FieldPane->GetEditor().SetCatalogue(captions);
    m_FieldPane->GetEditor().SetSecondaryCatalogue(attributes);
    if (m_FieldPane->IsWindowCreated())
        m_FieldPane->Refresh();
}

void CEditInstGroupInterest::OnOK()
{
    if (!m_FieldPane->HasFields())
    {
        platform::MessageBox(gui::LoadResourceString(kNoFieldString), platform::GetApplicationTitle(),
                             platform::MB_OK, this);
        return;
    }
    if (m_DepthEdit.GetEdit().GetValue() == 0)
    {
        boost::wformat text(kDepthText);
        text.exceptions(boost::io::no_error_bits);
        platform::MessageBox((text % m_DepthEdit.GetEdit().GetMaximum()).str(), platform::GetApplicationTitle(),
                             platform::MB_OK, this);
        return;
    }
    if (!m_ShowTotalsRow && m_LinesEdit.GetEdit().GetValue() == 0)
    {
        platform::MessageBox(kZeroLinesText, platform::GetApplicationTitle(), platform::MB_OK, this);
        return;
    }
    gui::CDialog::OnOK();
}

int32_t CEditInstGroupInterest::GetSelectedAccount() const
{
    return m_Selector ? m_Selector->GetSelectedAccount() : 0;
}

std::optional<IInstSelectionPane::CGroupChoice> CEditInstGroupInterest::GetSelectedGroup() const
{
    return m_Selector ? m_Selector->GetSelectedInstrument() : std::nullopt;
}
