#include "grid/views/GridCompanyInFocusComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>

#include "app/accounts/TradingDBUserCompanyLookup.h"
#include "app/accounts/ZQFavoriteSelectDlg.h"
#include "grid/interests/GridWriteGuard.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/CompanyInFocusInterest.h"
#include "grid/workbook/GridSheet.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoSession.h"
#include "settings/FavouriteCompanies.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/FavouritesAccount.h"
#include "ui/WndOrdoNotifier.h"
#include "ui/lists/QtChoiceList.h"
#include "session/ServerSessionAccount.h"

using Zentry::ServerConnection::COrdoSession;
using gridmodel::CGXStyle;
using gridmodel::ROWCOL;

// The combo window the control shows over the current cell.
class CCompanyComboWindow : public QComboBox
{
public:
    CCompanyComboWindow(CGridCompanyInFocusComboBox& control, QWidget* parent)
        : QComboBox(parent), m_control(control), m_alive(control.m_alive)
    {
        setEditable(false);
        view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        connect(this, &QComboBox::activated, this, [this](int index) {
            if (index < 0 || m_alive.expired())
                return;
            // The change ends the editing, which deletes this window, and may
            // run a dialog or wait for the server: it runs from the grid once
            // the combo's own handling of the pick is over.
            QPointer<QComboBox> self(this);
            std::weak_ptr<int> alive = m_alive;
            CGridCompanyInFocusComboBox* control = &m_control;
            QMetaObject::invokeMethod(
                &m_control.m_grid,
                [self, alive, control] {
                    if (self && !alive.expired())
                        control->ChangeCompanyInFocus(*self);
                },
                Qt::QueuedConnection);
        });
    }

    void showPopup() override
    {
        if (m_alive.expired())
            return;
        m_control.FillChoices(*this);
        m_control.m_openCombo = this;
        QComboBox::showPopup();
        // The container Qt placed holds the list: it reaches further down.
        if (QWidget* popup = view()->window(); popup && popup != window())
            popup->setGeometry(CGridCompanyInFocusComboBox::ExtendListRect(popup->geometry()));
        m_control.m_grid.viewport()->update();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (m_alive.expired())
            return;
        if (m_control.m_openCombo == this)
            m_control.m_openCombo = nullptr;
        m_control.m_grid.viewport()->update();
    }

protected:
    // While the list is closed the arrow keys move the grid's current cell.
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key())
        {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right: event->ignore(); return;
        default: QComboBox::keyPressEvent(event);
        }
    }

private:
    CGridCompanyInFocusComboBox& m_control;
    std::weak_ptr<int> m_alive;
};

QRect CGridCompanyInFocusComboBox::ExtendListRect(const QRect& rect)
{
    QRect extended = rect;
    extended.setBottom(rect.bottom() + kExtraListHeight);
    return extended;
}

void CGridCompanyInFocusComboBox::Draw(QPainter& painter, const QRect& rect, ROWCOL row, ROWCOL col,
                                       const CGXStyle& style, const std::wstring& text, bool selected)
{
    ROWCOL currentRow = 0;
    ROWCOL currentCol = 0;
    const bool open = m_openCombo && m_grid.GetCurrentCell(currentRow, currentCol) && currentRow == row &&
                      currentCol == col;
    gui::CGXControl::Draw(painter, rect, row, col, style, open ? std::wstring() : text, selected);
}

QWidget* CGridCompanyInFocusComboBox::CreateEditor(QWidget* parent, const CGXStyle&)
{
    return new CCompanyComboWindow(*this, parent);
}

void CGridCompanyInFocusComboBox::SetValue(QWidget* editor, const std::wstring& value)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setPlaceholderText(gui::ToQString(value));
}

std::wstring CGridCompanyInFocusComboBox::GetValue(QWidget* editor) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    return combo ? gui::FromQString(combo->currentText()) : std::wstring();
}

void CGridCompanyInFocusComboBox::OnInitCurrentCell(gui::CGXGridView& grid, ROWCOL row, ROWCOL col)
{
    const auto* view = dynamic_cast<CZentryGridView*>(&grid);
    if (!view || view->IsDesignMode())
        return;
    std::weak_ptr<int> alive = m_alive;
    QMetaObject::invokeMethod(
        &grid,
        [this, alive, &grid, row, col] {
            ROWCOL currentRow = 0;
            ROWCOL currentCol = 0;
            if (alive.expired() || grid.IsCurrentCellEditing() || !grid.GetCurrentCell(currentRow, currentCol) ||
                currentRow != row || currentCol != col || grid.GetControl(row, col) != this)
                return;
            const QModelIndex index = grid.model()->index(static_cast<int>(row - 1), static_cast<int>(col - 1));
            if (index.flags().testFlag(Qt::ItemIsEditable))
                grid.edit(index);
        },
        Qt::QueuedConnection);
}

bool CGridCompanyInFocusComboBox::FindContext(CCompanyInFocusInterest*& object, COrdoSession*& session) const
{
    auto* view = dynamic_cast<CZentryGridView*>(&m_grid);
    if (!view || view->IsDesignMode() || !view->GetSheet())
        return false;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!m_grid.GetCurrentCell(row, col))
        return false;
    object = dynamic_cast<CCompanyInFocusInterest*>(view->GetSheet()->GetDispObjAt(row, col));
    session = object ? object->FindSession() : nullptr;
    return session != nullptr;
}

