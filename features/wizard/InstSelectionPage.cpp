#include "features/wizard/InstSelectionPage.h"

#include <QAbstractButton>

#include "features/wizard/PeriodOperations.h"
#include "features/wizard/PriceSheetWizard.h"
#include "platform/gui/ListBox.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

namespace nsWorkbookWiz
{
CInstSelectionPage::CInstSelectionPage(CPriceSheetWizard& wizard, CZentryDoc* document)
    : CBaseWizardPage(kTemplateId, false), m_wizard(wizard), m_document(document)
{
    for (const CInstTypeBase* instrument : wizard.GetOfferedInstruments())
        m_candidates.push_back(instrument->Clone());
}

CInstSelectionPage::~CInstSelectionPage() = default;

bool CInstSelectionPage::OnInitDialog()
{
    for (auto [id, list] : {std::pair{static_cast<int>(kAvailable), &m_available},
                            std::pair{static_cast<int>(kChosen), &m_chosen}})
    {
        *list = new gui::CListBox;
        (*list)->SetStyle((*list)->GetStyle() | gui::LBS_EXTENDEDSEL);
        if (!SubclassDlgItem(id, **list))
        {
            delete *list;
            *list = nullptr;
        }
    }
    CBaseWizardPage::OnInitDialog();
    for (const auto& [id, bitmap] : {std::pair{kAdd, 2}, std::pair{kRemove, 3}, std::pair{kUp, 4}, std::pair{kDown, 5}})
        CPriceSheetWizard::SetButtonBitmap(qobject_cast<QAbstractButton*>(GetDlgItem(id)), bitmap);
    return true;
}

void CInstSelectionPage::FillAvailable()
{
    if (!m_available || !m_chosen)
        return;
    m_available->ResetContent();
    Zentry::ServerConnection::COrdoSession* session = m_wizard.FindSession();
    if (!session)
        return;
    const CPermissionsMgr& permissions = session->GetTradingDB().GetPermissions();
    for (const auto& candidate : m_candidates)
    {
        bool hasAll = true;
        for (const auto& type : m_wizard.GetPeriodTypes())
            hasAll = hasAll && HasSequence(*candidate, static_cast<int32_t>(type->GetSequenceId()));
        if (!hasAll ||
            !permissions.HasInstrumentPermission(CInstLocator(candidate->GetInstrumentId(), 0, 0, 0, 0),
                                                 kInstrumentPermission))
            continue;
        const int at = m_available->AddString(candidate->GetName());
        m_available->SetItemData(at, reinterpret_cast<intptr_t>(candidate.get()));
    }
    if (!m_wizard.HasSettings())
        return;
    for (const CInstLocator& saved : m_wizard.GetSettings().instruments)
        for (int i = 0; i < m_available->GetCount(); ++i)
        {
            const auto* candidate = reinterpret_cast<const CInstTypeBase*>(m_available->GetItemData(i));
            if (candidate && candidate->GetInstrumentId() == saved.GetInstrumentId())
            {
                m_available->clearSelection();
                m_available->SetSel(i, true);
                MoveEntries(true);
                break;
            }
        }
}

bool CInstSelectionPage::OnSetActive()
{
    if (m_available && m_chosen && m_available->GetCount() == 0 && m_chosen->GetCount() == 0)
        FillAvailable();
    return CBaseWizardPage::OnSetActive();
}

void CInstSelectionPage::MoveEntries(bool toChosen)
{
    gui::CListBox* from = toChosen ? m_available : m_chosen;
    gui::CListBox* to = toChosen ? m_chosen : m_available;
    if (!from || !to)
        return;
    std::vector<int> selected;
    for (int i = 0; i < from->GetCount(); ++i)
        if (from->GetSel(i))
            selected.push_back(i);
    for (const int i : selected)
    {
        const int at = to->AddString(from->GetText(i));
        to->SetItemData(at, from->GetItemData(i));
    }
    for (auto i = selected.rbegin(); i != selected.rend(); ++i)
        from->DeleteString(*i);
    SetComplete(m_chosen->GetCount() > 0);
}

void CInstSelectionPage::MoveChosen(int offset)
{
    if (!m_chosen)
        return;
    std::vector<int> selected;
    for (int i = 0; i < m_chosen->GetCount(); ++i)
        if (m_chosen->GetSel(i))
            selected.push_back(i);
    if (selected.empty() || selected.front() + offset < 0 || selected.back() + offset >= m_chosen->GetCount())
        return;
    std::vector<std::pair<std::wstring, intptr_t>> taken;
    for (auto i = selected.rbegin(); i != selected.rend(); ++i)
    {
        taken.emplace_back(m_chosen->GetText(*i), m_chosen->GetItemData(*i));
        m_chosen->DeleteString(*i);
    }
    std::reverse(taken.begin(), taken.end());
    for (size_t k = 0; k < selected.size(); ++k)
    {
        const int at = m_chosen->InsertString(selected[k] + offset, taken[k].first);
        m_chosen->SetItemData(at, taken[k].second);
        m_chosen->SetSel(at, true);
    }
}

void CInstSelectionPage::StoreInstruments()
{
    std::vector<const CInstTypeBase*> chosen;
    if (m_chosen)
        for (int i = 0; i < m_chosen->GetCount(); ++i)
            chosen.push_back(reinterpret_cast<const CInstTypeBase*>(m_chosen->GetItemData(i)));
    m_wizard.SetInstruments(chosen);
}

bool CInstSelectionPage::OnCommand(int id, int code)
{
    switch (id)
    {
    case kAdd:
        MoveEntries(true);
        return true;
    case kRemove:
        MoveEntries(false);
        return true;
    case kUp:
    case kDown:
        MoveChosen(id == kUp ? -1 : 1);
        return true;
    case kAvailable:
    case kChosen:
        if (code == gui::LBN_DBLCLK)
            MoveEntries(id == kAvailable);
        return true;
    default:
        return CBaseWizardPage::OnCommand(id, code);
    }
}

int CInstSelectionPage::OnWizardBack()
{
    StoreInstruments();
    return CBaseWizardPage::OnWizardBack();
}

int CInstSelectionPage::OnWizardNext()
{
    StoreInstruments();
    return CBaseWizardPage::OnWizardNext();
}

bool CInstSelectionPage::OnWizardFinish()
{
    StoreInstruments();
    return CBaseWizardPage::OnWizardFinish();
}
}
