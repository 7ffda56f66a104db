#pragma once
// The group control object (type 111): one row of cells, each a field the
// user chose, that acts on all of the user's prices of one instrument group
// at once: button pairs that firm or withhold the group's prices on the bid
// side, the ask side or both, a toggle of the group's keep-withheld-on-update
// flag, or an empty spacer. It shows no market data: it writes pictures,
// answers clicks and hands the firm and withhold commands to the price-cell
// menu handler of its account. Window thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "grid/interests/BaseInterest.h"
#include "grid/interests/RegisteredInterests.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"
#include "platform/gridmodel/GXStyle.h"
#include "platform/text/Guid.h"
#include "ui/InterestFieldList.h"

class CAliasBundle;
namespace InstrumentGroups
{
class CInstrumentGroup;
}
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CGroupCtrlInterest : public CBaseInterest, public IGroupCtrlInterest
{
public:
    static constexpr const char* kClassTag = "CGroupCtrlInterest";
    static constexpr uint32_t kVersion = 100;

    // The fields of the object kind.
    enum EField : int32_t
    {
        FieldSpacer = 0,
        FieldFirmWithholdBid = 1,
        FieldFirmWithholdAsk = 2,
        FieldFirmWithholdBoth = 3,
        FieldToggleFirmOnUpdate = 4,
    };
    static constexpr uint32_t kCellClick = 33034;
    static constexpr const wchar_t* kUnknown = L"Unknown";

    // What the object reads and sets in the session of an account. The
    // context's sessions answer unless another view is given.
    class ISessionView
    {
    public:
        virtual ~ISessionView() = default;
        // False when the account has no session; else its name.
        virtual bool GetAccountName(int32_t accountId, std::wstring& name) const = 0;
        // The group with the GUID in the session's instruments, or null.
        virtual InstrumentGroups::CInstrumentGroup* FindGroup(int32_t accountId, const GUID& guid) const = 0;
        // The session's alias bundle of the id, or null.
        virtual const CAliasBundle* FindAliasBundle(int32_t accountId, int32_t bundleId) const = 0;
    };

    // The properties dialog as the object runs it: modally over the
    // catalogue and a working copy of the fields; on OK the chosen account
    // and, when one was chosen, the group.
    class IPropertiesEditor
    {
    public:
        struct CChoice
        {
            int32_t accountId = 0;
            bool hasGroup = false;
            int32_t groupId = 0;
            GUID groupGuid{};
        };
        virtual ~IPropertiesEditor() = default;
        virtual bool Edit(Zentry::ServerConnection::COrdoCollection* sessions, const CInterestFieldList& catalogue,
                          CServerDetailsInterestFieldList& fields, const CGroupCtrlInterest& object, void* parent,
                          gridmodel::CGXGridCore* grid, CChoice& choice) = 0;
    };
    // The installed editor (not owned; null removes it); returns the one before.
    static IPropertiesEditor* SetPropertiesEditor(IPropertiesEditor* editor) noexcept;

    // Placing a new object.
    CGroupCtrlInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left);
    // Loading.
    explicit CGroupCtrlInterest(CInterestContext* context);
    // From the properties dialog.
    CGroupCtrlInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left,
                       int32_t groupId, const GUID& groupGuid, const CServerDetailsInterestFieldList& fields,
                       int32_t accountId);
    // A copy that registers at once when the source is registered.
    CGroupCtrlInterest(const CGroupCtrlInterest& other);
    ~CGroupCtrlInterest() override;

    // The catalogue of the object kind, in the order the dialog offers it.
    static CInterestFieldList GetFieldCatalogue();
    // Which button a point of a button cell (w by h pixels, with the cell's
    // alignment) hits: false for neither; else firm is true for the firm
    // button (the left square) and false for the withhold button.
    static bool HitTestButtons(int x, int y, int width, int height, const gridmodel::CGXStyle& cellStyle, bool& firm);

    // CGridDispObj.
    uint32_t GetTypeId() const override { return kGroupCtrlInterestId; }
    std::unique_ptr<CGridDispObj> Clone() const override;
    // Tag and version 100, the base record, in streams without tags an
    // explicit version of 100, the account and the group's GUID.
    bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                   const CSerializationContext& context) override;
    CGridDispObj* EditProperties(void* parent) override;
    bool HandleCellMessage(const CCellMessage& message, ROWCOL row, ROWCOL col,
                           gridmodel::CGXGridCore* view) override;
    void OnPlaced() override;
    void OnRemoved() override;
    bool GetCellTipText(ROWCOL row, ROWCOL col, std::wstring& text) const override;
    bool GetCellDescription(ROWCOL row, ROWCOL col, std::wstring& text) const override;

    // CBaseInterest.
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_Fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_Fields; }
    void WriteValues(const CInterestRefresh* refresh) override;

    virtual void Register();
    virtual void Unregister();
    virtual bool IsRegistered() const { return m_IsRegistered; }

    // IGroupCtrlInterest.
    CBaseInterest& GetInterest() override { return *this; }
    int32_t GetAccountId() const override { return m_AccountId; }
    int32_t GetInstrumentGroupId() const override { return m_GroupId; }

    // After loading: takes the group's id from the session and gives the
    // group this object's keep-withheld flag; nothing without the group.
    void ResolveGroup();

    const GUID& GetGroupGuid() const noexcept { return m_GroupGuid; }
    bool IsFirmRequested() const noexcept { return m_FirmRequested; }
    int32_t GetSide() const noexcept { return m_Side; }
    bool GetKeepWithheldOnUpdate() const noexcept { return m_KeepWithheldOnUpdate; }
    uint32_t GetLoadedVersion() const noexcept { return m_LoadedVersion; }
    const CServerDetailsInterestFieldList& GetFields() const noexcept { return m_Fields; }
    // Another view of the sessions (not owned; null: the context's).
    void SetSessionView(const ISessionView* view) noexcept { m_sessionView = view; }

private:
    const ISessionView& Sessions() const;
    // The field of a cell, or false when the cell has none.
    bool GetCellField(ROWCOL row, ROWCOL col, int32_t& fieldId) const;
    // Sets the group's flag to this object's; nothing without session or group.
    void PushKeepWithheldFlag();
    // The cursor against the button squares of the cell under it.
    bool HitTestButtons(gridmodel::CGXGridCore* view, ROWCOL row, ROWCOL col);

    CServerDetailsInterestFieldList m_Fields;
    int32_t m_AccountId = 0;
    bool m_IsRegistered = false;
    int32_t m_GroupId = 0;
    GUID m_GroupGuid{};
    bool m_FirmRequested = false;
    int32_t m_Side = 0;
    uint32_t m_LoadedVersion = 0;
    bool m_KeepWithheldOnUpdate = false;
    const ISessionView* m_sessionView = nullptr;
    // The context's sessions.
    std::shared_ptr<const ISessionView> m_contextView;
};
