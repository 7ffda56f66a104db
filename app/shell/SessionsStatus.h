#pragma once
// Which accounts have a trading session, for the status bar's message pane
// of every main frame: on every connection progress the text is made again
// from the connected sessions of the collection, each as its account's name
// and its server's text ("Sessions: Main (Example market), Other (...)"),
// or "No trading session" when none is connected.
// Window thread only.

#include "session/ServerSubscriber.h"

#include <string>

namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CSessionsStatus : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    // Shows the text at once, then registers with the collection.
    explicit CSessionsStatus(Zentry::ServerConnection::COrdoCollection& collection);
    // Unregisters.
    ~CSessionsStatus() override;
    CSessionsStatus(const CSessionsStatus&) = delete;
    CSessionsStatus& operator=(const CSessionsStatus&) = delete;

    bool OnConnectionProgress(const CComsProgressPackage& progress) override;

    // The text for the collection's sessions as they are now.
    static std::wstring MakeText(const Zentry::ServerConnection::COrdoCollection& collection);

private:
    void Refresh();

    Zentry::ServerConnection::COrdoCollection& m_collection;
};
