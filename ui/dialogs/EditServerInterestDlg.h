#pragma once
// The dialog that edits a server-details object on a sheet: the session it
// shows (chosen among the connected sessions) and the fields it lists, picked
// in a nested field list editor from the fields the chosen session offers.
// OK needs a session and at least one field.

#include <cstdint>

#include "platform/gui/Dialog.h"
#include "ui/InterestFieldList.h"
#include "ui/KitSessions.h"
#include "ui/dialogs/SessionChooserComboBox.h"

// What the dialog uses of the field list editor (a nested dialog of the deal
// cards and summaries) and of the object's chosen fields.
class IFieldListEditor
{
public:
    virtual ~IFieldListEditor() = default;
    virtual bool CreateInPlaceOf(QWidget* parent, QWidget* placeholder, bool resize) = 0;
    virtual void SetAvailableFields(const CInterestFieldList& fields) = 0;
    virtual void Refresh() = 0;
};

class IServerDetailsFieldList
{
public:
    virtual ~IServerDetailsFieldList() = default;
    virtual int GetCount() const = 0;
};

class CEditServerInterestDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 94;
    static constexpr int kSessionId = 1028;
    static constexpr int kPlaceholderId = 1204;
    static constexpr uint32_t kNoSessionString = 300;
    static constexpr uint32_t kNoFieldString = 301;
    static constexpr const wchar_t* kCaption = L"Server Object";

    CEditServerInterestDlg(const IKitSessionMap& sessions, CInterestFieldList& available,
                           const IServerDetailsFieldList& chosen, IFieldListEditor& editor, QWidget* parent = nullptr);
    ~CEditServerInterestDlg() override;

    // The account whose session the object shows; 0 until the caller sets it.
    int32_t GetAccountId() const { return m_accountId; }
    void SetAccountId(int32_t accountId) { m_accountId = accountId; }
    CSessionChooserComboBox& GetSessionChooser() { return m_chooser; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void OnSessionChange();

    int32_t m_accountId = 0;
    CInterestFieldList& m_available;
    const IServerDetailsFieldList& m_chosen;
    const IKitSessionMap& m_sessions;
    IFieldListEditor& m_editor;
    CSessionChooserComboBox m_chooser;
};
