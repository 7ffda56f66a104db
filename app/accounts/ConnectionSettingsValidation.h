#pragma once
// The check of connection settings before they are tested or confirmed:
// the proxy addresses and the script address lose their blanks at both ends,
// and the proxy kind in force must have what it needs.

#include <string>

class CConnectionSettings;

// Trims the script, SOCKS and HTTP proxy addresses of the settings; true
// when they are valid, else false with every complaint run together in the
// message. Settings without the proxy switch are valid.
bool CheckConnectionSettings(CConnectionSettings& settings, std::wstring& message);
// The same, and an invalid setting is shown in the box "Connection Setting
// Error" (error icon, owned by the window).
bool ValidateSettings(CConnectionSettings& settings, void* owner);
