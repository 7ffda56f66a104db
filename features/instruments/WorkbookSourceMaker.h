#pragma once
// The instrument sources of workbook documents: each document gets its own
// registry over the session collection with a standard and a list-scrolling
// source. The core module's instrument sources install one while the session
// collection exists.

#include "grid/workbook/WorkbookSheets.h"

namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CWorkbookSourceMaker : public IWorkbookSourceMaker
{
public:
    explicit CWorkbookSourceMaker(Zentry::ServerConnection::COrdoCollection& sessions) : m_sessions(sessions) {}

    // A CInstrumentSourceRegistry with its observer disabled.
    std::unique_ptr<IInstrumentSourceRegistry> CreateRegistry() override;
    // A CStandardInstrumentSource (id 0).
    std::unique_ptr<IInstrumentSource> CreateStandardSource() override;
    // A CListScrollingSource (id 1) without lists.
    std::unique_ptr<IInstrumentSource> CreateListScrollingSource() override;

private:
    Zentry::ServerConnection::COrdoCollection& m_sessions;
};
