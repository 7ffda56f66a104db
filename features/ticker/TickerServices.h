#pragma once
// The process-wide ticker cache and the ticker windows. The cache is made
// on the first call over the interest context's sessions: it hears their
// fired market events, and each session's history of today is loaded when
// the session has started. Window thread only.

#include <vector>

#include "prices/ticker/TickerCache.h"
#include "records/InstLocator.h"

struct CInterestContext;
class CTickerDlg;
class IMwiMarshaller;
class IStorePackages;
class QWidget;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

// The process-wide ticker cache, made on the first call (with the
// context's sessions, when it has any).
CTickerCache& GetTickerCache(CInterestContext* context);
// Asks for the session's history without waiting; the answer joins the
// cache when the window thread takes it from the sink. False when the query
// could not be queued.
bool RequestTickerHistory(CTickerCache& cache, Zentry::ServerConnection::COrdoSession& session,
                          IStorePackages& sink);
// Lets the process-wide cache go (at the module's release).
void ReleaseTickerCache();

// A ticker window for the session (or none) over the instruments (empty:
// every instrument), shown at once; it deletes itself when closed.
CTickerDlg* OpenTickerWindow(CInterestContext* context, Zentry::ServerConnection::COrdoSession* session,
                             const std::vector<CInstLocator>& instruments, IMwiMarshaller* marshaller,
                             QWidget* owner);
