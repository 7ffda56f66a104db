#include "settings/PersistableDispatch.h"

#include "foundation/SystemTime.h"
#include "platform/files/ResourcePackage.h"
#include "platform/windowing/WindowAccess.h"
#include "session/OrdoSession.h"
#include "settings/PersistableWindow.h"

void DispatchPersistable(CPersistableDataManager& manager, const std::wstring& dataSetName,
                         IPersistableObject& object, PersistableOperation operation)
{
    const std::wstring name = object.GetPersistName();
    const IPersistableWindow* window = object.AsPersistableWindow();
    const CPersistableDataManager::Path path{window && window->IsWorkbookFrame() ? name : dataSetName};
    (manager.*operation)(path, object);
}

void DispatchPersistableWindow(CPersistableDataManager& manager, const std::wstring& dataSetName,
                               IPersistableWindow& window, PersistableOperation operation)
{
    DispatchPersistable(manager, dataSetName, window, operation);
}

void DispatchWindowList(CPersistableDataManager& manager, const std::vector<IPersistableWindow*>& windows,
                        PersistableOperation operation)
{
    for (IPersistableWindow* window : windows)
        if (window)
            DispatchPersistableWindow(manager, std::wstring(), *window, operation);
}

void SplitTokens(const std::wstring& text, const std::wstring& separators, std::vector<std::wstring>& tokens)
{
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = text.find_first_of(separators, start);
        const size_t stop = end == std::wstring::npos ? text.size() : end;
        if (stop > start)
            tokens.push_back(text.substr(start, stop - start));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
}

CWindowHider::CWindowHider(const std::vector<IPersistableWindow*>& windows) : m_windows(windows)
{
    for (IPersistableWindow* window : m_windows)
        if (platform::IWindowAccess* access = window ? window->GetPersistedWindow() : nullptr)
            access->Hide();
}

CWindowHider::~CWindowHider()
{
    // A window closed while it was hidden is gone and is left alone.
    for (IPersistableWindow* window : m_windows)
        if (platform::IWindowAccess* access = IPersistableWindow::IsLive(window) ? window->GetPersistedWindow() : nullptr)
            access->Restore();
}

bool TryLoadStringResource(uint32_t id, std::wstring& text)
{
    const auto package = platform::GetResourcePackage();
    return package && package->LoadString(id, text);
}

bool LoadModuleKeyRoot(std::wstring& text)
{
    return TryLoadStringResource(2014, text);
}

bool LoadModuleKeyProduct(std::wstring& text)
{
    return TryLoadStringResource(2015, text);
}

int64_t MillisecondsUntilEndOfDay(const CSystemTime& now)
{
    CSystemTime end = now;
    end.wHour = 23;
    end.wMinute = 59;
    end.wSecond = 59;
    end.wMilliseconds = 999;
    return end.Difference(now).TotalMilliseconds() + 147;
}

int64_t MillisecondsUntilEndOfDay(const Zentry::ServerConnection::COrdoSession* session)
{
    return MillisecondsUntilEndOfDay(session ? session->GetServerTime() : CSystemTime::Now());
}
