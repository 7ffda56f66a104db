#include "features/ticker/TickerServices.h"

#include "features/ticker/TickerDlg.h"
#include "grid/interests/InterestContext.h"
#include "session/ComsProgressPackage.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ClientPackageStorage.h"
#include "session/ClientConnectionMgr.h"

using Zentry::ServerConnection::COrdoCollection;
using Zentry::ServerConnection::COrdoSession;

namespace
{
// The cache with what feeds it: the sessions' fired events reach the cache
// itself; a started session's history is loaded here.
class CProcessTickerCache : public CTickerCache
{
public:
    explicit CProcessTickerCache(COrdoCollection* sessions) : m_sessions(sessions)
    {
        if (m_sessions)
            m_sessions->Subscribe(this);
    }
    ~CProcessTickerCache() override
    {
        if (m_sessions)
            m_sessions->Unsubscribe(this);
    }

    bool OnConnectionProgress(const CComsProgressPackage& progress) override
    {
        if (progress.GetProgressCode() == CComsProgressPackage::SessionStarted && m_sessions)
        {
            if (COrdoSession* session = m_sessions->FindSession(CSessionLocator(static_cast<int32_t>(progress.GetOwnerWord()))))
            {
                // Asked without holding the window thread up (a server that
                // does not answer would freeze the program until the
                // query's time-out). A history that cannot be loaded leaves
                // the ticker with the lines that come from now on.
                RequestTickerHistory(*this, *session, m_sessions->GetPackageStore());
            }
            CTickerCache::OnConnectionProgress(progress);
            return true;
        }
        return CTickerCache::OnConnectionProgress(progress);
    }

private:
    COrdoCollection* m_sessions;
};

std::unique_ptr<CProcessTickerCache>& ProcessCache()
{
    static std::unique_ptr<CProcessTickerCache> cache;
    return cache;
}
}

CTickerCache& GetTickerCache(CInterestContext* context)
{
    std::unique_ptr<CProcessTickerCache>& cache = ProcessCache();
    if (!cache)
        cache = std::make_unique<CProcessTickerCache>(context ? context->Sessions : nullptr);
    return *cache;
}

bool RequestTickerHistory(CTickerCache& cache, COrdoSession& session, IStorePackages& sink)
{
    return cache.RequestHistory(session.GetConnectorId(), session.GetConnectionMgr(), sink);
}

void ReleaseTickerCache() { ProcessCache().reset(); }

CTickerDlg* OpenTickerWindow(CInterestContext* context, COrdoSession* session,
                             const std::vector<CInstLocator>& instruments, IMwiMarshaller* marshaller, QWidget* owner)
{
    auto* window = new CTickerDlg(context, session, instruments, marshaller, owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}
