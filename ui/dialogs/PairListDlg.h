#pragma once
// A modeless top-level window showing a fixed list of text pairs in a
// two-column list, optionally with an icon and a picture. It remembers its
// placement and its column widths under its title.

#include <string>
#include <utility>
#include <vector>

#include <QPixmap>

#include "platform/gui/Dialog.h"
#include "ui/lists/KXListCtrl.h"
#include "ui/TopLevelWindowServices.h"

class CPairListDlg : public gui::CDialog, public CKitPersistableWindow
{
public:
    using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

    static constexpr uint32_t kTemplate = 102;
    static constexpr int kListId = 1063;
    static constexpr int kPictureId = 1064;

    CPairListDlg(ITopLevelWindowServices* services, Pairs pairs, std::wstring firstHeading,
                 std::wstring secondHeading, std::wstring persistName, QWidget* parent);
    ~CPairListDlg() override;

    // The big icon of the window from the resource package.
    void SetIcon(uint32_t iconId);
    // Shows the picture; throws CWindowException without the picture control.
    void SetPicture(const QPixmap& picture);
    // 0 does nothing; a bitmap that cannot be loaded throws CWindowException.
    void LoadPicture(uint32_t bitmapId);
    // Sizes the columns to their contents and answers the size the list
    // needs for all its rows.
    gui::SIZE GetListViewSize();

    CKXListCtrl& GetList() { return m_list; }

    std::wstring GetPersistName() const override { return m_persistName; }
    // "Cols" (the column count) and "Col<i>" (each column's width).
    void Save(IDetailsValues& details) const override;
    void Load(const IDetailsValues& details) override;
    QWidget* GetPersistedWindow() override { return this; }

protected:
    bool OnInitDialog() override;
    void OnOK() override { DestroyWindow(); }
    void OnCancel() override { DestroyWindow(); }
    void OnDestroy() override;
    void PostNcDestroy() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Fill();

    ITopLevelWindowServices* m_services;
    CKXListCtrl m_list;
    Pairs m_pairs;
    std::wstring m_firstHeading;
    std::wstring m_secondHeading;
    QPixmap m_picture;
    std::wstring m_persistName;
};

// Makes the window (modeless, the title as its text and persistence name);
// throws CWindowException of kind 1 when the window cannot be made.
CPairListDlg* CreatePairListWindow(ITopLevelWindowServices* services, const CPairListDlg::Pairs& pairs,
                                   const std::wstring& title, QWidget* parent, const std::wstring& firstHeading,
                                   const std::wstring& secondHeading);
