#include "features/macros/MacroManagerDlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <filesystem>

#include "features/macros/ActionTypeRegistry.h"
#include "features/macros/Macro.h"
#include "features/macros/MacroEditDlg.h"
#include "features/macros/MacroManager.h"
#include "features/macros/MacroNameDlg.h"
#include "foundation/BitBucket.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/ListCtrl.h"
#include "platform/gui/ModalLoops.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/FileDialog.h"
#include "platform/windowing/Prompter.h"

namespace ZqMacro
{
CMacroManagerDlg::CMacroManagerDlg(CMacroManager& manager, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_manager(manager)
{
}

CMacroManagerDlg::~CMacroManagerDlg() = default;

bool CMacroManagerDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    m_list = qobject_cast<gui::CListCtrl*>(GetDlgItem(kList));
    if (!m_list)
        return true;
    gui::LVCOLUMN column;
    column.mask = gui::LVCF_WIDTH | gui::LVCF_TEXT;
    column.cx = m_list->viewport()->width();
    column.text = L"Name";
    m_list->InsertColumn(0, column);
    m_list->setHeaderHidden(true);
    m_list->header()->setStretchLastSection(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QIcon icon = gui::LoadIconResource(kIcon);
    if (!icon.isNull() && m_images.Create(16, 16, 0, 1, 1) && m_images.Add(icon) >= 0)
        m_list->SetImageList(&m_images, gui::LVSIL_SMALL);
    const int image = m_images.GetImageCount() > 0 ? 0 : -1;
    int row = 0;
    for (const auto& entry : m_manager.GetEntries())
        m_list->InsertItem(gui::LVIF_TEXT | gui::LVIF_IMAGE, row++, entry->GetName(), 0, 0, image, 0);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_list, &QWidget::customContextMenuRequested, m_list,
                     [this](const QPoint& at) { ShowContextMenu(m_list->viewport()->mapToGlobal(at)); });
    QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, m_list,
                     [this] { UpdateButtons(); });
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    UpdateButtons();
    return true;
}

std::vector<std::wstring> CMacroManagerDlg::GetLines() const
{
    std::vector<std::wstring> lines;
    for (int i = 0; m_list && i < m_list->GetItemCount(); ++i)
        lines.push_back(m_list->GetItemText(i, 0));
    return lines;
}

std::vector<int> CMacroManagerDlg::SelectedLines() const
{
    std::vector<int> lines;
    for (int i = m_list ? m_list->GetNextItem(-1, gui::LVNI_SELECTED) : -1; i >= 0;
         i = m_list->GetNextItem(i, gui::LVNI_SELECTED))
        lines.push_back(i);
    return lines;
}

void CMacroManagerDlg::UpdateButtons()
{
    const size_t selected = SelectedLines().size();
    const std::pair<int, bool> states[] = {{kDeleteButton, selected >= 1}, {kExportButton, selected >= 1},
                                           {kRenameButton, selected == 1}, {kEditButton, selected == 1},
                                           {kNewButton, true},             {kImportButton, true}};
    for (const auto& [id, enabled] : states)
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(enabled);
}

QMenu* CMacroManagerDlg::CreateContextMenu()
{
    QMenu* all = gui::CreateMenuFromResource(kContextMenu, this);
    if (!all)
        return nullptr;
    QMenu* popup = nullptr;
    for (QAction* action : all->actions())
        if (action->menu())
        {
            popup = action->menu();
            break;
        }
    if (!popup)
        return all;
    popup->setParent(this, popup->windowFlags());
    delete all;
    // Each item is greyed exactly when its button is.
    for (QAction* action : popup->actions())
        if (const uint32_t command = gui::CommandOf(action))
            if (QWidget* button = GetDlgItem(static_cast<int>(command)))
                action->setEnabled(button->isEnabled());
    return popup;
}

void CMacroManagerDlg::ShowContextMenu(const QPoint& global)
{
    std::unique_ptr<QMenu> menu(CreateContextMenu());
    if (!menu)
        return;
    if (QAction* chosen = gui::ExecPopupMenu(*menu, global))
        if (const uint32_t command = gui::CommandOf(chosen))
            SendCommand(static_cast<int>(command), gui::BN_CLICKED);
}

