#pragma once
// The deal windows of one instrument. CInstDealsDlg ("Deals") is a deal
// list window whose instrument filter is fixed to one instrument in place
// of the instrument tree; it keeps the time range, company and trader
// filters and the pulsing deal cache. CInstDealsLinkedDlg ("Recent Deals")
// follows the instrument published on its link channel and fills its list
// from the session's deals of the instrument instead of the deals query,
// applying pushed changes in batches on a timer. Both are modeless and
// delete themselves when their window is destroyed. Window thread only.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>

#include "grid/views/DynamicInstLink.h"
#include "records/InstLocator.h"
#include "session/SessionCaches.h"
#include "trading/deals/DealListDlg.h"

class CDynamicInstLinkRegistry;

class CInstDealsDlg : public CDealListDlg
{
public:
    static constexpr const wchar_t* kPersistName = L"InstDealsDlg";
    static constexpr const wchar_t* kLocatorKey = L"InstrumentLocator";
    static constexpr const wchar_t* kUntradable = L" (Untradable)";
    static constexpr const wchar_t* kNotValid = L"Instrument is not valid";

    // For an instrument of a session; without a parent, the owner saved
    // with the last "InstDealsDlg" details when it still exists.
    CInstDealsDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions,
                  Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator, QWidget* parent);
    // For re-creation from details (Load gives the instrument).
    CInstDealsDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent,
                  int32_t favouriteNumber);

    std::wstring GetPersistName() const override { return kPersistName; }
    void SetInstrument(const CInstLocator& locator) { m_locator = locator; }
    const CInstLocator& GetInstrument() const { return m_locator; }
    bool IsInstrumentValid(Zentry::ServerConnection::COrdoSession& session) const;

    void UpdateTitle() override;
    virtual void AfterTitleChanged(std::wstring&) {}
    virtual std::wstring GetTitleBase() const;
    virtual std::wstring GetTitleSuffix();

    void SaveFilterTreeState(CPersistableDetails& details) override;
    void LoadFilterTreeState(const CPersistableDetails& details) override;
    void ApplyFilterTreeState() override;
    void PruneCheckedInstruments(Zentry::ServerConnection::COrdoSession& session) override;
    void DescribeColumns(CColumnList& columns) override;
    void Load(const CPersistableDetails& details) override;

protected:
    bool OnInitDialog() override;
    void RebuildCheckedSet();

    CInstLocator m_locator;
};

class CInstDealsLinkedDlg : public CInstDealsDlg,
                            public CDynamicInstLink,
                            public Zentry::ServerConnection::IInstrumentDealObserver
{
public:
    static constexpr const wchar_t* kPersistName = L"InstDealsDlgLinked";
    static constexpr size_t kRowByRowLimit = 100;

    CInstDealsLinkedDlg(CMwiMarshaller* marshaller, CDynamicInstLinkRegistry* links,
                        Zentry::ServerConnection::COrdoCollection& sessions,
                        Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator, QWidget* parent,
                        nsDynamicInstLink::CChannelId channel);
    CInstDealsLinkedDlg(CMwiMarshaller* marshaller, CDynamicInstLinkRegistry* links,
                        Zentry::ServerConnection::COrdoCollection& sessions, QWidget* parent,
                        nsDynamicInstLink::CChannelId channel, int32_t favouriteNumber);
    ~CInstDealsLinkedDlg() override;

    std::wstring GetPersistName() const override { return kPersistName; }
    void Load(const CPersistableDetails& details) override;
    void Save(CPersistableDetails& details) override;

    // CDynamicInstLink
    std::wstring GetLinkIdentifier() const override;
    bool IsSelectionSource() const override { return false; }
    void OnLinkedInstrumentSelected(const CInstLocator& locator) override;
    // The account whose deals the window lists.
    int32_t GetLinkAccountId() const override { return GetServerId(); }
    void SetChannel(nsDynamicInstLink::CChannelId channel) override;
    // IInstrumentDealObserver
    void DealAdded(const std::shared_ptr<const CDealRecord>& deal) override;
    void DealRemoved(const std::shared_ptr<const CDealRecord>& deal) override;

    bool OnDeal(Zentry::ServerConnection::COrdoSession&, const std::shared_ptr<const CDealConfirmAction>&) override
    {
        return true;
    }
    bool CanToggleFilterPane() const override { return false; }
    void OnSessionStarted() override;
    void OnSessionDisconnected() override;
    void OnSessionClosed() override;
    void ApplyFilter(bool readChoosers) override;
    void ExecuteItemCommand() override;
    void FillStateTabs() override;
    std::wstring GetTitleBase() const override { return L"Recent Deals"; }
    std::wstring GetTitleSuffix() override { return std::wstring(); }
    void AfterTitleChanged(std::wstring& title) override;

    // Applies the queued changes now.
    void FlushPendingDeals();
    size_t GetPendingCount() const { return m_pending.size(); }
    bool IsRegistered() const { return m_registered; }
    int GetFlushTimer() const { return m_timer; }

protected:
    bool OnInitDialog() override;
    void timerEvent(QTimerEvent* event) override;

private:
    void SubscribeToSession();
    void Queue(const std::shared_ptr<const CDealRecord>& deal, bool added);

    CDynamicInstLinkRegistry* m_links;
    bool m_registered = false;
    bool m_refilling = false;
    int m_timer = 0;
    std::list<std::pair<std::shared_ptr<const CDealRecord>, bool>> m_pending;
};
