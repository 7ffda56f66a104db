#include "features/watchlist/ZentryWatchListView.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <cwctype>

#include "app/shell/ZentryDoc.h"
#include "app/shell/ZentryModule.h"
#include "features/watchlist/WatchListInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/views/DelayedStringStore.h"
#include "grid/workbook/WatchListSheet.h"
#include "platform/gridmodel/GXStyle.h"
#include "platform/gui/WinApp.h"
#include "platform/gui/WindowThreadLoop.h"
#include "platform/text/Text.h"
#include "session/ClientPackageStorage.h"
#include "session/OrdoSession.h"
#include "session/PriceInterestSelectNotification.h"
#include "settings/PersistableDetails.h"
#include "settings/ShortcutKeyFilter.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "staticdata/instruments/InstCollection.h"

using gridmodel::CGXRange;
using gridmodel::CGXStyle;
using gridmodel::ROWCOL;

namespace
{
IWatchListChoosers* g_choosers = nullptr;

uint32_t SearchDelay()
{
    try
    {
        const int32_t delay = CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings()
                                  .GetWatchListCodeSearchDelay();
        return delay > 0 ? static_cast<uint32_t>(delay) : 500u;
    }
    catch (const std::exception&)
    {
        return 500u;
    }
}

}

IWatchListChoosers* CZentryWatchListView::SetChoosers(IWatchListChoosers* choosers) noexcept
{
    IWatchListChoosers* previous = g_choosers;
    g_choosers = choosers;
    return previous;
}

int CZentryWatchListView::GetKindAlignment(int kind) noexcept
{
    if (kind == 1 || kind == 2)
        return static_cast<int>(gridmodel::GXHorizontalAlignment::right);
    if (kind == 3)
        return static_cast<int>(gridmodel::GXHorizontalAlignment::centre);
    return static_cast<int>(gridmodel::GXHorizontalAlignment::left);
}

