#include "trading/ordermgmt/MassOrderEntryDoc.h"

#include "grid/interests/InterestContext.h"
#include "grid/views/GridDispObjMapper.h"
#include "grid/workbook/GridSheet.h"
#include "packages/CompanyRecord.h"
#include "platform/framework/Archive.h"
#include "platform/windowing/Prompter.h"
#include "session/OrdoSession.h"
#include "settings/PersistableDispatch.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "session/OrdoCollection.h"

namespace
{
constexpr const char* kMoeDocName = "CMassOrderEntryDoc";
constexpr uint32_t kMoeLoadFailureStringId = 194;

// The field ids of the layout.
enum : int32_t
{
    kMoeTraderCompany = 1,
    kMoeBrokerCompany = 3,
    kMoePrice = 6,
    kMoeQuantity = 7,
    kMoeAllOrNone = 8,
    kMoePriceOwner = 10,
    kMoePriceStatus = 15,
    kMoeHiddenQuantity = 20,
    kMoeHiddenDelta = 21,
    kMoeExpiryType = 24,
    kMoeExpiry = 29,
    kMoeTradingAccount = 34,
};

// Company flags: a broker company, the host company.
constexpr uint32_t kMoeBrokerFlags = 0x2 | 0x4;
constexpr uint32_t kMoeBrokerCompanyFlag = 0x2;
// Instrument property flags that call for columns.
constexpr uint64_t kMoeHiddenQuantityFlag = 0x400;
constexpr uint64_t kMoeAllOrNoneFlag = 0x40ull << 32;
constexpr uint64_t kMoeGoodForDayFlag = 0x80000;
constexpr uint64_t kMoeGoodTillDateFlag = 0x100000;

[[noreturn]] void ThrowMoeBadSchema()
{
    throw platform::ArchiveError(platform::ArchiveError::Cause::badSchema, kMoeDocName);
}
}

CMassOrderEntryDoc::CMassOrderEntryDoc()
{
    Initialise();
}

CMassOrderEntryDoc::CMassOrderEntryDoc(IWorkbookServices& services) : CZentryDoc(services)
{
    Initialise();
}

void CMassOrderEntryDoc::Initialise()
{
    OnNewDocument();
    m_layout = {{kMoePriceStatus, true}, {kMoeQuantity, true}, {kMoePrice, true}};
    m_previousLayout.clear();
    m_showAccount = false;
}

void CMassOrderEntryDoc::Serialize(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        archive << kVersion;
        archive.WriteWideString(kHeaderText);
        archive << m_showAccount;
        archive << static_cast<uint32_t>(m_layout.size());
        for (const MassOrderEntryColumn& column : m_layout)
            archive << column.field << column.visible;
        CZentryDoc::Serialize(archive);
        return;
    }
    uint8_t version = 0;
    archive >> version;
    std::unique_ptr<CMOESerializationContext> context;
    try
    {
        context = std::make_unique<CMOESerializationContext>(version, false);
    }
    catch (const CSerializationContext::XIncompatibleVersion&)
    {
        ThrowMoeBadSchema();
    }
    if (context->HasClassTags() && archive.ReadAnyString() != kHeaderText)
        ThrowMoeBadSchema();
    uint8_t showAccount = 0;
    archive >> showAccount;
    uint32_t count = 0;
    archive >> count;
    // Entries are read one by one: a count beyond the bytes that follow
    // ends at the end of the data, before anything is made for it.
    CLayout layout;
    for (uint32_t i = 0; i < count; ++i)
    {
        MassOrderEntryColumn column;
        uint8_t visible = 0;
        archive >> column.field >> visible;
        column.visible = visible != 0;
        layout.push_back(column);
    }
    // The layout changes only once the header part has read whole.
    m_showAccount = showAccount != 0;
    m_layout = std::move(layout);
    m_previousLayout = m_layout;
    // The grid read replaces the one the document was made with, so that
    // its first sheet is the one read.
    GetSheets().DeleteAll();
    CZentryDoc::Serialize(archive);
}

void CMassOrderEntryDoc::SetModifiedFlag(bool)
{
    CZentryDoc::SetModifiedFlag(false);
}

