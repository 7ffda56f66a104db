#pragma once
// Keeps the user instrument lists of a workbook: new, edit, rename, remove,
// and copy and paste through the clipboard (Ctrl+C, Ctrl+V). Every command
// acts on the list-scrolling source at once. A paste that fails is told
// and adds nothing.

#include "platform/gui/Dialog.h"

#include <memory>

namespace Zentry::ServerConnection
{
class COrdoCollection;
}
class CInstrumentList;
class CListScrollingSource;
class QListWidget;

class CListManagementDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 285;
    static constexpr uint32_t kAcceleratorId = 308;
    static constexpr int kLists = 1794;
    static constexpr int kNew = 1785;
    static constexpr int kEdit = 1536;
    static constexpr int kRename = 1803;
    static constexpr int kRemove = 1640;
    static constexpr int kCopy = 1806;
    static constexpr int kPaste = 1808;
    static constexpr const wchar_t* kRemoveCaption = L"Confirm List Removal";
    static constexpr const wchar_t* kRemoveUsedText =
        L"This list is currently being used by one or more interests.Removing this list will cause those "
        L"interests to become invalid.Are you sure you want to remove this list?";
    static constexpr const wchar_t* kRemoveText = L"Are you sure you want to remove this list?";
    static constexpr const wchar_t* kPasteFailedText = L"The clipboard holds no instrument list that can be pasted.";

    CListManagementDlg(Zentry::ServerConnection::COrdoCollection& sessions, CListScrollingSource& source,
                       std::shared_ptr<CInstrumentList> first = nullptr, QWidget* parent = nullptr);

    // The list of the selected line, or null.
    std::shared_ptr<CInstrumentList> GetSelectedList() const;
    // Runs a command as the buttons and the accelerators do.
    void RunCommand(int id);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    QListWidget* Lines() const;
    // Refills the lines and selects the list (the one selected before when
    // null).
    void FillLists(std::shared_ptr<CInstrumentList> select);
    void UpdateButtons();
    void NewList();
    void EditList();
    void RenameList();
    void RemoveList();
    void CopyList();
    void PasteList();

    Zentry::ServerConnection::COrdoCollection& m_sessions;
    CListScrollingSource& m_source;
    std::shared_ptr<CInstrumentList> m_first;
    bool m_acceleratorsLoaded = false;
};
