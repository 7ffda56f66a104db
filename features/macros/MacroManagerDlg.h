#pragma once
// The macro manager: the workbook's macros in a list, and the commands new,
// edit, rename (also by editing a line's label), delete, import and export,
// as buttons and in the list's context menu. The buttons follow the
// selection: delete and export need a selected line, rename and edit
// exactly one.

#include <memory>
#include <string>
#include <vector>

#include "features/macros/ExportedMacroFile.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ImageList.h"

class QLineEdit;
class QMenu;

namespace gui
{
class CListCtrl;
}

namespace ZqMacro
{
class CMacroManager;

class CMacroManagerDlg : public gui::CDialog
{
public:
    using CExportedMacroSerializationContext = ZqMacro::CExportedMacroSerializationContext;

    static constexpr uint32_t kTemplateId = 123;
    static constexpr int kList = 1229;
    static constexpr int kNewButton = 1230;
    static constexpr int kEditButton = 1099;
    static constexpr int kRenameButton = 1232;
    static constexpr int kDeleteButton = 1068;
    static constexpr int kImportButton = 1235;
    static constexpr int kExportButton = 1102;
    static constexpr uint32_t kContextMenu = 134;
    static constexpr uint32_t kIcon = 125;
    static constexpr uint32_t kNameRefusedString = 177;
    static constexpr const wchar_t* kImportCaptionPrefix = L"Error - ";

    explicit CMacroManagerDlg(CMacroManager& manager, QWidget* parent = nullptr);
    ~CMacroManagerDlg() override;

    gui::CListCtrl* GetList() const { return m_list; }
    // The names of the lines, top first.
    std::vector<std::wstring> GetLines() const;
    // The context menu as it would show now (owned by the caller).
    QMenu* CreateContextMenu();
    // Starts editing the label of the first selected line; the editor, or
    // null when no line is selected.
    QLineEdit* EditLabel();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateButtons();
    std::vector<int> SelectedLines() const;
    void InsertFirstLine(const std::wstring& name);
    void ShowContextMenu(const QPoint& global);
    void OnLabelEdited(int line, const std::wstring& text);
    void OnNew();
    void OnEdit();
    void OnRename();
    void OnDelete();
    void OnImport();
    void OnExport();
    std::wstring FileFilter() const;

    CMacroManager& m_manager;
    gui::CListCtrl* m_list = nullptr;
    gui::CImageList m_images;
    QLineEdit* m_labelEditor = nullptr;
};
}
