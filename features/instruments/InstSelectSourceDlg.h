#pragma once
// The instrument chooser of a sourced grid object: a choice of instrument
// source (hidden when the registry has only one) and, below it in the host
// frame, the chosen source's editor. Its host hears whether the selection
// is valid after every change.

#include "features/instruments/InstrumentSourceDlg.h"
#include "grid/objects/AbstractInstSelectionDlg.h"

#include <memory>

class CInstrumentSource;

class CInstrumentSourceRegistry;

class CInstSelectSourceDlg : public CAbstractInstSelectionDlg, public CInstrumentSourceDlg::IListener
{
public:
    using COrdoCollection = Zentry::ServerConnection::COrdoCollection;
    static constexpr int kHostFrame = 1777;
    static constexpr int kLabel = 1872;
    static constexpr int kSourceCombo = 1776;

    using IListener = CAbstractInstSelectionDlg::IListener;

    CInstSelectSourceDlg(COrdoCollection& sessions, CInstrumentSourceRegistry& registry, uint32_t templateId);
    ~CInstSelectSourceDlg() override;

    // Makes the source current (its editor replacing the one before) when
    // it exists and is not current already; whether a source is current.
    bool SelectSource(int32_t sourceId);
    // Selects the specifier's source and shows the specifier in its editor.
    bool SetSpecifier(const CInstrumentSpecifier& specifier);
    // The same for a specifier of the instrument sources; false for another.
    bool SetSpecifier(const IInterestInstrumentSpecifier& specifier) override;
    int32_t GetSelectedSession() const override;
    CInstLocator GetSelectedLocator() const override;
    bool IsSelectionValid() const override;
    // The editor's new specifier, or null.
    std::unique_ptr<CInstrumentSpecifier> CreateSpecifier() const;
    // The settings record of a new trading object over the editor's new
    // specifier (the record keeps its own clone): the aggregated form for
    // aggregated prices, else the sourced form of the type. Null when the
    // editor makes no specifier.
    std::unique_ptr<CInterestEditData> CreateEditData(int32_t typeId, bool orientation, int32_t firstRow,
                                                      int32_t lastRow, const CInterestFieldListSpecificsInterface& fields,
                                                      bool readOnly, bool dynamic, bool excludeOwnPrices,
                                                      bool ownFirmPricesAsTradable,
                                                      bool partialOwnPriceColouring) const override;
    // The editor's, then the source combo box is disabled; true.
    bool RemoveSession(int32_t sessionId) override;
    // The editor's, then the source combo box is enabled.
    void RefreshSession(int32_t sessionId) override;
    // A source chooser takes no account with instruments.
    bool SetSelection(int32_t, const std::vector<CInstLocator>&) override { return false; }

    void OnSourceSelectionChanged() override;

    CInstrumentSource* GetCurrentSource() const { return m_current; }
    CInstrumentSourceDlg* GetEditor() const { return m_editor.get(); }

protected:
    bool OnInitDialog() override;

private:
    COrdoCollection& m_sessions;
    CInstrumentSourceRegistry& m_registry;
    CInstrumentSource* m_current = nullptr;
    std::unique_ptr<CInstrumentSourceDlg> m_editor;
};
