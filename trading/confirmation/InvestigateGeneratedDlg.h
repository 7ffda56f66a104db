#pragma once
// The investigation of a generated (implied) price: a tree-shaped list of
// the generated price and every price it was made from, each with its
// price, quantity, the quantity a deal on the generated price would take
// from it, its parties and its last update, and a way to investigate any of
// those prices in turn. Investigating an ordinary price opens the pair list
// of its fields instead (PriceInvestigation.h).
//
// The window is modeless, any number may be open, and each deletes itself
// once closed. It follows the session collection only to hear that its
// session has ended: the list then stays as it is but can no longer be
// investigated. Window thread only.

#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "records/CalculatedZqRecord.h"
#include "records/PriceLocator.h"
#include "session/ServerSubscriber.h"
#include "session/SessionLocator.h"
#include "settings/PersistableWindow.h"
#include "ui/hover/BuySellImageList.h"
#include "ui/layout/LayoutDialog.h"
#include "ui/lists/KXListCtrl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "platform/windowing/Menu.h"

class CPriceColourSettings;
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
class ISessionTradingDB;
}

class CInvestigateGeneratedDlg : public CZentryCtrlTabSupport<Layout::CLayoutDialog>,
                                 public CMwiTopLevelPopup,
                                 public Zentry::ServerConnection::COrdoSubscriber,
                                 public IPersistableWindow
{
public:
    using CQuantity = CZQRecord::CQuantity;

    static constexpr uint32_t kTemplateId = 138;
    static constexpr uint32_t kIconId = 99;
    static constexpr uint32_t kMenuId = 148;
    static constexpr uint32_t kMenuInvestigateId = 32867;
    static constexpr uint32_t kPriceGoneStringId = 65;
    static constexpr int kListId = 1177;
    static constexpr int kInvestigateId = 32791;
    static constexpr const wchar_t* kPersistName = L"PriceInvestigateGenerated";

    // One row of the list, as the walk makes it.
    struct CRow
    {
        std::vector<std::wstring> cells;
        int image = 0;
        int indent = 0;
        CPriceLocator locator;
    };

    class CValidDealQtyFinder;
    class CFillControls;

    // The window is made by CreateWindow. The collection must outlive it;
    // the database is read only while the window fills.
    CInvestigateGeneratedDlg(CMwiMarshaller* marshaller, Zentry::ServerConnection::ISessionTradingDB& database,
                             Zentry::ServerConnection::COrdoCollection& sessions, CSessionLocator connection,
                             int32_t actingCompany, QWidget* parent);
    ~CInvestigateGeneratedDlg() override;

    // Makes the window from its template, fills it from the price, follows
    // the session collection and shows the window; false when it could not
    // be made. Throws what the fill throws.
    bool CreateWindow(const CZQRecord& price);

    // The price locator of each row, in row order.
    const std::vector<CPriceLocator>& GetRowPrices() const noexcept { return m_rowPrices; }
    bool HasToDealColumn() const noexcept { return m_hasToDeal; }
    bool IsRootInvestigable() const noexcept { return m_rootInvestigable; }
    CKXListCtrl& GetList() noexcept { return m_list; }
    // Whether the selected row may be investigated.
    bool CanInvestigateSelection() const;
    // Investigates the selected row when it may be investigated.
    void InvestigateSelection();
    // The context menu of the list as it would pop up now.
    std::unique_ptr<platform::Menu> BuildContextMenu() const;

    // COrdoSubscriber: the end of the own session disables the list and the
    // Investigate button for good.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;

    // IPersistableWindow: only the placement, kept by the workspace.
    std::wstring GetPersistName() const override { return kPersistName; }
    void Load(const CPersistableDetails&) override {}
    void Save(CPersistableDetails&) override {}
    platform::IWindowAccess* GetPersistedWindow() const override { return &m_access; }
    // CMwiTopLevelPopup
    void OnEnable(bool enable) override { EnableMainWindow(enable); }

protected:
    Layout::CObjectPtr CreateLayout() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override { DestroyWindow(); }
    void OnCancel() override { DestroyWindow(); }
    void OnDestroy() override;
    void PostNcDestroy() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill(const CZQRecord& price);
    void UpdateInvestigateButton();
    void OnContextMenu(const QPoint& at);

    Zentry::ServerConnection::ISessionTradingDB* m_database;
    Zentry::ServerConnection::COrdoCollection& m_sessions;
    const CSessionLocator m_connection;
    const int32_t m_actingCompany;
    QWidget* m_parent;
    CKXListCtrl m_list;
    CBuySellImageList m_images;
    std::vector<CPriceLocator> m_rowPrices;
    bool m_hasToDeal = false;
    bool m_rootInvestigable = false;
    bool m_subscribed = false;
    bool m_sessionEnded = false;
    mutable gui::CWidgetWindowAccess m_access;
};

