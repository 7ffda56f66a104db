#include "settings/OpenDlg.h"

#include <filesystem>

#include <QLineEdit>
#include <QUrl>

#include "platform/windowing/FileDialog.h"
#include "platform/text/Text.h"
#include "platform/gui/DocTemplate.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"

namespace fs = std::filesystem;

namespace
{
constexpr uint32_t kWorkspaceNameString = 2010;
constexpr uint32_t kWorkspaceExtensionString = 2011;
constexpr size_t kMaxPath = 260;

fs::path ToPath(const std::wstring& text) { return fs::path(platform::ToUtf8(text)); }
std::wstring FromPath(const fs::path& path) { return platform::FromUtf8(path.string()); }

bool Exists(const std::wstring& text)
{
    std::error_code error;
    return !text.empty() && fs::exists(ToPath(text), error);
}

// The path the file dialog starts from: an existing file or folder, a file
// link's existing local path, else nothing.
std::wstring StartPath(const std::wstring& path)
{
    std::wstring start;
    const QUrl url(gui::ToQString(path));
    if (url.isLocalFile())
        start = gui::FromQString(url.toLocalFile());
    else
        start = path;
    if (!Exists(start))
        return {};
    std::error_code error;
    const fs::path canonical = fs::canonical(ToPath(start), error);
    return error ? std::wstring() : FromPath(canonical);
}
}

std::wstring BrowseFilter(const gui::CDocManager* docManager, uint32_t fileTypes, std::wstring& defaultExtension)
{
    if (fileTypes == 0)
        fileTypes = kBrowseDocumentFiles | kBrowseWorkspaceFiles | kBrowseAllFiles;
    defaultExtension.clear();
    std::wstring filter;
    const auto add = [&](const std::wstring& name, const std::wstring& extension) {
        if (name.empty() || extension.empty())
            return;
        filter += name + L"|*" + extension + L"|";
        if (defaultExtension.empty())
            defaultExtension = extension;
    };
    if ((fileTypes & kBrowseDocumentFiles) && docManager && !docManager->GetTemplates().empty())
    {
        const gui::CDocTemplate& docTemplate = *docManager->GetTemplates().front();
        std::wstring name, extension;
        if (docTemplate.GetDocString(name, gui::CDocTemplate::filterName) &&
            docTemplate.GetDocString(extension, gui::CDocTemplate::filterExt))
            add(name, extension);
    }
    if (fileTypes & kBrowseWorkspaceFiles)
        add(gui::LoadResourceString(kWorkspaceNameString), gui::LoadResourceString(kWorkspaceExtensionString));
    if (fileTypes & kBrowseAllFiles)
        filter += L"All Files (*.*)|*.*||";
    return filter;
}

bool BrowseForFile(std::wstring& path, const gui::CDocManager* docManager, QWidget* parent, uint32_t fileTypes)
{
    platform::FileDialogRequest request;
    request.save = false;
    request.owner = parent;
    request.filter = BrowseFilter(docManager, fileTypes, request.extension);
    const std::wstring start = StartPath(path);
    std::error_code error;
    if (!start.empty() && fs::is_directory(ToPath(start), error))
        request.folder = start;
    else if (start.size() < kMaxPath)
        request.fileName = start;
    if (!platform::PromptFileName(request) || request.fileName.empty())
        return false;
    const fs::path chosen = fs::absolute(ToPath(request.fileName), error);
    path = error ? request.fileName : FromPath(chosen.lexically_normal());
    return true;
}

COpenDlg::COpenDlg(const std::vector<std::wstring>* recentFiles, const gui::CDocManager* docManager, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_recentFiles(recentFiles), m_docManager(docManager)
{
}

bool COpenDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    SubclassDlgItem(kPathCombo, m_combo);
    m_combo.PreSubclassWindow();
    m_combo.SetExtendedUI(true);
    if (m_recentFiles)
        for (size_t i = 0; i < m_recentFiles->size(); ++i)
            if (!(*m_recentFiles)[i].empty())
                m_combo.InsertString(std::min(static_cast<int>(i), m_combo.GetCount()), (*m_recentFiles)[i]);
    // Filling the list must not pick an entry for the user.
    m_combo.setCurrentIndex(-1);
    m_combo.setEditText(gui::ToQString(m_path));
    QObject::connect(&m_combo, &QComboBox::editTextChanged, this,
                     [this](const QString& text) { PathChanged(gui::FromQString(text)); });
    PathChanged(m_path);
    m_combo.setFocus();
    return false;
}

void COpenDlg::PathChanged(const std::wstring& path)
{
    m_path = path;
    if (QWidget* ok = GetDlgItem(gui::IDOK))
        ok->setEnabled(!m_path.empty());
}

bool COpenDlg::OnCommand(int id, int code)
{
    if (id == kBrowseButton && code == gui::BN_CLICKED)
    {
        std::wstring path = m_path;
        if (BrowseForFile(path, m_docManager, this, kBrowseDocumentFiles))
        {
            m_combo.setEditText(gui::ToQString(path));
            PathChanged(path);
            if (QWidget* ok = GetDlgItem(gui::IDOK))
                ok->setFocus();
        }
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}
