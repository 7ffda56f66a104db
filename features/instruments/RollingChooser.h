#pragma once
// The rolling instrument chooser that the list editor and the standard
// source's editor embed: instruments and periods of one account or of every
// session, with a rolling trigger. The instrument choosers provide it
// through the installed maker; these dialogs only use this face.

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

class IRollingChooser
{
public:
    virtual ~IRollingChooser() = default;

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
    // Shows an instrument of a session, or a list item's instrument and
    // rolling.
    virtual void SelectInstrument(int32_t sessionId, const CInstLocator& locator) = 0;
    virtual void SelectListItem(const CInstrumentListItem& item) = 0;
    // A session went away (false when the chooser does not show it), or its
    // instruments are there again.
    virtual bool RemoveSession(int32_t sessionId) = 0;
    virtual void RefreshSession(int32_t sessionId) = 0;
};

// Every session rather than one account.
inline constexpr int32_t kEverySession = -1;

// Makes the chooser for one account (its shown session) or every session,
// with its rolling check box set or clear.
using RollingChooserMaker = std::function<std::unique_ptr<IRollingChooser>(
    Zentry::ServerConnection::COrdoCollection& sessions, int32_t accountId, bool rolling)>;
// Installs the maker (an empty one removes it); returns the one before.
RollingChooserMaker SetRollingChooserMaker(RollingChooserMaker maker);
// A new chooser, or null while no maker is installed.
std::unique_ptr<IRollingChooser> MakeRollingChooser(Zentry::ServerConnection::COrdoCollection& sessions,
                                                    int32_t accountId, bool rolling);
