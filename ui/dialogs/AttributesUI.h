#pragma once
// The handle by which a window keeps its attributes editor (the additional
// terms of a price, shown as a scrolling list of labelled controls). It owns
// at most one editor and forwards every call to it; without an editor the
// calls do nothing and answer false, 0 or none. The caller's formats and
// values are copied at Create and written back only by ReadValues and
// ReadSettlementAttributes.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/WinTypes.h"

class QCheckBox;
class QWidget;
class CAttributesUIImpl;
class CDataTypeDef;

namespace PrcFmt
{
class CAttribValsCollection;
class CDataTypeDefCollection;
class CFieldSelector;
}

class CAttributesUI
{
public:
    CAttributesUI() = default;
    CAttributesUI(const CAttributesUI&) = delete;
    CAttributesUI& operator=(const CAttributesUI&) = delete;
    virtual ~CAttributesUI();

    // Replaces any editor by a new one over rect (the parent's client
    // coordinates). checkBoxMode: 0 a "Save As Defaults" check box made
    // checked, 1 made clear, 2 none and no room kept for it. False, with no
    // editor left, when it cannot be made.
    bool Create(const gui::RECT& rect, const PrcFmt::CDataTypeDefCollection& definitions,
                const PrcFmt::CAttribValsCollection& values, QWidget* parent, const PrcFmt::CFieldSelector& selector,
                bool startHidden, int checkBoxMode);
    void Destroy();
    // Moves the pane (flags as the system call's: 0x1 no size, 0x2 no move,
    // 0x4 no z-order).
    void SetWindowPos(QWidget* after, int x, int y, int cx, int cy, uint32_t flags);
    void Show(bool show);
    // The pane's client height plus the room kept for the check box.
    int GetHeight() const;
    // 0 locks every row, 1 unlocks all but the read-only attributes, any
    // other mode unlocks every row. A locked edit is read-only, any other
    // locked control disabled.
    bool SetEditMode(int mode);
    // Shown only when asked and some shown attribute may be defaulted.
    void ShowSaveAsDefaults(bool show);
    bool IsSaveAsDefaultsChecked() const;
    QWidget* GetPane() const;
    QCheckBox* GetSaveAsDefaultsButton() const;
    int GetRowCount() const;
    // Fits two controls of the dialog around the editor: when the editor is
    // lower than the outer control, the inner control takes the editor's
    // height and the outer one shrinks by as much.
    void FitGroup(int outerId, int innerId, QWidget& dialog) const;
    // Checks and reads every row and copies the values out; false with the
    // message for the user when a term is incorrect or cannot be read (the
    // values are then left as they were).
    bool ReadValues(PrcFmt::CAttribValsCollection& values, std::wstring& message);
    // Reads the rows of the attributes that affect the settlement price.
    bool ReadSettlementAttributes(PrcFmt::CAttribValsCollection& values);
    // Tells the owner, posted, the index of an attribute the user changed
    // (the attribute's number in the formats' order, as DefinitionAt
    // counts); the pane hears the date rows change. Kept for the editor
    // made next.
    void SetAttributeChangeHandler(std::function<void(int32_t index)> handler);
    // The definition numbered index in the formats' order, or null.
    static const CDataTypeDef* DefinitionAt(const PrcFmt::CDataTypeDefCollection& definitions, int32_t index);

    CAttributesUIImpl* GetEditor() const { return m_editor; }

private:
    CAttributesUIImpl* m_editor = nullptr;
    std::function<void(int32_t index)> m_changed;
};