bool CMacroManagerDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (m_list && watched == m_list && event->type() == QEvent::KeyPress)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete)
        {
            OnDelete();
            return true;
        }
        if (key->key() == Qt::Key_F2)
        {
            EditLabel();
            return true;
        }
        if (key->key() == Qt::Key_Menu)
        {
            // At the selection mark's line, 8 pixels right and down.
            QPoint at = QCursor::pos();
            const QModelIndex mark = m_list->currentIndex();
            if (mark.isValid())
                at = m_list->viewport()->mapToGlobal(m_list->visualRect(mark).topLeft() + QPoint(8, 8));
            ShowContextMenu(at);
            return true;
        }
    }
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick)
    {
        const size_t selected = SelectedLines().size();
        if (selected == 0)
            OnNew();
        else if (selected == 1)
            OnEdit();
        return true;
    }
    return gui::CDialog::eventFilter(watched, event);
}

QLineEdit* CMacroManagerDlg::EditLabel()
{
    const std::vector<int> selected = SelectedLines();
    if (selected.empty() || !m_list)
        return nullptr;
    const int line = selected.front();
    delete m_labelEditor;
    m_labelEditor = new QLineEdit(m_list->viewport());
    m_labelEditor->setText(gui::ToQString(m_list->GetItemText(line, 0)));
    m_labelEditor->setGeometry(m_list->visualRect(m_list->model()->index(line, 0)));
    m_labelEditor->selectAll();
    m_labelEditor->show();
    m_labelEditor->setFocus();
    QLineEdit* editor = m_labelEditor;
    QObject::connect(editor, &QLineEdit::editingFinished, editor, [this, editor, line] {
        if (m_labelEditor != editor)
            return;
        m_labelEditor = nullptr;
        const std::wstring text = gui::FromQString(editor->text());
        editor->hide();
        editor->deleteLater();
        OnLabelEdited(line, text);
    });
    return editor;
}

void CMacroManagerDlg::OnLabelEdited(int line, const std::wstring& text)
{
    if (text.empty() || line >= m_list->GetItemCount())
        return;
    const std::wstring trimmed = gui::FromQString(gui::ToQString(text).trimmed());
    if (m_manager.Rename(m_list->GetItemText(line, 0), trimmed))
        m_list->SetItemText(line, 0, trimmed);
    else
        platform::MessageBox(gui::LoadResourceString(kNameRefusedString), platform::GetApplicationTitle(),
                             platform::MB_OK | platform::MB_ICONERROR, this);
}

void CMacroManagerDlg::InsertFirstLine(const std::wstring& name)
{
    m_list->InsertItem(gui::LVIF_TEXT | gui::LVIF_IMAGE, 0, name, 0, 0, m_images.GetImageCount() > 0 ? 0 : -1, 0);
}

bool CMacroManagerDlg::OnCommand(int id, int code)
{
    if (code != gui::BN_CLICKED || !m_list)
        return gui::CDialog::OnCommand(id, code);
    switch (id)
    {
    case kNewButton:
        OnNew();
        return true;
    case kEditButton:
        OnEdit();
        return true;
    case kRenameButton:
        OnRename();
        return true;
    case kDeleteButton:
        OnDelete();
        return true;
    case kImportButton:
        OnImport();
        return true;
    case kExportButton:
        OnExport();
        return true;
    default:
        return gui::CDialog::OnCommand(id, code);
    }
}

void CMacroManagerDlg::OnNew()
{
    CMacroNameDlg nameDialog(m_manager, L"", this);
    if (nameDialog.DoModal() != gui::IDOK)
        return;
    CMacroEditDlg editor(m_manager.GetRegistry(), nullptr, this);
    if (editor.DoModal() != gui::IDOK)
        return;
    if (!m_manager.Add(nameDialog.GetName(), editor.TakeMacro()))
        return;
    InsertFirstLine(nameDialog.GetName());
    m_list->clearSelection();
    m_list->SetItemState(0, gui::LVIS_SELECTED | gui::LVIS_FOCUSED, gui::LVIS_SELECTED | gui::LVIS_FOCUSED);
}