void CMassOrderEntryDoc::ReportSaveLoadException(const std::wstring& path, const std::exception* error, bool saving,
                                                 uint32_t defaultPromptId)
{
    if (!saving && dynamic_cast<const platform::ArchiveError*>(error))
    {
        std::wstring text;
        TryLoadStringResource(kMoeLoadFailureStringId, text);
        platform::MessageBox(text, L"", platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    CZentryDoc::ReportSaveLoadException(path, error, saving, defaultPromptId);
}

CGridSheet* CMassOrderEntryDoc::GetGridSheet() const
{
    return dynamic_cast<CGridSheet*>(GetSheets().GetAt(0));
}

void CMassOrderEntryDoc::NoteNeeds(const CInterestContext& context, const IMassOrderEntryRow& row,
                                   CColumnNeeds& needs) const
{
    const Zentry::ServerConnection::COrdoSession* session = context.FindSession(row.GetAccountId());
    if (!session || !session->IsConnected())
    {
        needs.allSessionsUsable = false;
        return;
    }
    const CClientTradingDB& database = session->GetTradingDB();
    const bool broker = session->IsBrokerUser();
    if (broker)
        needs.brokerUser = true;
    // Several companies the user may act for as broker companies.
    if (database.CountPermittedBrokerCompanies() > 1)
    {
        const CCompanyRecord* own = database.GetCompanies().Find(session->GetUserCompanyId());
        if (broker || (own && (own->GetFlags() & kMoeBrokerFlags)))
            needs.brokerCompany = true;
    }
    if (!broker && database.CanUseTradingAccounts())
        needs.tradingAccount = true;
    // What the instrument allows under any broker company's properties.
    const CInstLocator& instrument = row.GetInstLocator();
    for (const auto& [id, company] : database.GetCompanies())
    {
        if (!company || !(company->GetFlags() & kMoeBrokerCompanyFlag))
            continue;
        const CInstrumentPropertiesTree& tree = database.GetInstrumentProperties().GetTree(id);
        if (tree.HasPropertyFlags(instrument, kMoeHiddenQuantityFlag))
            needs.hiddenQuantity = true;
        if (tree.HasPropertyFlags(instrument, kMoeAllOrNoneFlag))
            needs.allOrNone = true;
        if (tree.HasPropertyFlags(instrument, kMoeGoodForDayFlag) ||
            tree.HasPropertyFlags(instrument, kMoeGoodTillDateFlag))
            needs.expiry = true;
    }
}

CMassOrderEntryDoc::EUpdateResult CMassOrderEntryDoc::UpdateColumns(const CInterestContext& context,
                                                                    CChangedColumns& changed)
{
    changed.clear();
    m_showAccount = context.Sessions && context.Sessions->GetSessions().size() >= 2;
    CColumnNeeds needs;
    if (const CGridSheet* sheet = GetGridSheet())
        sheet->GetMapper().ForEachObjectOfKind<const IMassOrderEntryRow>(
            [&](const IMassOrderEntryRow& row) { NoteNeeds(context, row, needs); });
    m_previousLayout = m_layout;
    CLayout next = BuildLayout(needs);
    const EUpdateResult result = CompareLayouts(m_previousLayout, next, needs.allSessionsUsable, changed);
    // Unchanged, or a removal held back: the old layout stays, with the
    // user's hide and show choices.
    m_layout = result == NothingChanged ? m_previousLayout : std::move(next);
    return result;
}

void CMassOrderEntryDoc::RefreshRowLayouts()
{
    CGridSheet* sheet = GetGridSheet();
    if (!sheet)
        return;
    std::vector<int32_t> fields;
    for (const MassOrderEntryColumn& column : m_layout)
        fields.push_back(column.field);
    sheet->GetMapper().ForEachObjectOfKind<IMassOrderEntryRow>(
        [&](IMassOrderEntryRow& row) { row.SetColumnLayout(fields); });
    sheet->GetMapper().ReindexAll();
}

CMassOrderEntryDoc::CLayout CMassOrderEntryDoc::BuildLayout(const CColumnNeeds& needs)
{
    CLayout layout;
    if (needs.brokerCompany)
        layout.push_back({kMoeBrokerCompany, false});
    if (needs.tradingAccount)
        layout.push_back({kMoeTradingAccount, true});
    if (needs.brokerUser)
    {
        layout.push_back({kMoeTraderCompany, true});
        layout.push_back({kMoePriceOwner, true});
    }
    layout.push_back({kMoePriceStatus, true});
    if (needs.expiry)
    {
        layout.push_back({kMoeExpiryType, false});
        layout.push_back({kMoeExpiry, false});
    }
    if (needs.hiddenQuantity)
    {
        layout.push_back({kMoeHiddenQuantity, false});
        layout.push_back({kMoeHiddenDelta, false});
    }
    if (needs.allOrNone)
        layout.push_back({kMoeAllOrNone, false});
    layout.push_back({kMoeQuantity, true});
    layout.push_back({kMoePrice, true});
    return layout;
}

CMassOrderEntryDoc::EUpdateResult CMassOrderEntryDoc::CompareLayouts(const CLayout& previous, const CLayout& next,
                                                                     bool allSessionsUsable, CChangedColumns& changed)
{
    changed.clear();
    if (next.size() > previous.size())
    {
        // Inserts before old columns: the bid half in layout order, then
        // the ask half walked back from its mirrored end.
        int32_t col = 4;
        size_t o = 0;
        for (const MassOrderEntryColumn& entry : next)
            if (o < previous.size() && entry.field == previous[o].field)
            {
                ++o;
                ++col;
            }
            else
                changed.insert(col);
        size_t n = next.size() - 1;
        o = o == 0 ? 0 : o - 1;
        while (n > 0)
        {
            if (!previous.empty() && next[n].field == previous[o].field)
            {
                --n;
                if (o > 0)
                    --o;
                ++col;
            }
            else
            {
                changed.insert(col);
                --n;
            }
        }
        if (previous.empty() || next[0].field != previous[o].field)
            changed.insert(col);
        return ColumnsAdded;
    }
    if (!allSessionsUsable || next.size() == previous.size())
        return NothingChanged;
    int32_t col = 4;
    size_t n = 0;
    for (const MassOrderEntryColumn& entry : previous)
    {
        if (n < next.size() && entry.field == next[n].field)
            ++n;
        else
            changed.insert(col);
        ++col;
    }
    size_t o = previous.size() - 1;
    n = n == 0 ? 0 : n - 1;
    while (o > 0)
    {
        if (!next.empty() && previous[o].field == next[n].field)
        {
            if (n > 0)
                --n;
        }
        else
            changed.insert(col);
        --o;
        ++col;
    }
    if (next.empty() || previous[0].field != next[n].field)
        changed.insert(col);
    return ColumnsRemoved;
}

size_t CMassOrderEntryDoc::FindColumn(int32_t field) const
{
    for (size_t i = 0; i < m_layout.size(); ++i)
        if (m_layout[i].field == field)
            return i;
    return m_layout.size();
}

std::wstring CMassOrderEntryDoc::GetColumnCaption(int32_t field)
{
    switch (field)
    {
    case kMoeBrokerCompany: return L"Broker Company";
    case kMoeTradingAccount: return L"Trading Account";
    case kMoeTraderCompany: return L"Trader Company";
    case kMoePriceOwner: return L"Price Owner";
    case kMoePriceStatus: return L"Price Status";
    case kMoeExpiryType: return L"Expiry Type";
    case kMoeExpiry: return L"Expiry";
    case kMoeHiddenQuantity: return L"Hidden Quantity";
    case kMoeHiddenDelta: return L"Hidden Qty Delta";
    case kMoeAllOrNone: return L"All or None";
    case kMoeQuantity: return L"Quantity";
    case kMoePrice: return L"Price";
    case kInstrumentField: return L"Instrument";
    default: return L"<Unknown Interest Field>";
    }
}

std::wstring CMassOrderEntryDoc::GetColumnCaptionAt(size_t index) const
{
    return index < m_layout.size() ? GetColumnCaption(m_layout[index].field) : std::wstring();
}

void CMassOrderEntryDoc::SetColumnVisibleAt(size_t index, bool visible)
{
    if (index < m_layout.size())
        m_layout[index].visible = visible;
}
