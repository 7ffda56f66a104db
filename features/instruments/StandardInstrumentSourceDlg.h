#pragma once
// The standard source's editor: the rolling instrument chooser of every
// session, with its rolling check box set, over placeholder 1779.

#include "features/instruments/InstrumentSourceDlg.h"
#include "features/instruments/RollingChooser.h"
#include "features/instruments/StandardInstrumentSpecifier.h"

class CStandardInstrumentSourceDlg : public CInstrumentSourceDlgImpl<CStandardInstrumentSpecifier>
{
public:
    static constexpr uint32_t kTemplateId = 272;
    static constexpr int kChooserPlace = 1779;

    explicit CStandardInstrumentSourceDlg(COrdoCollection& sessions);

    int32_t GetSelectedSession() const override;
    CInstLocator GetSelectedLocator() const override;
    bool IsSelectionValid() const override;
    // The chooser's periods one on; true.
    bool Advance() override;
    // A standard specifier of the chosen session, locator and trigger.
    std::unique_ptr<CInstrumentSpecifier> CreateSpecifier() const override;
    void RefreshSession(int32_t sessionId) override;
    bool RemoveSession(int32_t sessionId) override;
    // The chooser keeps its controls as they are.
    void EnableControls(bool) override {}

    IRollingChooser* GetChooser() const { return m_chooser.get(); }

protected:
    bool OnInitDialog() override;
    bool SetTypedSpecifier(const CStandardInstrumentSpecifier& specifier) override;

private:
    std::unique_ptr<IRollingChooser> m_chooser;
};
