#include "foundation/SystemInfoReport.h"

#include "foundation/StringConversions.h"
#include "foundation/TextUtility.h"
#include "platform/registry/Registry.h"
#include "platform/system/SystemInfo.h"
#include "platform/text/Text.h"
#include "platform/locale/UserLocale.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string_view>
#include <vector>

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
constexpr const wchar_t kUnknownItem[] = L"Unknown";
// The platform's identifiers for the invariant locale and for a locale that
// has no identifier of its own.
constexpr uint32_t kInvariantLocale = 127;
constexpr uint32_t kUnspecifiedLocale = 4096;

struct ItemNames
{
    const wchar_t* key;
    const wchar_t* label;
};

constexpr ItemNames kItems[CSystemInfoReport::kCount] = {
    {L"OS", L"OS Version"},
    {L"Processor", L"Processor"},
    {L"NumberOfProcessors", L"Number of Processors"},
    {L"UserLocale", L"User Locale"},
    {L"SystemLocale", L"System Locale"},
    {L"TimeZone", L"Time Zone Name"},
    // This system has no page file: the rows show its swap space, under the
    // keys that readers of the record know.
    {L"AvailPageFileSpace", L"Available Swap Space"},
    {L"TotalPageFileSpace", L"Total Swap Space"},
    {L"AvailPhysicalMemory", L"Available Physical Memory"},
    {L"TotalPhysicalMemory", L"Total Physical Memory"},
    {L"AvailVirtualMemory", L"Available Virtual Memory"},
    {L"TotalVirtualMemory", L"Total Virtual Memory"},
    {L"IE", L"Internet Explorer Version"},
};

struct LocaleEntry
{
    uint32_t id;
    const wchar_t* code;
    const wchar_t* name;
};

