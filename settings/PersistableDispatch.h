#pragma once
// Small helpers the workspace manager and a few other callers share: handing
// one persistable object or a list of windows to a data manager under the
// right path, splitting persistence names, hiding windows while a workspace
// loads, the two resource strings of the module registry key, and the time
// until the end of the day.

#include <cstdint>
#include <string>
#include <vector>

#include "settings/PersistableDataManager.h"

class CSystemTime;
class IPersistableObject;
class IPersistableWindow;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

// The boolean by which a workspace's data tells that a window stays open
// after a load.
inline constexpr const wchar_t* kReopenWindowKey = L"ReopenWindow";
// The name prefix of deal confirmation boxes.
inline constexpr const wchar_t* kDealConfirmMsgBoxPrefix = L"DealConfirmMsgBox";

// A data manager's operation on (path, object): save, load or remove at path.
using PersistableOperation = void (CPersistableDataManager::*)(const CPersistableDataManager::Path&,
                                                               IPersistableObject&);

// Applies the operation under the one-name path of the data set, or of the
// object's own persistence name when the object is a workbook frame.
void DispatchPersistable(CPersistableDataManager& manager, const std::wstring& dataSetName,
                         IPersistableObject& object, PersistableOperation operation);
void DispatchPersistableWindow(CPersistableDataManager& manager, const std::wstring& dataSetName,
                               IPersistableWindow& window, PersistableOperation operation);
// Each window in list order, under the data set with the empty name.
void DispatchWindowList(CPersistableDataManager& manager, const std::vector<IPersistableWindow*>& windows,
                        PersistableOperation operation);

// Cuts the text at every character of the separators and appends the
// non-empty pieces in order.
void SplitTokens(const std::wstring& text, const std::wstring& separators, std::vector<std::wstring>& tokens);

// Hides the windows of a list while it lives and shows those still in its
// list again (restored) when it goes.
class CWindowHider
{
public:
    explicit CWindowHider(const std::vector<IPersistableWindow*>& windows);
    CWindowHider(const CWindowHider&) = delete;
    CWindowHider& operator=(const CWindowHider&) = delete;
    ~CWindowHider();
    // Forgets the windows: nothing is shown again.
    void Release() { m_windows.clear(); }

private:
    std::vector<IPersistableWindow*> m_windows;
};

// A string of the current resource package; false, with text unchanged, when
// there is no package or it lacks the string.
bool TryLoadStringResource(uint32_t id, std::wstring& text);
// Strings 2014 and 2015, which make up the module registry key.
bool LoadModuleKeyRoot(std::wstring& text);
bool LoadModuleKeyProduct(std::wstring& text);

// Milliseconds from now until 23:59:59.999 of the same day, plus 147, so
// that a timer set with it fires just after midnight. Now is the session's
// server time, or the system's UTC time without a session.
int64_t MillisecondsUntilEndOfDay(const Zentry::ServerConnection::COrdoSession* session);
int64_t MillisecondsUntilEndOfDay(const CSystemTime& now);
