#pragma once
// The machine the client runs on, as thirteen texts: operating-system
// version, processor, number of processors, user and system locale, time
// zone, six memory figures and the web browser component's version. The
// record is filled on demand, shown by the system information dialog with
// the labels below, and carried in the login request (its blob form is in
// records/SystemInfoReportBlob.h). The small machine queries the rest of the
// client shares live here too.
//
// This platform's equivalents: the kernel's version (uname) for the
// operating system; the processor identification instruction; the POSIX
// locale names mapped to the platform's locale identifiers (127, the
// invariant locale, for C and POSIX; 4096, the identifier of a locale that
// has none, for a name the table does not know); the C library's time-zone
// abbreviations; physical memory plus swap as the page file; the host name
// as the computer name; the root file system's identifier as the system
// volume's serial number. The web browser component's version is read from
// the registry stand-in, where this platform has none: "Unknown".

#include "platform/registry/Registry.h"

#include <array>
#include <cstdint>
#include <string>

struct MEMORYSTATUSEX;
struct SYSTEM_INFO;

class CSystemInfoReport
{
public:
    static constexpr int kCount = 13;

    // Produces every text, index 0 to 12 in order, and stores what each gave.
    void Collect();
    // All thirteen texts become empty.
    void Clear();
    static constexpr int GetCount() noexcept { return kCount; }
    // The text of an index 0 to 12; empty for any other index.
    const std::wstring& GetItem(int index) const;
    // Ignored for an index outside 0 to 12.
    void SetItem(int index, const std::wstring& text);

private:
    std::array<std::wstring, kCount> m_items;
};

// Produces one text (index 0 to 12); false when its source is unavailable,
// the text then being its default ("Unknown" for 0 and 12, else empty).
bool GetSystemInfoItem(int index, std::wstring& text);
// The key and the label of an index ("OS", "OS Version", ...); "Unknown" for
// an index outside 0 to 12.
std::wstring GetSystemInfoKey(int index);
std::wstring GetSystemInfoLabel(int index);

// A locale identifier as "<name> (<code>)", for example "English - United
// Kingdom (en-gb)" for 2057; an identifier the table does not know prints
// its number twice, "1234 (1234)".
std::wstring GetLocaleText(uint32_t localeId);
// The identifier of a POSIX locale name such as "en_GB.UTF-8".
uint32_t GetLocaleIdFromName(const std::string& name);

// The native system information (zeroed first).
void GetNativeSystemInfoSafe(SYSTEM_INFO& info);
// Zeroes the status and sets its length 64, then asks the platform; false
// when it cannot answer.
bool GetMemoryStatusEx(MEMORYSTATUSEX& status);
// The platform's product type for a version; this platform has no product
// types, so the answer is always false.
bool GetProductInfoSafe(uint32_t major, uint32_t minor, uint32_t servicePackMajor, uint32_t servicePackMinor,
                        uint32_t& productType);
// The computer's name (the host name up to its first dot, at most
// kComputerNameLength characters); false, with the output unchanged, when the
// platform cannot tell.
inline constexpr size_t kComputerNameLength = 15;
bool GetLocalComputerName(std::wstring& name);
// The system volume's serial number; kept after the first success, asked
// again after a failure. Meant for the window thread.
bool GetSystemVolumeSerial(uint32_t& serial);

// A text value of a registry key, the key opened for reading; false when the
// key or the value is missing or the value holds no text.
bool ReadRegistryText(platform::RegistryKey root, const std::wstring& keyPath, const std::wstring& valueName, std::wstring& text);

// "%.2f %s" with the size in the largest unit of B, KB, MB, GB, TB and PB
// that leaves it at least 1 (1024 to a unit): 1023 gives "1023.00 B", 1536
// "1.50 KB", 3221225472 "3.00 GB".
std::wstring FormatByteSize(double bytes);
std::wstring FormatByteSize(uint64_t bytes);