// Stops the walk at the first price reached through a leg that carries a
// deal quantity.
class CInvestigateGeneratedDlg::CValidDealQtyFinder : public DuviZode::CPriceCallback
{
public:
    using CPriceCallback::OnPrice;
    bool OnPrice(const CZQRecord& price, EPhase phase,
                 const DuviZode::CCalculatedZqRecord::CConstituent* leg) override;
    bool OnPrice(const CZQRecord&, EPhase) override { return true; }
    bool Found() const noexcept { return m_found; }

private:
    bool m_found = false;
};

// Makes a row for every price of the walk, with the quantity that a deal on
// the investigated price would take from it.
class CInvestigateGeneratedDlg::CFillControls : public DuviZode::CPriceCallback
{
public:
    // The database must outlive the visitor. The to-deal cells are made only
    // with the flag.
    CFillControls(Zentry::ServerConnection::ISessionTradingDB& database, bool withToDeal);

    using CPriceCallback::OnPrice;
    bool OnPrice(const CZQRecord& price, EPhase phase,
                 const DuviZode::CCalculatedZqRecord::CConstituent* leg) override;
    bool OnPrice(const CZQRecord&, EPhase) override { return true; }

    // The quantity of the price that a deal on the investigated price would
    // take, reached through the leg (null: the investigated price itself).
    CQuantity GetDealableQuantity(const CZQRecord& price,
                                  const DuviZode::CCalculatedZqRecord::CConstituent* leg) const;
    std::vector<CRow>& GetRows() noexcept { return m_rows; }

    // The image of a price's row: 1 for a bid, 2 for an ask, plus the offset
    // of its colour.
    static int GetImage(const CZQRecord& price, bool reachedThroughLeg);

private:
    void AddRow(const CZQRecord& price, const DuviZode::CCalculatedZqRecord::CConstituent* leg,
                const CQuantity& dealable);
    std::wstring FormatQuantity(const CZQRecord& price, const CQuantity& quantity) const;

    Zentry::ServerConnection::ISessionTradingDB& m_database;
    const bool m_withToDeal;
    std::vector<std::pair<CQuantity, const DuviZode::CCalculatedZqRecord*>> m_stack;
    const CZQRecord* m_zeroMarker = nullptr;
    std::vector<CRow> m_rows;
};

// Opens the investigation of a price: the pair list of its fields for an
// ordinary price or with force-plain, else the generated price window.
// Failures are shown in an error box over the parent (when there is one)
// and answer false.
bool InvestigatePrice(CMwiMarshaller* marshaller, Zentry::ServerConnection::ISessionTradingDB& database,
                      const CZQRecord& price, Zentry::ServerConnection::COrdoCollection& sessions,
                      CSessionLocator connection, int32_t actingCompany, QWidget* parent, bool withSettlement,
                      bool forcePlain);

// The investigation of a price of the session, as its price cells ask for
// it: on the session's database and collection, for the company the user
// acts for (the company in focus for brokers and administrators, the own
// company otherwise), the settlement price listed and a generated price
// opened as such.
bool InvestigateSessionPrice(Zentry::ServerConnection::COrdoSession& session, CMwiMarshaller* marshaller,
                             const CZQRecord& price, QWidget* parent);