CZentryWatchListView::CZentryWatchListView(QWidget* parent, platform::IWindowThreadLoop* loop)
    : gui::CGXGridView(parent), m_loop(loop)
{
    if (!m_loop && gui::CWinApp::Get())
        m_loop = &gui::CWinApp::Get()->GetLoop();
    if (m_loop)
        m_search = std::make_unique<CDelayedStringStore>(
            *m_loop, [this](const std::wstring& text) { FindByCode(text); }, SearchDelay());
    // The table is read-only: its cells are the trading object's.
    CGXStyle standard;
    standard.SetReadOnly(true);
    GetParam()->GetStylesMap().GetStandardStyle().ChangeStyle(standard, gridmodel::modifyOverride);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

CZentryWatchListView::~CZentryWatchListView()
{
    m_alive.reset();
    if (m_sheet)
        m_sheet->GetInstSet().RemoveListener(*this);
    m_interest.reset();
}

void CZentryWatchListView::Attach(CWatchListSheet& sheet, CZentryDoc* document, IMwiMarshaller* marshaller)
{
    if (m_sheet)
        m_sheet->GetInstSet().RemoveListener(*this);
    m_sheet = &sheet;
    m_document = document;
    m_marshaller = marshaller;
    m_sheet->GetInstSet().AddListener(*this);
    Rebuild();
}

bool CZentryWatchListView::ChooseInstruments()
{
    if (!m_sheet || !g_choosers)
        return false;
    if (!g_choosers->ChooseInstruments(*m_sheet, this))
        return false;
    Rebuild();
    return true;
}

bool CZentryWatchListView::ChooseColumns()
{
    if (!m_sheet || !g_choosers)
        return false;
    if (!g_choosers->ChooseColumns(*m_sheet, this))
        return false;
    if (m_document)
        m_document->SetModifiedFlag(true);
    Rebuild();
    return true;
}

void CZentryWatchListView::Rebuild()
{
    if (!m_sheet || m_rebuilding)
        return;
    m_rebuilding = true;
    m_interest.reset();
    const std::vector<const CWatchListColumn*> columns = CWatchListInterest::GetVisibleColumns(*m_sheet);
    const std::vector<CInstLocator>& instruments = m_sheet->GetInstSet().GetInstruments();
    const auto rows = static_cast<ROWCOL>(instruments.size());
    const auto cols = static_cast<ROWCOL>(columns.size());
    SetRowCount(rows);
    SetColCount(cols);
    CInterestContext* context = CInterestContext::GetProcessWide();
    Zentry::ServerConnection::COrdoSession* session =
        context ? context->FindSession(static_cast<int32_t>(m_sheet->GetSetAccount())) : nullptr;
    for (ROWCOL col = 1; col <= cols; ++col)
    {
        const CWatchListColumn& column = *columns[col - 1];
        SetValueRange(CGXRange(0, col), column.GetCaption());
        // A column is never narrower than its heading, so a new list's long
        // captions show whole.
        const int32_t heading = CalcCellSize(0, col).first;
        SetColWidth(col, col, std::max<int32_t>({1, column.GetWidth() / kWidthUnitsPerPixel, heading}));
    }
    // The instruments' names head the rows.
    SetColWidth(0, 0, kRowHeaderWidth);
    for (ROWCOL row = 1; row <= rows; ++row)
    {
        const CInstLocator& locator = instruments[row - 1];
        std::wstring name;
        if (session && session->GetInstCollection())
            session->GetInstCollection()->GetInstrumentName(locator, name);
        SetValueRange(CGXRange(row, 0), name);
    }
    if (rows > 0 && cols > 0)
    {
        m_interest = std::make_unique<CWatchListInterest>(context, this, 1, 1, *m_sheet);
        m_interest->OnPlaced();
        for (ROWCOL col = 1; col <= cols; ++col)
        {
            CGXStyle style;
            style.SetHorizontalAlignment(
                static_cast<gridmodel::GXHorizontalAlignment>(GetKindAlignment(columns[col - 1]->GetKind())));
            SetStyleRange(CGXRange(1, col, rows, col), &style, gridmodel::modifyOverride);
        }
    }
    m_rebuilding = false;
}

std::wstring CZentryWatchListView::GetShownText(int row, int col)
{
    return GetValueRowCol(static_cast<ROWCOL>(row), static_cast<ROWCOL>(col));
}

CInstLocator CZentryWatchListView::GetCurrentInstrument() const
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!m_sheet || !GetCurrentCell(row, col) || row < 1)
        return CInstLocator();
    return m_sheet->GetInstSet().GetInstLocator(row - 1);
}

bool CZentryWatchListView::PublishSelection()
{
    if (m_design || !m_sheet || CWorkspaceManager::Instance().IsRestoring())
        return false;
    const CInstLocator locator = GetCurrentInstrument();
    CInterestContext* context = CInterestContext::GetProcessWide();
    const auto accountId = static_cast<int32_t>(m_sheet->GetSetAccount());
    Zentry::ServerConnection::COrdoSession* session =
        accountId > 0 && context ? context->FindSession(accountId) : nullptr;
    if (!session || !locator.IsValid())
        return false;
    session->GetPackageStore().StorePackage(CorePackageTypes::AdoptPackage(new CPriceInterestSelectNotification(
        static_cast<uint32_t>(accountId), locator, GetChannel(), GetLinkIdentifier())));
    ++m_published;
    return true;
}

bool CZentryWatchListView::OnWindowMessage(uint32_t message)
{
    if (message != kPublishSelectionMessage)
        return false;
    PublishSelection();
    return true;
}

bool CZentryWatchListView::OnShortcutCommand(int32_t command)
{
    switch (command)
    {
    case kNewWatchListShortcut:
        SendCommandToParentFrame(kInsertWatchListCommand);
        return true;
    case kChangeInstrumentsShortcut:
        if (ChooseInstruments() && m_document)
            m_document->SetModifiedFlag(true);
        return true;
    case kChangeColumnsShortcut:
        ChooseColumns();
        return true;
    default:
        return false;
    }
}

