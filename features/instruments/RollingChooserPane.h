#pragma once
// The rolling instrument chooser as the list editor and the standard
// source's editor embed it: the rolling selection dialog over one account's
// session or every session, reporting every change of its selection to its
// host. Window thread only.

#include <QPointer>

#include "features/instruments/InstSelectRollingDlg.h"
#include "features/instruments/RollingChooser.h"

class CRollingChooserPane : public IRollingChooser, private CAbstractInstSelectionDlg::IListener
{
public:
    // accountId kEverySession: every session of the collection.
    CRollingChooserPane(Zentry::ServerConnection::COrdoCollection& sessions, int32_t accountId, bool rolling);
    ~CRollingChooserPane() override;

    QWidget* Create(QWidget* parent, QWidget& placeholder, std::function<void()> onSelectionChanged) override;
    int32_t GetSelectedSession() const override;
    CInstLocator GetSelectedLocator() const override;
    bool IsSelectionValid() const override;
    CRollingTrigger GetRollingSpec() const override;
    void SetRollingSpec(const CRollingTrigger& trigger) override;
    void AdvancePeriods() override;
    void SelectInstrument(int32_t sessionId, const CInstLocator& locator) override;
    void SelectListItem(const CInstrumentListItem& item) override;
    bool RemoveSession(int32_t sessionId) override;
    void RefreshSession(int32_t sessionId) override;

    CInstSelectRollingDlg* GetDialog() const { return m_dialog.data(); }

    // The maker to install: a pane for the sessions, account and rolling.
    static std::unique_ptr<IRollingChooser> Make(Zentry::ServerConnection::COrdoCollection& sessions,
                                                 int32_t accountId, bool rolling);

private:
    void OnSelectionChanged(bool valid, bool activated) override;

    // The window's host may take it down with itself first.
    QPointer<CInstSelectRollingDlg> m_dialog;
    std::function<void()> m_changed;
};
