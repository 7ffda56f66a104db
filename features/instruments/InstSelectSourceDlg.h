#pragma once
// The instrument chooser of a sourced grid object: a choice of instrument
// source (hidden when the registry has only one) and, below it in the host
// frame, the chosen source's editor. Its host hears whether the selection
// is valid after every change.

#include "features/instruments/InstrumentSourceDlg.h"

#include <memory>

class CInstrumentSource;
class CInstrumentSourceRegistry;

class CInstSelectSourceDlg : public CNestedDlg, public CInstrumentSourceDlg::IListener
{
public:
    using COrdoCollection = Zentry::ServerConnection::COrdoCollection;
    static constexpr int kHostFrame = 1777;
    static constexpr int kLabel = 1872;
    static constexpr int kSourceCombo = 1776;

    // What the dialog's host hears.
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnSelectionChanged(bool valid, bool activated) = 0;
    };

    CInstSelectSourceDlg(COrdoCollection& sessions, CInstrumentSourceRegistry& registry, uint32_t templateId);
    ~CInstSelectSourceDlg() override;

    // Makes the source current (its editor replacing the one before) when
    // it exists and is not current already; whether a source is current.
    bool SelectSource(int32_t sourceId);
    // Selects the specifier's source and shows the specifier in its editor.
    bool SetSpecifier(const CInstrumentSpecifier& specifier);
    int32_t GetSelectedSession() const;
    CInstLocator GetSelectedLocator() const;
    bool IsSelectionValid() const;
    // The editor's new specifier, or null.
    std::unique_ptr<CInstrumentSpecifier> CreateSpecifier() const;
    // The editor's, then the source combo box is disabled; true.
    bool RemoveSession(int32_t sessionId);
    // The editor's, then the source combo box is enabled.
    void RefreshSession(int32_t sessionId);
    bool SetSelection() { return false; }

    void OnSourceSelectionChanged() override;

    CInstrumentSource* GetCurrentSource() const { return m_current; }
    CInstrumentSourceDlg* GetEditor() const { return m_editor.get(); }
    // The listener is the parent when it listens; tests may set another.
    void SetListener(IListener* listener) { m_listener = listener; }

protected:
    bool OnInitDialog() override;

private:
    COrdoCollection& m_sessions;
    CInstrumentSourceRegistry& m_registry;
    CInstrumentSource* m_current = nullptr;
    std::unique_ptr<CInstrumentSourceDlg> m_editor;
    IListener* m_listener = nullptr;
};
