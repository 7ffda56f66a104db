#pragma once
// The company view object: one cell that shows the company and trader in
// focus of one account's session (the trader a broker or administrator acts
// for, or a trader's own company and name). A broker's cell carries the
// company combo, through which the broker changes the trader in focus; any
// other user's cell is read-only text. In trading mode the object swallows
// the edit commands on its cells. While placed it is listed with the interest
// registry, which redraws it when the session's company in focus changes.
// Window thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "grid/interests/BaseInterest.h"
#include "grid/interests/RegisteredInterests.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"

class CClientTradingDB;
class CUserId;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CCompanyInFocusInterest : public CBaseInterest, public ICompanyInFocusInterest
{
public:
    static constexpr const char* kClassTag = "CCompanyInFocusInterest";
    static constexpr uint32_t kVersion = 101;
    static constexpr uint32_t kOldestVersion = 100;
    // The one field: the company in focus.
    static constexpr int32_t kCompanyInFocusField = 1;
    // The cell controls: the company combo for brokers, the kit's plain text
    // control for everyone else.
    static constexpr uint32_t kComboControl = 3006;
    static constexpr uint32_t kStaticControl = kKitEditControl;
    static constexpr uint32_t kFrameColour = 0x663300;
    // The edit commands swallowed in trading mode.
    static constexpr uint32_t kClearCommand = 57632;
    static constexpr uint32_t kCopyCommand = 57634;
    static constexpr uint32_t kCutCommand = 57635;
    static constexpr uint32_t kPasteCommand = 57637;
    // Current-cell flags when the cell becomes current again.
    static constexpr unsigned kRestoreCellFlags = 10;

    static constexpr const wchar_t* kUndefinedServerName = L"Error: Undefined server.";
    static constexpr const wchar_t* kUnknownText = L"Unknown";
    static constexpr const wchar_t* kDescriptionText = L"Company View Object\nAccount: ";

    // For loading.
    explicit CCompanyInFocusInterest(CInterestContext* context);
    // Inserted at a cell of a grid.
    CCompanyInFocusInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left);
    // A copy of a registered object is registered at once.
    CCompanyInFocusInterest(const CCompanyInFocusInterest& other);
    ~CCompanyInFocusInterest() override;

    // CGridDispObj.
    uint32_t GetTypeId() const override { return kCompanyInFocusInterestId; }
    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CCompanyInFocusInterest>(*this); }
    // Tag "CCompanyInFocusInterest" and version 101 (100 and 101 read), the
    // base interest's record, then the account through the relocator; a
    // stream without tags carries a plain version 100 before the account.
    bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                   const CSerializationContext& context) override;
    // "<session>: <account name>", or "Error: Undefined server." without a
    // session.
    void GetName(std::wstring& name) const override;
    uint32_t GetFrameColour() const override { return kFrameColour; }
    // Picks the account: without one, the only account of the context is
    // taken without asking, else the dialog asks; null when cancelled,
    // otherwise a new copy with the chosen account.
    CGridDispObj* EditProperties(void* parent) override;
    bool HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col, gridmodel::CGXGridCore* view) override;
    // The combo for a broker's or administrator's session, read-only text
    // otherwise; both with an empty value, in either mode.
    void ApplyBaseStyle(bool live) override;
    void OnPlaced() override;
    void OnRemoved() override;
    bool GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const override;

    // CBaseInterest.
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_fieldList; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_fieldList; }
    void WriteValues(const CInterestRefresh* refresh) override;

    // Takes the combo off the cells: they get the plain text control, empty
    // and editable, and the grid's current cell is left and entered again.
    virtual void ResetCellControl();

    // ICompanyInFocusInterest.
    CBaseInterest& GetInterest() override { return *this; }
    int32_t GetAccountId() const override { return m_nAccountId; }

    void SetAccountId(int32_t accountId) noexcept { m_nAccountId = accountId; }
    bool IsRegistered() const noexcept { return m_bRegistered; }
    // The session of the object's account; null without one.
    Zentry::ServerConnection::COrdoSession* FindSession() const;

    // The text of a trader in focus: the company's code, ", " and the user's
    // name from the trading database. When either name is missing
    // (eitherMissing) or both are (otherwise), "<My Prices>" for company id
    // -2, else "<None>".
    static std::wstring TraderInFocusText(const CClientTradingDB& database, const CUserId& trader,
                                          bool eitherMissing = true);

private:
    void Register();
    void Unregister();

    CServerDetailsInterestFieldList m_fieldList;
    int32_t m_nAccountId = 0;
    bool m_bRegistered = false;
};
