#pragma once
// Makes the live-link objects of grid sheets over the program's link
// service.

#include "grid/workbook/SheetLinks.h"

class CDDEServer;

class CSheetLinkFactory : public ISheetLinkFactory
{
public:
    explicit CSheetLinkFactory(CDDEServer& server) : m_server(server) {}

    std::unique_ptr<ILinkContainer> CreateContainer() override;
    std::shared_ptr<ILinkServer> CreateServer(CGridSheet& sheet, gridmodel::CGXGridCore& grid) override;
    std::unique_ptr<ILinkClient> CreateClient(CGridSheet& sheet, gridmodel::CGXGridCore& grid,
                                              std::unique_ptr<ILinkContainer> links) override;

private:
    CDDEServer& m_server;
};
