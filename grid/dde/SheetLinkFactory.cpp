#include "grid/dde/SheetLinkFactory.h"

#include "grid/dde/LinkClient.h"
#include "grid/dde/LinkContainer.h"
#include "grid/dde/LinkServer.h"

std::unique_ptr<ILinkContainer> CSheetLinkFactory::CreateContainer() { return std::make_unique<CLinkContainer>(); }

std::shared_ptr<ILinkServer> CSheetLinkFactory::CreateServer(CGridSheet& sheet, gridmodel::CGXGridCore& grid)
{
    return std::make_shared<CLinkServer>(m_server, &grid, &sheet);
}

std::unique_ptr<ILinkClient> CSheetLinkFactory::CreateClient(CGridSheet&, gridmodel::CGXGridCore& grid,
                                                             std::unique_ptr<ILinkContainer> links)
{
    return std::make_unique<CLinkClient>(m_server, &grid, std::move(links));
}