// Searched from the top; the first match wins.
constexpr LocaleEntry kLocales[] = {
    {1078, L"af", L"Afrikaans"},
    {1052, L"sq", L"Albanian"},
    {5121, L"ar-dz", L"Arabic - Algeria"},
    {15361, L"ar-bh", L"Arabic - Bahrain"},
    {3073, L"ar-eg", L"Arabic - Egypt"},
    {2049, L"ar-iq", L"Arabic - Iraq"},
    {11265, L"ar-jo", L"Arabic - Jordan"},
    {13313, L"ar-kw", L"Arabic - Kuwait"},
    {12289, L"ar-lb", L"Arabic - Lebanon"},
    {4097, L"ar-ly", L"Arabic - Libya"},
    {6145, L"ar-ma", L"Arabic - Morocco"},
    {8193, L"ar-om", L"Arabic - Oman"},
    {16385, L"ar-qa", L"Arabic - Qatar"},
    {1025, L"ar-sa", L"Arabic - Saudi Arabia"},
    {10241, L"ar-sy", L"Arabic - Syria"},
    {7169, L"ar-tn", L"Arabic - Tunisia"},
    {14337, L"ar-ae", L"Arabic - United Arab Emirates"},
    {9217, L"ar-ye", L"Arabic - Yemen"},
    {1067, L"hy", L"Armenian"},
    {2092, L"az-az", L"Azeri - Cyrillic"},
    {1068, L"az-az", L"Azeri - Latin"},
    {1069, L"eu", L"Basque"},
    {1059, L"be", L"Belarusian"},
    {1026, L"bg", L"Bulgarian"},
    {1027, L"ca", L"Catalan"},
    {2052, L"zh-cn", L"Chinese - China"},
    {3076, L"zh-hk", L"Chinese - Hong Kong SAR"},
    {5124, L"zh-mo", L"Chinese - Macau SAR"},
    {4100, L"zh-sg", L"Chinese - Singapore"},
    {1028, L"zh-tw", L"Chinese - Taiwan"},
    {1050, L"hr", L"Croatian"},
    {1029, L"cs", L"Czech"},
    {1030, L"da", L"Danish"},
    {2067, L"nl-be", L"Dutch - Belgium"},
    {1043, L"nl-nl", L"Dutch - Netherlands"},
    {3081, L"en-au", L"English - Australia"},
    {10249, L"en-bz", L"English - Belize"},
    {4105, L"en-ca", L"English - Canada"},
    {9225, L"en-cb", L"English - Caribbean"},
    {6153, L"en-ie", L"English - Ireland"},
    {8201, L"en-jm", L"English - Jamaica"},
    {5129, L"en-nz", L"English - New Zealand"},
    {13321, L"en-ph", L"English - Phillippines"},
    {7177, L"en-za", L"English - South Africa"},
    {11273, L"en-tt", L"English - Trinidad"},
    {2057, L"en-gb", L"English - United Kingdom"},
    {1033, L"en-us", L"English - United States"},
    {1061, L"et", L"Estonian"},
    {1080, L"fo", L"Faroese"},
    {1065, L"fa", L"Farsi"},
    {1035, L"fi", L"Finnish"},
    {2060, L"fr-be", L"French - Belgium"},
    {3084, L"fr-ca", L"French - Canada"},
    {1036, L"fr-fr", L"French - France"},
    {5132, L"fr-lu", L"French - Luxembourg"},
    {4108, L"fr-ch", L"French - Switzerland"},
    {2108, L"gd-ie", L"Gaelic - Ireland"},
    {1084, L"gd", L"Gaelic - Scotland"},
    {3079, L"de-at", L"German - Austria"},
    {1031, L"de-de", L"German - Germany"},
    {5127, L"de-li", L"German - Liechtenstein"},
    {4103, L"de-lu", L"German - Luxembourg"},
    {2055, L"de-ch", L"German - Switzerland"},
    {1032, L"el", L"Greek"},
    {1037, L"he", L"Hebrew"},
    {1081, L"hi", L"Hindi"},
    {1038, L"hu", L"Hungarian"},
    {1039, L"is", L"Icelandic"},
    {1057, L"id", L"Indonesian"},
    {1040, L"it-it", L"Italian - Italy"},
    {2064, L"it-ch", L"Italian - Switzerland"},
    {1041, L"ja", L"Japanese"},
    {1042, L"ko", L"Korean"},
    {1062, L"lv", L"Latvian"},
    {1063, L"lt", L"Lithuanian"},
    {1071, L"mk", L"Macedonian (FYROM)"},
    {1086, L"ms-my", L"Malay - Malaysia"},
    {2110, L"ms-bn", L"Malay \u2013 Brunei"},
    {1082, L"mt", L"Maltese"},
    {1102, L"mr", L"Marathi"},
    {1044, L"no-no", L"Norwegian - Bokml"},
    {2068, L"no-no", L"Norwegian - Nynorsk"},
    {1045, L"pl", L"Polish"},
    {1046, L"pt-br", L"Portuguese - Brazil"},
    {2070, L"pt-pt", L"Portuguese - Portugal"},
    {1047, L"rm", L"Raeto-Romance"},
    {2072, L"ro-mo", L"Romanian - Moldova"},
    {1048, L"ro", L"Romanian - Romania"},
    {2073, L"ru-mo", L"Russian - Moldova"},
    {1049, L"ru", L"Russian"},
    {1103, L"sa", L"Sanskrit"},
    {3098, L"sr-sp", L"Serbian - Cyrillic"},
    {2074, L"sr-sp", L"Serbian - Latin"},
    {1074, L"tn", L"Setsuana"},
    {1051, L"sk", L"Slovak"},
    {1060, L"sl", L"Slovenian"},
    {1070, L"sb", L"Sorbian"},
    {1072, L"st", L"Southern Sotho"},
    {11274, L"es-ar", L"Spanish - Argentina"},
    {16394, L"es-bo", L"Spanish - Bolivia"},
    {13322, L"es-cl", L"Spanish - Chile"},
    {9226, L"es-co", L"Spanish - Colombia"},
    {5130, L"es-cr", L"Spanish - Costa Rica"},
    {7178, L"es-do", L"Spanish - Dominican Republic"},
    {12298, L"es-ec", L"Spanish - Ecuador"},
    {17418, L"es-sv", L"Spanish - El Salvador"},
    {4106, L"es-gt", L"Spanish - Guatemala"},
    {18442, L"es-hn", L"Spanish - Honduras"},
    {2058, L"es-mx", L"Spanish - Mexico"},
    {19466, L"es-ni", L"Spanish - Nicaragua"},
    {6154, L"es-pa", L"Spanish - Panama"},
    {15370, L"es-py", L"Spanish - Paraguay"},
    {10250, L"es-pe", L"Spanish - Peru"},
    {20490, L"es-pr", L"Spanish - Puerto Rico"},
    {1034, L"es-es", L"Spanish - Spain"},
    {14346, L"es-uy", L"Spanish - Uruguay"},
    {8202, L"es-ve", L"Spanish - Venezuela"},
    {1089, L"sw", L"Swahili"},
    {2077, L"sv-fi", L"Swedish - Finland"},
    {1053, L"sv-se", L"Swedish - Sweden"},
    {1097, L"ta", L"Tamil"},
    {1092, L"tt", L"Tatar"},
    {1054, L"th", L"Thai"},
    {1073, L"ts", L"Tsonga"},
    {1055, L"tr", L"Turkish"},
    {1058, L"uk", L"Ukrainian"},
    {1056, L"ur", L"Urdu"},
    {2115, L"uz-uz", L"Uzbek - Cyrillic"},
    {1091, L"uz-uz", L"Uzbek \u2013 Latin"},
    {1066, L"vi", L"Vietnamese"},
    {1076, L"xh", L"Xhosa"},
    {1085, L"yi", L"Yiddish"},
    {1077, L"zu", L"Zulu"},
};

