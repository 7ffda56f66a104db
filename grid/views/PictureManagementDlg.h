#pragma once
// The pictures of a workbook: the list of its registry with a preview of the
// selected picture; Add reads image files (a name taken gets " 1", " 2" ...
// after it), Edit changes a picture's name and image count, Remove takes
// away a picture no object shows, and OK chooses the selected picture for
// the caller. Changes act on the registry at once; Cancel undoes none.

#include <cstdint>
#include <memory>

#include "grid/views/ZentryPictureReg.h"
#include "platform/gui/Dialog.h"
#include "ui/lists/KXListCtrl.h"

class CPictureCtrl;

class CPictureManagementDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 103;
    static constexpr int kAddButton = 1066;
    static constexpr int kList = 1067;
    static constexpr int kRemoveButton = 1069;
    static constexpr int kEditButton = 1070;
    static constexpr int kPreview = 1071;
    static constexpr const wchar_t* kFilter =
        L"Graphic files (gif jpg bmp)|*.gif; *.jpg; *.bmp|All Files (*.*)|*.*||";
    static constexpr const wchar_t* kInUseText = L"Cannot remove a picture whilst it is in use";
    static constexpr const wchar_t* kNameClashText =
        L"The picture name was not changed as there is another picture with the same name.";

    CPictureManagementDlg(CZentryPictureReg& registry, QWidget* parent);

    // The picture chosen by OK (null after Cancel).
    const CZentryPictureReg::PicturePtr& GetChosenPicture() const noexcept { return m_chosen; }
    // The selected row's picture; null with none.
    CZentryPictureReg::PicturePtr GetSelectedPicture() const;

    CKXListCtrl& GetList() { return m_list; }
    // Makes the row the only one selected (none for -1).
    void SelectRow(int row);
    CPictureCtrl* GetPreview() const { return m_preview; }

    // The name a file gets: its name without the folder, with " n" after it
    // for the first n that makes it free in the registry.
    static std::wstring CandidateName(const CZentryPictureReg& registry, const std::wstring& path);

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnAdd();
    void OnRemove();
    void OnEdit();
    void RefreshList();
    void OnSelectionChanged();
    void UpdateButtons();
    int SelectedRow() const;

    CZentryPictureReg& m_registry;
    CKXListCtrl m_list;
    CPictureCtrl* m_preview = nullptr;
    CZentryPictureReg::PicturePtr m_chosen;
};
