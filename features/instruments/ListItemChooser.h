#pragma once
// The rolling instrument chooser that the list editor embeds: one account's
// instruments and periods, with a rolling trigger. The instrument choosers
// provide it through the installed maker; the editor only uses this face.

#include "features/instruments/RollingTrigger.h"
#include "records/InstLocator.h"

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class CInstrumentListItem;
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class IListItemChooser
{
public:
    virtual ~IListItemChooser() = default;

    // The chooser's window, made as a child of the parent over the
    // placeholder's place; onSelectionChanged is called after every change
    // of its selection.
    virtual QWidget* Create(QWidget* parent, QWidget& placeholder, std::function<void()> onSelectionChanged) = 0;
    virtual int32_t GetSelectedSession() const = 0;
    virtual CInstLocator GetSelectedLocator() const = 0;
    virtual bool IsSelectionValid() const = 0;
    virtual CRollingTrigger GetRollingSpec() const = 0;
    virtual void SetRollingSpec(const CRollingTrigger& trigger) = 0;
    // Moves the chosen periods on by one.
    virtual void AdvancePeriods() = 0;
    // Shows an item's instrument and rolling.
    virtual void SelectListItem(const CInstrumentListItem& item) = 0;
    // A session went away, or its instruments are there again.
    virtual void RemoveSession(int32_t sessionId) = 0;
    virtual void RefreshSession(int32_t sessionId) = 0;
};

// Makes the chooser restricted to one account (its shown session), with its
// rolling check box clear.
using ListItemChooserMaker =
    std::function<std::unique_ptr<IListItemChooser>(Zentry::ServerConnection::COrdoCollection& sessions,
                                                    int32_t accountId)>;
// Installs the maker (an empty one removes it); returns the one before.
ListItemChooserMaker SetListItemChooserMaker(ListItemChooserMaker maker);
// A new chooser, or null while no maker is installed.
std::unique_ptr<IListItemChooser> MakeListItemChooser(Zentry::ServerConnection::COrdoCollection& sessions,
                                                      int32_t accountId);
