#pragma once
// The program's modeless notice window: a resizable box whose body is a
// one-column list of message lines. It keeps collecting lines until the user
// dismisses it (which empties it and hides it), lets the user copy selected
// lines, can stay on top and brings itself to the front as lines arrive. The
// box widens to fit its longest line and never shrinks that way.

#include <cstdint>
#include <string>

#include "app/shell/TopLevelAndFlashWindowDlgBase.h"
#include "platform/windowing/Font.h"
#include "platform/windowing/Menu.h"
#include "platform/gui/Dialog.h"
#include "ui/lists/KXListCtrl.h"

class QPoint;

// Shows the menu at the screen point for the dialog and runs the chosen
// command through the dialog's command handling; nothing without a menu
// platform.
void RunPopupMenuCommand(gui::CDialog& dialog, const platform::Menu& menu, const QPoint& at);

class CZQMsgBox : public gui::CDialog, public CTopLevelAndFlashWindowDlgBase
{
public:
    static constexpr uint32_t kTemplateId = 151;
    static constexpr int kDetailsId = 1351;
    static constexpr uint32_t kCopyCommand = 32983;
    static constexpr uint32_t kSmallIconId = 2002;
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 150;

    // The list's first font: Arial bold, 14 pixels.
    static platform::LOGFONTW DefaultListFont();

    // The window is made later, by CreateBox, with parent as its parent.
    explicit CZQMsgBox(QWidget* parent = nullptr);
    ~CZQMsgBox() override;

    // Makes the modeless window; false when it could not be made.
    bool CreateBox();
    // Every line of the text (split at line feeds) becomes a row.
    void AddMessage(const std::wstring& text);
    // Sizes the column and widens the box for a line of that many pixels.
    void FitWidth(int textWidth);
    void FitWidthToItems();
    // The list's font from the record; false without a window.
    bool SetListFont(const platform::LOGFONTW& font);
    const platform::LOGFONTW& GetListFontRecord() const { return m_fontRecord; }

    // Shows the box on top of the others.
    virtual void ShowBox();
    // When the activate flag is set: restores, shows and raises the box.
    virtual void ActivateBox();

    // The context menu as it opens now ("Copy" greyed without a selection).
    platform::Menu BuildContextMenu() const;
    // Copies the selected rows; false when none is selected.
    bool CopySelection();

    CKXListCtrl& GetDetailsList() { return m_details; }
    void SetGrowToFit(bool on) { m_growToFit = on; }
    void SetActivate(bool on) { m_activate = on; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;
    void OnCancel() override;
    bool OnCommand(int id, int code) override;
    void OnDestroy() override;
    void resizeEvent(QResizeEvent* event) override;

    // The width of a line in the list's font.
    int MeasureText(const std::wstring& text) const;

private:
    void OnListRightClick(const QPoint& at);
    void PlaceList();

    QWidget* m_parent;
    CKXListCtrl m_details;
    platform::LOGFONTW m_fontRecord;
    bool m_growToFit = true;
    bool m_activate = true;
    bool m_hasSmallIcon = false;
};