void CMacroManagerDlg::OnEdit()
{
    const std::vector<int> selected = SelectedLines();
    if (selected.size() != 1)
        return;
    CMacroManager::NamedMacroPtr entry = m_manager.Lookup(m_list->GetItemText(selected.front(), 0));
    if (!entry || !entry->GetMacro())
        return;
    CMacroEditDlg editor(m_manager.GetRegistry(), entry->GetMacro(), this);
    if (editor.DoModal() != gui::IDOK)
        return;
    std::unique_ptr<CMacro> edited = editor.TakeMacro();
    m_manager.ReplaceSteps(*entry, *edited);
}

void CMacroManagerDlg::OnRename()
{
    const std::vector<int> selected = SelectedLines();
    if (selected.size() != 1)
        return;
    const std::wstring old = m_list->GetItemText(selected.front(), 0);
    CMacroNameDlg nameDialog(m_manager, old, this);
    if (nameDialog.DoModal() == gui::IDOK && m_manager.Rename(old, nameDialog.GetName()))
        m_list->SetItemText(selected.front(), 0, nameDialog.GetName());
}

void CMacroManagerDlg::OnDelete()
{
    std::vector<int> selected = SelectedLines();
    // One after the other, stopping at the first the manager refuses.
    std::vector<std::wstring> names;
    for (int line : selected)
        names.push_back(m_list->GetItemText(line, 0));
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (!m_manager.Remove(names[i]))
            break;
        for (int line = 0; line < m_list->GetItemCount(); ++line)
            if (m_list->GetItemText(line, 0) == names[i])
            {
                m_list->DeleteItem(line);
                break;
            }
    }
    UpdateButtons();
}

std::wstring CMacroManagerDlg::FileFilter() const
{
    const std::wstring description = gui::LoadResourceString(CExportedMacroFile::kFilterNameString);
    const std::wstring extension = gui::LoadResourceString(CExportedMacroFile::kExtensionString);
    std::wstring filter;
    if (!description.empty() && !extension.empty())
        filter = description + L"|*" + extension + L"|";
    return filter + L"All Files (*.*)|*.*||";
}

void CMacroManagerDlg::OnImport()
{
    platform::FileDialogRequest request;
    request.save = false;
    request.multiSelect = true;
    request.filter = FileFilter();
    request.owner = this;
    if (!platform::PromptFileName(request))
        return;
    std::vector<std::wstring> files = request.fileNames;
    if (files.empty())
        files.push_back(request.fileName);
    for (const std::wstring& file : files)
    {
        kx::CBitBucket bucket;
        CExportedMacroFile::CImportResult result;
        if (CExportedMacroFile::ReadFile(file, bucket))
            result = CExportedMacroFile::Import(bucket, m_manager,
                                                [this](const std::wstring& name) { InsertFirstLine(name); });
        if (!result.complete)
            platform::MessageBox(gui::LoadResourceString(result.messageId), kImportCaptionPrefix + file,
                                 platform::MB_OK | platform::MB_ICONERROR, this);
    }
}

void CMacroManagerDlg::OnExport()
{
    std::vector<std::wstring> names;
    for (int line : SelectedLines())
        names.push_back(m_list->GetItemText(line, 0));
    kx::CBitBucket bucket;
    const std::wstring caption = platform::GetApplicationTitle();
    const std::wstring failed = gui::LoadResourceString(CExportedMacroFile::kExportFailedString);
    if (!CExportedMacroFile::Build(m_manager, names, bucket))
    {
        platform::MessageBox(failed, caption, platform::MB_OK | platform::MB_ICONERROR, this);
        return;
    }
    const std::wstring extension = gui::LoadResourceString(CExportedMacroFile::kExtensionString);
    platform::FileDialogRequest request;
    request.save = true;
    request.fileName = extension;
    request.filter = FileFilter();
    request.extension = extension;
    request.owner = this;
    if (!platform::PromptFileName(request))
        return;
    std::wstring path = request.fileName;
    if (!std::filesystem::path(path).has_extension())
        path += extension;
    if (!CExportedMacroFile::WriteFile(bucket, path))
        platform::MessageBox(failed, caption, platform::MB_OK | platform::MB_ICONERROR, this);
}

void CMacroManager::ShowManager(QWidget* parent)
{
    CMacroManagerDlg dialog(*this, parent);
    dialog.DoModal();
}
}
