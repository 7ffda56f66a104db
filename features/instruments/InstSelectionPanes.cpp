#include "features/instruments/InstSelectionPanes.h"

#include <stdexcept>

#include "features/instruments/FilterInstSelectDlg.h"
#include "features/instruments/InstSelectSourceDlg.h"
#include "features/instruments/InstrumentSourceRegistry.h"

std::unique_ptr<CAbstractInstSelectionDlg>
CInstSelectionPanes::MakeSourcePane(Zentry::ServerConnection::COrdoCollection& sessions,
                                    IInstrumentSourceRegistry& registry, uint32_t templateId)
{
    auto* sources = dynamic_cast<CInstrumentSourceRegistry*>(&registry);
    if (!sources)
        throw std::invalid_argument("the registry is not of the instrument sources");
    return std::make_unique<CInstSelectSourceDlg>(sessions, *sources, templateId);
}

std::unique_ptr<CAbstractInstSelectionDlg>
CInstSelectionPanes::MakeFilterPane(Zentry::ServerConnection::COrdoCollection& sessions, int32_t accountKey)
{
    return std::make_unique<CFilterInstSelectDlg>(sessions, accountKey);
}
