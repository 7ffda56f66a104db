#pragma once
// The left pane of the order book window as the window sees it: the tree of
// accounts, instrument groups and instruments with the company, user and
// price-state filters and the instrument search. The instrument selection
// layer makes the pane and installs its maker at start-up; without one the
// window shows no pane and no book. Window thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Guid.h"
#include "records/InstLocator.h"

class CPersistableDetails;
class QWidget;
struct CInterestContext;
namespace InstrumentGroups
{
class CInstrumentGroup;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class IOrderBookPane
{
public:
    // Told of every choice the user makes in the pane.
    class IOwner
    {
    public:
        virtual ~IOwner() = default;
        virtual void OnPaneChanged() = 0;
    };

    virtual ~IOrderBookPane() = default;

    virtual QWidget* GetWidget() = 0;
    virtual void SetOwner(IOwner* owner) = 0;
    // The price-state bits offered in the price-state combo.
    virtual void SetPriceStates(const std::vector<int32_t>& states) = 0;
    // Fills the three filter combos with the choices selected.
    virtual void SetFilters(int32_t companyId, int32_t userId, int32_t priceState) = 0;
    virtual void GetFilters(int32_t& companyId, int32_t& userId) const = 0;
    // The chosen price state; -1 when none is chosen.
    virtual int32_t GetPriceState() const = 0;
    // Gives the search edit the focus and types the character there.
    virtual void TypeIntoSearch(wchar_t character) = 0;

    // The selected account (0 for none), its group (null for none) and its
    // instrument (id 0 for the whole group).
    virtual int32_t GetSelectedAccount() const = 0;
    virtual const InstrumentGroups::CInstrumentGroup* GetSelectedGroup() const = 0;
    virtual CInstLocator GetSelectedInstrumentLocator() const = 0;
    virtual bool SelectAccount(int32_t accountId) = 0;
    virtual bool SelectGroup(int32_t accountId, const GUID& group) = 0;
    virtual bool SelectInstrument(int32_t accountId, const CInstLocator& instrument) = 0;
    // The first group the pane lists under the account; false when it lists
    // none.
    virtual bool SelectFirstGroup(int32_t accountId) = 0;

    // A session started, left, or changed its static data.
    virtual void AddSession(Zentry::ServerConnection::COrdoSession& session) = 0;
    virtual void RemoveAccount(int32_t accountId) = 0;
    virtual void RebuildTree() = 0;

    // The pane's own details, a child of the window's.
    virtual std::wstring GetPersistName() const = 0;
    virtual void Load(const CPersistableDetails& details) = 0;
    virtual void Save(CPersistableDetails& details) = 0;
};

using OrderBookPaneMaker = std::function<std::unique_ptr<IOrderBookPane>(CInterestContext* context, QWidget* parent)>;
// Installs the maker (an empty one removes it); returns the one before.
OrderBookPaneMaker SetOrderBookPaneMaker(OrderBookPaneMaker maker);
std::unique_ptr<IOrderBookPane> MakeOrderBookPane(CInterestContext* context, QWidget* parent);
