#pragma once
// The instrument selection pane of the trading object properties dialog: a
// nested dialog, made in the place of a placeholder of its host, where the
// user chooses the instrument of a new or edited trading object. The
// instrument selection layer brings the panes (a chooser over the workbook's
// instrument sources, and a filter chooser for the ticker kinds) through the
// pane maker below; its host hears whether the selection is valid after
// every change.

#include <cstdint>
#include <memory>
#include <vector>

#include "records/InstLocator.h"
#include "ui/dialogs/NestedDlg.h"

class CInterestEditData;
class CInterestFieldListSpecificsInterface;
class IInstrumentSourceRegistry;
class IInterestInstrumentSpecifier;
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CAbstractInstSelectionDlg : public CNestedDlg
{
public:
    // What the pane's host hears.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnSelectionChanged(bool valid, bool activated) = 0;
    };

    explicit CAbstractInstSelectionDlg(uint32_t templateId) : CNestedDlg(templateId) {}

    // The pane in the place of the host's placeholder control, sized to it;
    // the host (or the window it sits in) becomes the listener when it
    // listens.
    bool CreateNested(QWidget* host, QWidget* placeholder);

    // The account of the selection (0 for none), and its instrument.
    virtual int32_t GetSelectedSession() const = 0;
    virtual CInstLocator GetSelectedLocator() const = 0;
    virtual bool IsSelectionValid() const = 0;
    // A session went (progress 10) or started (progress 11).
    virtual bool RemoveSession(int32_t sessionId) = 0;
    virtual void RefreshSession(int32_t sessionId) = 0;
    // The settings record of the selection with the host's values, or null
    // when the selection makes none.
    virtual std::unique_ptr<CInterestEditData>
    CreateEditData(int32_t typeId, bool orientation, int32_t firstRow, int32_t lastRow,
                   const CInterestFieldListSpecificsInterface& fields, bool readOnly, bool dynamic,
                   bool excludeOwnPrices, bool ownFirmPricesAsTradable, bool partialOwnPriceColouring) const = 0;
    // Shows an existing object's instrument choice: a specifier (source
    // panes) or an account with its instruments (filter panes); false when
    // the pane does not take that kind of choice.
    virtual bool SetSpecifier(const IInterestInstrumentSpecifier& specifier) = 0;
    virtual bool SetSelection(int32_t accountKey, const std::vector<CInstLocator>& instruments) = 0;
    // After the host added the current choice: panes that start each choice
    // afresh clear theirs here; a source pane keeps its choice.
    virtual void ResetSelection() {}

    // The host is the listener when it listens; tests may set another.
    void SetListener(IListener* listener) { m_listener = listener; }
    IListener* GetListener() const { return m_listener; }
    // The parent when it listens, else the nearest window above it that is
    // no child and listens; the listener before stays when neither does.
    void FindListener(QWidget* parent);
    // Tells the listener whether the selection is valid now, and whether
    // the user activated it (a double click).
    void NotifyListener(bool activated = false);

protected:
    bool OnInitDialog() override;
    // Enter and Escape belong to the window the pane sits in: they reach it
    // as its own key presses. False when the pane sits in no other window.
    bool ForwardKeyToFrame(int key);

private:
    IListener* m_listener = nullptr;
};

// The instrument selection layer's panes.
class IInstSelectionPaneMaker
{
public:
    virtual ~IInstSelectionPaneMaker() = default;
    // A chooser over the workbook's instrument sources, of the template.
    virtual std::unique_ptr<CAbstractInstSelectionDlg> MakeSourcePane(Zentry::ServerConnection::COrdoCollection& sessions,
                                                                      IInstrumentSourceRegistry& registry,
                                                                      uint32_t templateId) = 0;
    // The ticker kinds' chooser of an account's instruments; null while the
    // layer has none.
    virtual std::unique_ptr<CAbstractInstSelectionDlg> MakeFilterPane(Zentry::ServerConnection::COrdoCollection& sessions,
                                                                      int32_t accountKey) = 0;
};
// Installs the maker (not owned; null removes it); answers the one before.
IInstSelectionPaneMaker* SetInstSelectionPaneMaker(IInstSelectionPaneMaker* maker) noexcept;
IInstSelectionPaneMaker* GetInstSelectionPaneMaker() noexcept;