namespace
{
CFavouriteSelectionManager* FindSessionFavourites(COrdoSession& session)
{
    const auto* account = dynamic_cast<const IFavouritesAccount*>(&session.GetAccount());
    return account ? FindFavouriteSelection(*account) : nullptr;
}

// The choice as the favourites list it: company code, trader name and id.
CFavouriteCompanyEntry CurrentChoice(const CClientTradingDB& database, const CUserId& id)
{
    return CFavouriteCompanyEntry(database.GetCompanyCode(id.CompanyId()), database.GetUserName(id.UserId()), id);
}

// An entry the list was filled with that is still one of the favourites or
// of the fixed entries; null otherwise (the favourites changed meanwhile).
const CFavouriteCompanyEntry* ListedEntry(const CFavouriteCompanies& favourites, const void* data)
{
    for (const CFavouriteCompanyEntry* fixed :
         {&CFavouriteCompanies::None(), &CFavouriteCompanies::MyPrices(), &CFavouriteCompanies::Other()})
        if (data == fixed)
            return fixed;
    for (const CFavouriteCompanyEntry& entry : favourites.GetEntries())
        if (data == &entry)
            return &entry;
    return nullptr;
}
}

bool CGridCompanyInFocusComboBox::FillChoices(QComboBox& combo)
{
    combo.clear();
    CCompanyInFocusInterest* object = nullptr;
    COrdoSession* session = nullptr;
    if (!FindContext(object, session) || !session->IsBrokerUser())
        return false;
    CFavouriteSelectionManager* selection = FindSessionFavourites(*session);
    if (!selection)
        return false;
    CFavouriteCompanies& favourites = selection->GetCompanies();
    const CClientTradingDB& database = session->GetTradingDB();
    favourites.Resolve(CTradingDBUserCompanyLookup(database));
    const CFavouriteCompanyEntry current = CurrentChoice(database, selection->GetCompanyInFocus());
    CComboChoiceList list(combo);
    favourites.FillCombo(list, &current, true, true, true);
    return true;
}

void CGridCompanyInFocusComboBox::ChangeCompanyInFocus(QComboBox& combo)
{
    CCompanyInFocusInterest* object = nullptr;
    COrdoSession* session = nullptr;
    if (!FindContext(object, session))
        return;
    CFavouriteSelectionManager* selection = FindSessionFavourites(*session);
    const int index = combo.currentIndex();
    if (!selection || index < 0)
        return;
    CComboChoiceList list(combo);
    const CFavouriteCompanyEntry* entry = ListedEntry(selection->GetCompanies(), list.GetItemData(index));
    if (!entry)
        return;
    const CUserId wanted = entry->GetId();
    if (wanted == session->GetTraderInFocus())
        return;
    CClientTradingDB& database = session->GetTradingDB();
    if (list.GetText(index) == CFavouriteCompanies::kOtherText)
    {
        // The list goes back to the current choice before the dialog opens.
        const QString shown = gui::ToQString(
            CCompanyInFocusInterest::TraderInFocusText(database, selection->GetCompanyInFocus(), false));
        for (int i = 0; i < combo.count(); ++i)
            if (combo.itemText(i).startsWith(shown))
            {
                combo.setCurrentIndex(i);
                break;
            }
        m_grid.TransferCurrentCell(true);
        CZQFavoriteSelectDlg dialog(selection->GetCompanies(), database, &m_grid);
        // It edits the session's favourites: it goes with the session.
        const CWndOrdoNotifier closer(session->GetCollection(), session->GetConnectorId().Get(), &dialog);
        dialog.DoModal();
        return;
    }
    m_grid.TransferCurrentCell(true);
    std::wstring error;
    try
    {
        if (!session->SetFocus(wanted, error))
            platform::MessageBox(kRefusedText + error + L".", kCaption, platform::MB_ICONERROR,
                                 static_cast<QWidget*>(&m_grid));
    }
    catch (const std::exception& e)
    {
        const std::wstring message = GetExceptionMessage(e);
        session->DisconnectAccount();
        platform::MessageBox(kFailedText + message + kDisconnectedText, kCaption, platform::MB_ICONERROR,
                                 static_cast<QWidget*>(&m_grid));
    }
}

bool CGridCompanyInFocusComboBox::Copy(gui::CGXGridView& grid)
{
    auto* view = dynamic_cast<CZentryGridView*>(&grid);
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!view || view->IsDesignMode() || !grid.GetCurrentCell(row, col))
        return false;
    CGXStyle former;
    grid.GetStyleRowCol(row, col, former, gridmodel::modifyCopy);
    const gridmodel::CGXRange cell(row, col, row, col);
    bool copied = false;
    {
        // The style changes for the copy are neither undone nor count as
        // changes of the workbook.
        CGridWriteGuard guard(&grid, false);
        CGXStyle plain;
        plain.SetControl(gui::GX_IDS_CTRL_EDIT);
        grid.SetStyleRange(cell, &plain, gridmodel::modifyOverride, 0, gridmodel::kUpdateNone);
        copied = grid.CopyRange(cell);
        grid.SetStyleRange(cell, &former, gridmodel::modifyCopy, 0, gridmodel::kUpdateNone);
    }
    return copied;
}