bool OperatingSystemText(std::wstring& text)
{
    text = kUnknownItem;
    utsname name;
    if (uname(&name) != 0)
        return false;
    // The release starts with major.minor.patch, as in "6.1.0-18-amd64".
    unsigned numbers[3] = {0, 0, 0};
    const char* p = name.release;
    const char* end = name.release + std::strlen(name.release);
    for (int i = 0; i < 3 && p < end; ++i)
    {
        const auto result = std::from_chars(p, end, numbers[i]);
        p = result.ptr;
        if (p < end && *p == '.')
            ++p;
        else
            break;
    }
    text = std::to_wstring(numbers[0]) + L"." + std::to_wstring(numbers[1]) + L"." + std::to_wstring(numbers[2]) +
           L" " + ToWideString(std::string(name.sysname) + " " + name.release) + L"\n";
    return true;
}

std::wstring ArchitectureName(uint16_t architecture, bool& known)
{
    known = true;
    switch (architecture)
    {
    case PROCESSOR_ARCHITECTURE_INTEL: return L"x86";
    case PROCESSOR_ARCHITECTURE_IA64: return L"Itanium";
    case PROCESSOR_ARCHITECTURE_AMD64: return L"x64";
    case PROCESSOR_ARCHITECTURE_UNKNOWN: return kUnknownItem;
    default: known = false; return std::wstring();
    }
}

// Characters of the registers, least significant byte first, up to a zero byte.
std::string RegisterText(const uint32_t* registers, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        for (int shift = 0; shift < 32; shift += 8)
        {
            const char c = static_cast<char>((registers[i] >> shift) & 0xFF);
            if (c == '\0')
                return text;
            text.push_back(c);
        }
    return text;
}

bool ProcessorText(std::wstring& text)
{
    text.clear();
    platform::ISystemInfoSource& source = platform::GetSystemInfoSource();
    uint32_t r[4] = {};
    std::wstring vendor, brand;
    unsigned stepping = 0, model = 0, family = 0;
    if (source.CpuId(0, r))
    {
        const uint32_t order[3] = {r[1], r[3], r[2]};
        vendor = ToWideString(RegisterText(order, 3));
    }
    if (source.CpuId(1, r))
    {
        stepping = r[0] & 0xF;
        model = (r[0] >> 4) & 0xF;
        family = (r[0] >> 8) & 0xF;
    }
    if (source.CpuId(0x80000000, r) && r[0] >= 0x80000004)
    {
        uint32_t leaves[12] = {};
        bool complete = true;
        for (uint32_t i = 0; i < 3; ++i)
            complete = complete && source.CpuId(0x80000002 + i, leaves + 4 * i);
        if (complete)
            brand = TrimBlanks(ToWideString(RegisterText(leaves, 12)));
    }
    SYSTEM_INFO info;
    GetNativeSystemInfoSafe(info);
    bool known = false;
    const std::wstring architecture = ArchitectureName(info.wProcessorArchitecture, known);
    if (!known)
        return false;
    const auto numbered = [](const wchar_t* name, unsigned value) {
        return value ? std::wstring(name) + L" " + std::to_wstring(value) : std::wstring();
    };
    std::wstring joined = architecture + L" " + vendor + L" " + brand + L" " + numbered(L"Family", family) + L" " +
                          numbered(L"Model", model) + L" " + numbered(L"Stepping", stepping);
    joined = TrimBlanks(joined);
    for (size_t pair; (pair = joined.find(L"  ")) != std::wstring::npos;)
        joined.erase(pair, 1);
    text = joined;
    return true;
}