void CZentryWatchListView::SendCommandToParentFrame(uint32_t id)
{
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* frame = dynamic_cast<gui::CFrameWnd*>(widget))
        {
            frame->OnCmdMsg(id, nullptr);
            return;
        }
}

void CZentryWatchListView::AddSearchKey(wchar_t key)
{
    if (m_search)
        m_search->AddKey(key);
}

bool CZentryWatchListView::FindByCode(const std::wstring& text)
{
    if (!m_sheet || text.empty())
        return false;
    CInterestContext* context = CInterestContext::GetProcessWide();
    Zentry::ServerConnection::COrdoSession* session =
        context ? context->FindSession(static_cast<int32_t>(m_sheet->GetSetAccount())) : nullptr;
    const CInstCollection* collection = session ? session->GetInstCollection() : nullptr;
    const std::wstring wanted = platform::ToLower(text);
    const std::vector<CInstLocator>& instruments = m_sheet->GetInstSet().GetInstruments();
    for (size_t index = 0; index < instruments.size(); ++index)
    {
        std::wstring code;
        if (collection)
            if (const CInstTypeBase* instrument = collection->FindInstrument(instruments[index].GetInstrumentId()))
                code = instrument->GetCode();
        if (code.empty())
            code = GetShownText(static_cast<int>(index + 1), 0);
        if (platform::ToLower(code).rfind(wanted, 0) == 0)
        {
            ROWCOL row = 0;
            ROWCOL col = 1;
            GetCurrentCell(row, col);
            SetCurrentCell(static_cast<ROWCOL>(index + 1), std::max<ROWCOL>(col, 1));
            return true;
        }
    }
    return false;
}

void CZentryWatchListView::keyPressEvent(QKeyEvent* event)
{
    if (m_shortcuts && HandleShortcutKeyPress(*m_shortcuts, *this, *event))
        return;
    const QString text = event->text();
    if (text.size() == 1 && (text[0].isLetterOrNumber() || text[0].isPunct() || event->key() == Qt::Key_Backspace ||
                             event->key() == Qt::Key_Escape))
    {
        AddSearchKey(static_cast<wchar_t>(text[0].unicode()));
        return;
    }
    gui::CGXGridView::keyPressEvent(event);
}

void CZentryWatchListView::focusInEvent(QFocusEvent* event)
{
    gui::CGXGridView::focusInEvent(event);
    // The view may be gone by the time the posted work runs.
    if (m_loop)
        m_loop->Post([this, alive = std::weak_ptr<bool>(m_alive)] {
            if (alive.lock())
                OnWindowMessage(kPublishSelectionMessage);
        });
}

void CZentryWatchListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    gui::CGXGridView::currentChanged(current, previous);
    if (current.row() != previous.row() && !m_rebuilding)
        OnWindowMessage(kPublishSelectionMessage);
}

std::wstring CZentryWatchListView::GetLinkIdentifier() const { return GuidToWString(GetUniqueId()); }

std::wstring CZentryWatchListView::GetPersistName() const { return m_sheet ? m_sheet->GetName() : std::wstring(); }

void CZentryWatchListView::Load(const CPersistableDetails& details)
{
    LoadLinkChannel(*this, details);
    CZentryDetachableView::Load(details);
}

void CZentryWatchListView::Save(CPersistableDetails& details)
{
    SaveLinkChannel(*this, details);
    CZentryDetachableView::Save(details);
}

IWatchListSheetView* CWatchListViewMaker::CreateView(QWidget* parent)
{
    auto* view = new CZentryWatchListView(parent);
    if (CZentryModule* module = CZentryModule::Get())
        view->SetShortcutMapper(&module->GetShortcutMapper());
    return view;
}
