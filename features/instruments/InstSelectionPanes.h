#pragma once
// The instrument selection panes that the trading object properties dialog
// embeds: the chooser over a workbook's instrument sources, and the check
// tree of the ticker kinds. Installed with the instrument sources.

#include "grid/objects/AbstractInstSelectionDlg.h"

class CInstSelectionPanes : public IInstSelectionPaneMaker
{
public:
    // Throws std::invalid_argument for a registry that is not of the
    // instrument sources.
    std::unique_ptr<CAbstractInstSelectionDlg> MakeSourcePane(Zentry::ServerConnection::COrdoCollection& sessions,
                                                              IInstrumentSourceRegistry& registry,
                                                              uint32_t templateId) override;
    // The ticker kinds' check tree over the sessions, the account shown first.
    std::unique_ptr<CAbstractInstSelectionDlg> MakeFilterPane(Zentry::ServerConnection::COrdoCollection& sessions,
                                                              int32_t accountKey) override;
};