// The value of the locale category that formats numbers in a locale name,
// which may name each category apart ("LC_CTYPE=...;LC_NUMERIC=...").
std::string FormatLocaleName(const std::string& name)
{
    if (name.find('=') == std::string::npos)
        return name;
    const size_t numeric = name.find("LC_NUMERIC=");
    const size_t start = numeric != std::string::npos ? numeric + 11 : name.find('=') + 1;
    return name.substr(start, name.find(';', start) - start);
}

// The system's default locale: LANG of the system's locale settings.
std::string SystemLocaleName()
{
    for (const char* path : {"/etc/default/locale", "/etc/locale.conf"})
    {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
        {
            if (line.compare(0, 5, "LANG=") != 0)
                continue;
            std::string value = line.substr(5);
            value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
            return value;
        }
    }
    return "C";
}

// A locale of the table by its name and code; any other by the name the
// system gives it ("C", "C.UTF-8", "xx_YY.UTF-8"), which says more than the
// number it would otherwise be shown as.
std::wstring LocaleItemText(const std::string& name)
{
    const uint32_t id = GetLocaleIdFromName(name);
    for (const LocaleEntry& entry : kLocales)
        if (entry.id == id)
            return GetLocaleText(id);
    return ToWideString(name.empty() ? std::string("C") : name);
}

bool TimeZoneText(std::wstring& text)
{
    text.clear();
    tzset();
    const time_t now = time(nullptr);
    tm local{};
    if (!localtime_r(&now, &local))
        return false;
    const char* name = tzname[local.tm_isdst > 0 ? 1 : 0];
    std::string narrow = name ? name : "";
    if (narrow.size() > 255)
        narrow.resize(255);
    text = ToWideString(narrow);
    return true;
}

// The web browser component's version from the registry: its "Version"
// text, else the release its "Build" names. No such component exists on this
// platform, so the text is normally "Unknown".
bool BrowserVersionText(std::wstring& text)
{
    text = kUnknownItem;
    const std::wstring key = L"Software\\Microsoft\\Internet Explorer";
    std::wstring value;
    if (ReadRegistryText(platform::kHkeyLocalMachine, key, L"Version", value))
    {
        text = value;
        return true;
    }
    if (!ReadRegistryText(platform::kHkeyLocalMachine, key, L"Build", value))
        return false;
    static const struct
    {
        const wchar_t* build;
        const wchar_t* version;
    } builds[] = {{L"308", L"IE 1.0)"}, {L"520", L"IE 2.0"},   {L"1155", L"IE 3.0"},
                  {L"1158", L"IE 3.0"}, {L"1215", L"IE 3.01"}, {L"1300", L"IE 3.02"}};
    for (const auto& known : builds)
        if (value == known.build)
        {
            text = known.version;
            return true;
        }
    return false;
}

bool MemoryText(int index, std::wstring& text)
{
    text.clear();
    MEMORYSTATUSEX status;
    if (!GetMemoryStatusEx(status))
        return false;
    // The system's page file figures are its physical memory and its swap
    // together: the swap figures are what lies beyond the physical memory.
    const auto beyond = [](uint64_t all, uint64_t physical) { return all > physical ? all - physical : 0; };
    const uint64_t figures[] = {beyond(status.ullAvailPageFile, status.ullAvailPhys),
                                beyond(status.ullTotalPageFile, status.ullTotalPhys),
                                status.ullAvailPhys,
                                status.ullTotalPhys,
                                status.ullAvailVirtual,
                                status.ullTotalVirtual};
    text = FormatByteSize(figures[index - 6]);
    return true;
}
}

void CSystemInfoReport::Collect()
{
    for (int index = 0; index < kCount; ++index)
        GetSystemInfoItem(index, m_items[static_cast<size_t>(index)]);
}

void CSystemInfoReport::Clear()
{
    for (auto& item : m_items)
        item.clear();
}

const std::wstring& CSystemInfoReport::GetItem(int index) const
{
    static const std::wstring none;
    return index >= 0 && index < kCount ? m_items[static_cast<size_t>(index)] : none;
}

void CSystemInfoReport::SetItem(int index, const std::wstring& text)
{
    if (index >= 0 && index < kCount)
        m_items[static_cast<size_t>(index)] = text;
}

bool GetSystemInfoItem(int index, std::wstring& text)
{
    switch (index)
    {
    case 0: return OperatingSystemText(text);
    case 1: return ProcessorText(text);
    case 2:
    {
        SYSTEM_INFO info;
        GetNativeSystemInfoSafe(info);
        text = std::to_wstring(info.dwNumberOfProcessors);
        return true;
    }
    case 3: text = LocaleItemText(FormatLocaleName(platform::GetUserDefaultLocale().name())); return true;
    case 4: text = LocaleItemText(SystemLocaleName()); return true;
    case 5: return TimeZoneText(text);
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: return MemoryText(index, text);
    case 12: return BrowserVersionText(text);
    default: text.clear(); return false;
    }
}

