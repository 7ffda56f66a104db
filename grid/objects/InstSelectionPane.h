#pragma once
// The instrument selection pane as the group objects' edit dialogs embed it:
// a nested pane, made in the place of a placeholder, in which the user
// chooses an account and one of its instrument groups. Instrument selection
// makes the pane and installs its maker at start-up; while none is installed
// the dialogs that need it cannot be opened. Window thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/text/Guid.h"
#include "records/InstLocator.h"

class QWidget;
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class IInstSelectionPane
{
public:
    // The group chosen in the pane.
    struct CGroupChoice
    {
        int32_t groupId = 0;
        GUID guid{};
    };
    // Told whenever the user's choice changes, and whether it is valid.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnSelectionChanged(bool valid) = 0;
    };
    // How the pane is made: what it offers and how it shows it.
    struct COptions
    {
        int32_t mode = 1;
        int32_t accountFilter = -1;
        uint32_t templateId = 105;
        uint32_t flags = 0;
    };

    virtual ~IInstSelectionPane() = default;
    // Makes the pane a child of the parent in the placeholder's place.
    virtual bool CreateNested(QWidget* parent, QWidget* placeholder) = 0;
    // Preselects the account and its group.
    virtual void SelectInstrument(int32_t accountId, int32_t groupId) = 0;
    // The chosen account id (0 or below: none).
    virtual int32_t GetSelectedAccount() const = 0;
    // The chosen group, or none.
    virtual std::optional<CGroupChoice> GetSelectedInstrument() const = 0;

    // What the order defaults dialog asks beyond the choice of a group: the
    // chosen instrument (empty for none), whether a group without an
    // instrument is chosen, choosing an instrument of a session, and the
    // sessions' branches going or being rebuilt.
    virtual CInstLocator GetChosenLocator() const { return CInstLocator(); }
    virtual bool IsGroupChosen() const { return false; }
    virtual bool ChooseInstrument(int32_t /*sessionId*/, const CInstLocator& /*locator*/) { return false; }
    virtual bool RemoveSessionBranch(int32_t /*sessionId*/) { return false; }
    virtual void RefreshSessionBranch(int32_t /*sessionId*/) {}
    // The pane's window, once made.
    virtual QWidget* GetPaneWindow() { return nullptr; }
};

using InstSelectionPaneMaker = std::function<std::unique_ptr<IInstSelectionPane>(
    Zentry::ServerConnection::COrdoCollection* sessions, const IInstSelectionPane::COptions& options,
    IInstSelectionPane::IListener& listener)>;
// Installs the maker (an empty one removes it); returns the one before.
InstSelectionPaneMaker SetInstSelectionPaneMaker(InstSelectionPaneMaker maker);
bool HasInstSelectionPaneMaker();
// A new pane that reports to the listener, or null while no maker is installed.
std::unique_ptr<IInstSelectionPane> MakeInstSelectionPane(Zentry::ServerConnection::COrdoCollection* sessions,
                                                          const IInstSelectionPane::COptions& options,
                                                          IInstSelectionPane::IListener& listener);

// The workbook filter manager's dialog as the group object's edit dialog
// opens it: modal, over the workbook's filters, for the account, with the
// current filter's id (0: none); it answers the chosen filter's id (0: none).
// Instrument selection installs it at start-up.
class FilterMan;
using FilterManagerDialogRunner =
    std::function<int32_t(FilterMan& filters, int32_t accountId, int32_t currentFilterId, QWidget* parent)>;
FilterManagerDialogRunner SetFilterManagerDialogRunner(FilterManagerDialogRunner runner);
bool HasFilterManagerDialogRunner();
// Runs the installed dialog; 0 without one.
int32_t RunFilterManagerDialog(FilterMan& filters, int32_t accountId, int32_t currentFilterId, QWidget* parent);
