#pragma once
// The field list pane: a nested dialog, made in the place of a placeholder
// of the dialog that edits a trading object, with the fields offered on the
// left, the fields the object shows on the right, and buttons that add the
// chosen fields (with the side picked beside them, where the field list has
// named sides), remove them and move them up or down. It edits the object's
// field list in place through its field list editor.

#include <cstdint>

#include "grid/objects/EditFieldList.h"
#include "ui/dialogs/EditServerInterestDlg.h"
#include "ui/dialogs/NestedDlg.h"

class CFieldListDlg : public CNestedDlg, public IFieldListEditor
{
public:
    static constexpr uint32_t kTemplateId = 108;
    static constexpr int kAvailableList = 1261;
    static constexpr int kSelectedList = 1262;
    static constexpr int kAddButton = 1263;
    static constexpr int kRemoveButton = 1264;
    static constexpr int kUpButton = 1265;
    static constexpr int kDownButton = 1266;
    static constexpr int kSideCombo = 1267;

    CFieldListDlg(CInterestFieldListSpecificsInterface& fields, const CInterestFieldList& catalogue,
                  uint32_t templateId = kTemplateId);
    ~CFieldListDlg() override;

    // IFieldListEditor.
    bool CreateInPlaceOf(QWidget* parent, QWidget* placeholder, bool resize) override;
    // Offers other fields; Refresh shows them.
    void SetAvailableFields(const CInterestFieldList& fields) override;
    void Refresh() override;

    // The check of the dialog that embeds the pane: at least one field.
    bool HasFields() const { return m_editor.HasFields(); }
    CEditFieldList& GetEditor() noexcept { return m_editor; }
    // The side the add button adds with.
    int32_t GetChosenSide() const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void FillSides();

    CInterestFieldListSpecificsInterface& m_fields;
    CEditFieldList m_editor;
};