std::wstring GetSystemInfoKey(int index) { return index >= 0 && index < CSystemInfoReport::kCount ? kItems[index].key : kUnknownItem; }

std::wstring GetSystemInfoLabel(int index)
{
    return index >= 0 && index < CSystemInfoReport::kCount ? kItems[index].label : kUnknownItem;
}

std::wstring GetLocaleText(uint32_t localeId)
{
    for (const LocaleEntry& entry : kLocales)
        if (entry.id == localeId)
            return std::wstring(entry.name) + L" (" + entry.code + L")";
    const std::wstring number = std::to_wstring(localeId);
    return number + L" (" + number + L")";
}

uint32_t GetLocaleIdFromName(const std::string& name)
{
    // "en_GB.UTF-8@euro" is the code "en-gb".
    std::string base = name.substr(0, name.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX")
        return kInvariantLocale;
    std::wstring code;
    for (char c : base)
        code.push_back(c == '_' ? L'-' : static_cast<wchar_t>(std::tolower(static_cast<unsigned char>(c))));
    for (const std::wstring& candidate : {code, code.substr(0, code.find(L'-'))})
        for (const LocaleEntry& entry : kLocales)
            if (candidate == entry.code)
                return entry.id;
    return kUnspecifiedLocale;
}

void GetNativeSystemInfoSafe(SYSTEM_INFO& info)
{
    info = SYSTEM_INFO();
    platform::GetSystemInfoSource().GetNativeSystemInfo(info);
}

bool GetMemoryStatusEx(MEMORYSTATUSEX& status)
{
    status = MEMORYSTATUSEX();
    status.dwLength = sizeof(MEMORYSTATUSEX);
    return platform::GetSystemInfoSource().GlobalMemoryStatusEx(status);
}

bool GetProductInfoSafe(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t&) { return false; }

bool GetLocalComputerName(std::wstring& name)
{
    std::string host;
    if (!platform::GetSystemInfoSource().GetHostName(host) || host.empty())
        return false;
    // The computer name is the host name without its domain, in at most the
    // 15 characters the platform's name buffer holds.
    name = ToWideString(host.substr(0, std::min(host.find('.'), kComputerNameLength)));
    return true;
}

bool GetSystemVolumeSerial(uint32_t& serial)
{
    static bool known = false;
    static uint32_t kept = 0;
    if (!known)
    {
        struct statvfs volume;
        if (statvfs("/", &volume) != 0)
            return false;
        const uint64_t id = volume.f_fsid;
        kept = static_cast<uint32_t>(id ^ (id >> 32));
        known = true;
    }
    serial = kept;
    return true;
}

bool ReadRegistryText(platform::RegistryKey root, const std::wstring& keyPath, const std::wstring& valueName,
                      std::wstring& text)
{
    platform::IRegistry& registry = platform::GetRegistry();
    platform::RegistryKey key = 0;
    if (registry.OpenKey(root, keyPath, platform::kKeyRead, key) != platform::kRegistryOk)
        return false;
    uint32_t kind = 0;
    std::vector<uint8_t> data;
    const bool found = registry.QueryValue(key, valueName, kind, data) == platform::kRegistryOk &&
                       (kind == platform::kRegSz || kind == platform::kRegExpandSz);
    registry.CloseKey(key);
    if (!found)
        return false;
    // UTF-16LE up to its terminator.
    std::wstring value = platform::FromUtf16LE(data.data(), data.size() / 2);
    text = value.substr(0, value.find(L'\0'));
    return true;
}

std::wstring FormatByteSize(double bytes)
{
    static const wchar_t* const units[] = {L"B", L"KB", L"MB", L"GB", L"TB", L"PB"};
    size_t unit = 0;
    while (bytes >= 1024 && unit + 1 < std::size(units))
    {
        bytes /= 1024;
        ++unit;
    }
    char number[64];
    const auto result = std::to_chars(number, number + sizeof(number), bytes, std::chars_format::fixed, 2);
    return ToWideString(std::string(number, result.ptr)) + L" " + units[unit];
}

std::wstring FormatByteSize(uint64_t bytes) { return FormatByteSize(static_cast<double>(bytes)); }
