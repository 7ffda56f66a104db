#include "features/instruments/WorkbookSourceMaker.h"

#include "features/instruments/InstrumentSourceRegistry.h"
#include "features/instruments/ListScrollingSource.h"
#include "features/instruments/StandardInstrumentSource.h"

std::unique_ptr<IInstrumentSourceRegistry> CWorkbookSourceMaker::CreateRegistry()
{
    return std::make_unique<CInstrumentSourceRegistry>(m_sessions);
}

std::unique_ptr<IInstrumentSource> CWorkbookSourceMaker::CreateStandardSource()
{
    return std::make_unique<CStandardInstrumentSource>(m_sessions);
}

std::unique_ptr<IInstrumentSource> CWorkbookSourceMaker::CreateListScrollingSource()
{
    return std::make_unique<CListScrollingSource>(m_sessions);
}
