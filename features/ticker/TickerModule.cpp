#include "features/ticker/TickerModule.h"
#include "platform/gui/GXGridView.h"

#include "app/accounts/AccountChooser.h"
#include "app/shell/ZentryModule.h"
#include "features/ticker/DealTickerInterest.h"
#include "features/ticker/MarketEventInterest.h"
#include "features/ticker/TickerDlg.h"
#include "features/ticker/TickerServices.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestModule.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"

namespace
{
constexpr int kTickerSubsystem = 29;

using ROWCOL = gridmodel::ROWCOL;

// The ticker kinds as the trading object properties dialog knows them.
class CTickerEditKind : public IInterestEditKind
{
public:
    explicit CTickerEditKind(uint32_t typeId) : m_typeId(typeId) {}

    void FillDefaultCatalogue(const CInterestEditData& record, CInterestFieldList& catalogue) const override
    {
        catalogue = Catalogue(record.GetAccountKey());
    }
    void FillCatalogues(int32_t accountKey, const CInstLocator&, CInterestFieldList& primary,
                        CInterestFieldList&) const override
    {
        primary = Catalogue(accountKey);
    }
    std::unique_ptr<CGridDispObj> CreateInterest(const CInterestEditData& record, CInterestContext& context,
                                                 ROWCOL row, ROWCOL col, gui::CGXGridView& grid) const override
    {
        switch (m_typeId)
        {
        case kDealTickerInterestId:
            return std::make_unique<CDealTickerInterest>(&context, &grid, row, col, record.GetFirstRow(),
                                                         record.GetLastRow(), record.GetAccountKey(),
                                                         record.GetDetailsFields(), record.GetInstrumentList(),
                                                         record.GetOrientation(), record.GetMessage());
        case kTickerInterestId:
            return std::make_unique<CTickerInterest>(&context, &grid, row, col, record.GetFirstRow(),
                                                     record.GetLastRow(), record.GetAccountKey(),
                                                     record.GetDetailsFields(), record.GetInstrumentList(),
                                                     record.GetOrientation(), MessageOf(record),
                                                     record.GetTickerOption(), record.IsDynamic());
        default:
            return std::make_unique<CMarketEventInterest>(&context, &grid, row, col, record.GetFirstRow(),
                                                          record.GetLastRow(), record.GetAccountKey(),
                                                          record.GetDetailsFields(), record.GetInstrumentList(),
                                                          record.GetOrientation(), MessageOf(record),
                                                          record.GetTickerOption());
        }
    }

private:
    CInterestFieldList Catalogue(int32_t accountKey) const
    {
        if (m_typeId == kDealTickerInterestId)
            return GetDealTickerFieldCatalogue();
        if (m_typeId == kTickerInterestId)
            return GetTickerFieldCatalogue(accountKey);
        return GetMarketEventFieldCatalogue();
    }
    // A record without templates of its own gets the default ones.
    static CSingleMessage MessageOf(const CInterestEditData& record)
    {
        return record.GetMessage().GetGroupCount() == 0 ? MakeDefaultTickerMessage() : record.GetMessage();
    }

    uint32_t m_typeId;
};

CTickerEditKind g_dealTickerKind(kDealTickerInterestId);
CTickerEditKind g_tickerKind(kTickerInterestId);
CTickerEditKind g_marketEventKind(kMarketEventInterestId);

template <typename Object> CGridObjectFactory::Maker StoredMaker()
{
    return [](CZentryDoc*) -> std::unique_ptr<CGridDispObj> {
        return std::make_unique<Object>(CInterestContext::GetProcessWide());
    };
}
}

void RegisterTickerEditKinds()
{
    SetInterestEditKind(kDealTickerInterestId, &g_dealTickerKind);
    SetInterestEditKind(kTickerInterestId, &g_tickerKind);
    SetInterestEditKind(kMarketEventInterestId, &g_marketEventKind);
}

void UnregisterTickerEditKinds()
{
    for (uint32_t type : {kDealTickerInterestId, kTickerInterestId, kMarketEventInterestId})
        SetInterestEditKind(type, nullptr);
}

void RegisterTickerMakers(CGridObjectFactory& factory)
{
    factory.SetMaker(kDealTickerInterestId, StoredMaker<CDealTickerInterest>());
    factory.SetMaker(kTickerInterestId, StoredMaker<CTickerInterest>());
    factory.SetMaker(kMarketEventInterestId, StoredMaker<CMarketEventInterest>());
}

void CTickerModule::OnStart(CZentryModule&, EStartPoint point)
{
    if (point == InterestContext)
        GetTickerCache(CInterestContext::GetProcessWide());
}

void CTickerModule::OnRelease(CZentryModule&) { ReleaseTickerCache(); }

Zentry::ServerConnection::COrdoSession* CTickerModule::ChooseSession(QWidget* parent)
{
    CInterestContext* context = CInterestContext::GetProcessWide();
    if (!context || !context->Sessions)
        return nullptr;
    const auto& sessions = context->Sessions->GetSessions();
    if (sessions.size() == 1)
        return sessions.begin()->second;
    CAccountChooser chooser(*context->Sessions, parent);
    if (chooser.DoModal() != gui::IDOK)
        return nullptr;
    return chooser.GetSession();
}

void CTickerModule::OpenForChosenSession(QWidget* parent)
{
    // A cancelled choice still opens the window, without a session.
    Zentry::ServerConnection::COrdoSession* session = ChooseSession(parent);
    OpenTickerWindow(CInterestContext::GetProcessWide(), session, {}, nullptr, parent);
}

void CTickerModule::Install()
{
    RegisterModuleExtension(kTickerSubsystem, std::make_unique<CTickerModule>());
    RegisterTickerEditKinds();
    if (CGridObjectFactory* objects = CInterestModule::FindProgramObjectFactory())
        RegisterTickerMakers(*objects);
    // A workspace's ticker is owned, as every tool window, by the program's
    // owner window (the frame in single-frame mode); a frame's command gives
    // it that frame.
    GetModuleParts().reopenWindow[L"TickerDlg"] = [](CZentryModule& module, const std::wstring&) {
        OpenForChosenSession(module.GetOwnerWindow());
    };
    GetModuleParts().openTicker = [](CZentryModule&, QWidget* frame) { OpenForChosenSession(frame); };
}
