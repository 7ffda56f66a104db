#pragma once
// The trading object of a watch-list view (type 113): one row per
// instrument of the sheet's set and one column per visible column of its
// catalogue. Native columns show the instrument's deal summary fields, and
// attribute columns the text of the instrument's attribute of that name.
// The interest registry redraws it whenever a price or summary of its
// account changes. It is made by its view, never by the grid-object
// factories, and keeps nothing of its own in a workbook: the sheet does.
// Window thread only.

#include <string>
#include <vector>

#include "grid/interests/BaseInterest.h"
#include "grid/interests/RegisteredInterests.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"
#include "session/OrdoSession.h"

class CWatchListSheet;
class CWatchListColumn;

class CWatchListInterest : public CBaseInterest, public IWatchListInterest
{
public:
    // Attribute columns take field ids from here on, one per attribute name.
    static constexpr int32_t kAttributeFieldBase = 1000000;

    CWatchListInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, ROWCOL top, ROWCOL left,
                       CWatchListSheet& sheet);
    CWatchListInterest(const CWatchListInterest& other);
    ~CWatchListInterest() override;

    // The visible columns of the sheet's catalogue, in order.
    static std::vector<const CWatchListColumn*> GetVisibleColumns(CWatchListSheet& sheet);
    // Takes the sheet's visible columns and instruments again.
    void Rebuild();

    // CGridDispObj.
    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<CWatchListInterest>(*this); }
    bool Serialize(IAccountRelocator&, IFilterManager*, platform::Archive&, const CSerializationContext&) override
    {
        return true;
    }
    void GetName(std::wstring& name) const override { name = L"Watch List"; }

    // CBaseInterest.
    CInterestFieldListSpecificsInterface& GetFieldList() override { return m_fields; }
    const CInterestFieldListSpecificsInterface& GetFieldSpecifics() const override { return m_fields; }
    uint32_t GetItemCount() const override { return static_cast<uint32_t>(m_instruments.size()); }
    void WriteValues(const CInterestRefresh* refresh) override;

    // IWatchListInterest.
    CBaseInterest& GetInterest() override { return *this; }
    int32_t GetAccountId() const override;

    CWatchListSheet& GetSheet() const noexcept { return m_sheet; }
    const std::vector<CInstLocator>& GetInstruments() const noexcept { return m_instruments; }

private:
    void Register();
    void Unregister();
    void WriteAttributes(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator, uint32_t item);

    CWatchListSheet& m_sheet;
    CServerDetailsInterestFieldList m_fields;
    std::vector<std::wstring> m_attributeNames;
    std::vector<CInstLocator> m_instruments;
    bool m_registered = false;
};
