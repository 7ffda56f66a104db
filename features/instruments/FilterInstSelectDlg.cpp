#include "features/instruments/FilterInstSelectDlg.h"

#include "features/instruments/InstrumentTree.h"
#include "grid/interests/OrdoKitSessions.h"
#include "grid/interests/InterestEditData.h"
#include "grid/interests/SingleMessage.h"

namespace
{
uint32_t TemplateFor(const IKitSessionMap& sessions)
{
    return sessions.GetSessions().size() < 2 ? CFilterInstSelectDlg::kSingleSessionTemplate
                                             : CFilterInstSelectDlg::kChooserTemplate;
}

// The check tree's look: buttons, lines (also at the root), the selection
// always shown, check boxes and hot tracking.
constexpr uint32_t kTreeStyles = gui::TVS_HASBUTTONS | gui::TVS_HASLINES | gui::TVS_LINESATROOT |
                                 gui::TVS_SHOWSELALWAYS | gui::TVS_CHECKBOXES | gui::TVS_TRACKSELECT;
// Checks propagate to branches and parents and are told; several items
// may be selected.
constexpr uint32_t kTreeStyleFlags =
    CKXTreeCtrl::kPropagateChecks | CKXTreeCtrl::kNotifyChecks | CKXTreeCtrl::kMultiSelect;
}

CFilterInstSelectDlg::CFilterInstSelectDlg(const IKitSessionMap& sessions, int32_t chosenSession)
    : CAbstractInstSelectionDlg(TemplateFor(sessions)), m_sessions(sessions),
      m_pane(m_store, CInstrumentFilterTree::kStoreChecked), m_chooser(sessions), m_chosenSession(chosenSession)
{
}

CFilterInstSelectDlg::CFilterInstSelectDlg(const Zentry::ServerConnection::COrdoCollection& sessions,
                                           int32_t chosenSession)
    : CFilterInstSelectDlg(std::make_unique<COrdoKitSessions>(sessions), chosenSession)
{
}

CFilterInstSelectDlg::CFilterInstSelectDlg(std::unique_ptr<COrdoKitSessions> owned, int32_t chosenSession)
    : CAbstractInstSelectionDlg(TemplateFor(*owned)), m_ownedSessions(std::move(owned)), m_sessions(*m_ownedSessions),
      m_pane(m_store, CInstrumentFilterTree::kStoreChecked), m_chooser(m_sessions), m_chosenSession(chosenSession)
{
    COrdoKitSessions* view = m_ownedSessions.get();
    m_pane.SetPermissionLookup([view](int32_t account) { return view->FindPermissions(account); });
}

// The pane's tree deletes its nodes when the pane goes.
CFilterInstSelectDlg::~CFilterInstSelectDlg() = default;

bool CFilterInstSelectDlg::OnInitDialog()
{
    SubclassDlgItem(kTree, m_pane.GetTree());
    // The template was chosen by the sessions there were when the pane was
    // made; the chooser is shown only where the template has it.
    m_hasChooser = GetTemplateId() == kChooserTemplate && SubclassDlgItem(kSessionChooser, m_chooser);
    CAbstractInstSelectionDlg::OnInitDialog();

    // The pane records a check change in the store first (it hears its
    // tree before anyone else); the session ticked in becomes the selected
    // one and the host hears the new validity.
    QObject::connect(&m_pane.GetTree(), &gui::CTreeCtrl::Notify, this, [this](const gui::NMHDR* header) {
        if (header && header->code == CKXTreeCtrl::TVN_CHECKCHANGE)
            OnCheckChanged(*reinterpret_cast<const CKXTreeCtrl::NMTVCHECKCHANGE*>(header));
    });

    InstrumentTree::CreateImageList(m_images);
    m_pane.GetTree().ModifyStyle(0, kTreeStyles);
    m_pane.Init(&m_images, kTreeStyleFlags, 0);

    if (m_hasChooser)
    {
        m_chooser.Fill(m_chosenSession);
        ShowChosenSession();
    }
    else if (!m_sessions.GetSessions().empty())
    {
        m_pane.AddAllSessions(m_sessions, -1, std::wstring());
        m_pane.ApplyCheckState();
    }
    return true;
}

void CFilterInstSelectDlg::ShowChosenSession()
{
    m_chosenSession = m_chooser.GetSelectedAccountId();
    if (const IKitSession* session = m_sessions.FindSession(m_chosenSession))
    {
        m_pane.Populate(m_chosenSession, *session, -1);
        m_pane.ApplyCheckState();
    }
}

void CFilterInstSelectDlg::OnCheckChanged(const CKXTreeCtrl::NMTVCHECKCHANGE& note)
{
    CKXTreeCtrl& tree = m_pane.GetTree();
    gui::HTREEITEM root = note.hItem;
    while (root && tree.GetParentItem(root))
        root = tree.GetParentItem(root);
    int32_t session = 0;
    if (root && m_pane.GetRootSession(root, session))
        m_pane.SetCurrentSession(session);
    NotifyListener(false);
}

bool CFilterInstSelectDlg::OnCommand(int id, int code)
{
    if (id == kSessionChooser && code == gui::CBN_SELCHANGE)
    {
        ShowChosenSession();
        return true;
    }
    return CAbstractInstSelectionDlg::OnCommand(id, code);
}

void CFilterInstSelectDlg::OnOK() { ForwardKeyToFrame(Qt::Key_Return); }

void CFilterInstSelectDlg::OnCancel()
{
    if (!ForwardKeyToFrame(Qt::Key_Escape))
        CAbstractInstSelectionDlg::OnCancel();
}

bool CFilterInstSelectDlg::IsSelectionValid() const
{
    const int32_t session = m_pane.GetCurrentSession();
    return session >= 1 && m_store.count(session) != 0;
}

bool CFilterInstSelectDlg::SetSelection(int32_t accountKey, const std::vector<CInstLocator>& instruments)
{
    const auto entry = m_store.find(accountKey);
    if (entry == m_store.end())
        return false;
    entry->second = instruments;
    m_pane.ApplyCheckState();
    m_pane.SetCurrentSession(accountKey);
    return true;
}

std::unique_ptr<CInterestEditData>
CFilterInstSelectDlg::CreateEditData(int32_t typeId, bool orientation, int32_t firstRow, int32_t lastRow,
                                     const CInterestFieldListSpecificsInterface& fields, bool readOnly, bool dynamic,
                                     bool, bool, bool) const
{
    const int32_t session = m_pane.GetCurrentSession();
    const auto entry = m_store.find(session);
    const bool ticked = entry != m_store.end();
    return std::make_unique<CInterestEditData>(typeId, ticked && orientation, firstRow, lastRow, session, m_locator,
                                               ticked ? entry->second : CInterestEditData::InstrumentList{}, fields,
                                               CSingleMessage(), readOnly, dynamic, false);
}
