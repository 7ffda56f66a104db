#pragma once
// The out-of-process road of the proxy auto-configuration client: start the
// proxy discovery program from this program's own folder, wait for it, and
// read the proxy list it writes. The trading client takes this road, so no
// downloaded script ever runs inside it.

#include "NetUtils/ProxyList.h"

#include <chrono>
#include <iosfwd>
#include <string>

// How the log names the program.
inline constexpr const wchar_t* kAutoProxyClientName = L"AutoProxy Client";

// The program's path beside the given module path: everything from the last
// '\' or '/' is replaced by "/pacwalker"; a path without separator gives the
// bare name; an empty path gives an empty result.
std::wstring GetAutoProxyClientPath(const std::wstring& modulePath);

// Evaluates the script (auto-detected when the address is empty) for the
// target. The list holds the entries afterwards, or nothing on any failure.
// Every step is written to the log (nothing when it is null).
void RunAutoProxyClient(ProxyList& list, const std::wstring& scriptAddress, const std::wstring& targetAddress,
                        std::wostream* log);

// The same with the program's path and the wait given.
void RunAutoProxyClient(ProxyList& list, const std::wstring& scriptAddress, const std::wstring& targetAddress,
                        std::wostream* log, const std::wstring& programPath, std::chrono::milliseconds timeout);
