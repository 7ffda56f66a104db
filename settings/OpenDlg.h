#pragma once
// The workbook chooser: the user types a path or a link, picks one of the
// recent files, or browses for a file. OK is enabled while a path is
// entered; the entered path is the result.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "ui/controls/FilePathComboBox.h"

namespace gui
{
class CDocManager;
}

class COpenDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 78;
    static constexpr int kPathCombo = 1003;
    static constexpr int kBrowseButton = 1073;

    // Neither the recent files nor the document manager are owned; either
    // may be null.
    COpenDlg(const std::vector<std::wstring>* recentFiles, const gui::CDocManager* docManager,
             QWidget* parent = nullptr);

    const std::wstring& GetPath() const noexcept { return m_path; }
    CFilePathComboBox& GetPathCombo() noexcept { return m_combo; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void PathChanged(const std::wstring& path);

    std::wstring m_path;
    CFilePathComboBox m_combo;
    const std::vector<std::wstring>* m_recentFiles;
    const gui::CDocManager* m_docManager;
};

// File types offered by BrowseForFile.
inline constexpr uint32_t kBrowseDocumentFiles = 1;
inline constexpr uint32_t kBrowseWorkspaceFiles = 2;
inline constexpr uint32_t kBrowseAllFiles = 4;

// The filter text of the file types (0: all three): the document manager's
// type ("name|*ext|"), the workspace type, then "All Files (*.*)|*.*||"; a
// type whose name or extension is unknown is left out. defaultExtension is
// the document's extension, else the workspace's.
std::wstring BrowseFilter(const gui::CDocManager* docManager, uint32_t fileTypes, std::wstring& defaultExtension);
// Asks for an existing file, starting at the path when it names an existing
// file or folder (a file link counts as its local path); true with the
// chosen file's full path in path, false with path unchanged.
bool BrowseForFile(std::wstring& path, const gui::CDocManager* docManager, QWidget* parent, uint32_t fileTypes);
