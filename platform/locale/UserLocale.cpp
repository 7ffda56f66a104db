#include "platform/locale/UserLocale.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace platform
{
namespace
{
class EnvironmentLocaleSource : public IUserLocaleSource
{
public:
    // Building a named locale reads a dozen locale files, and dates and
    // numbers ask for it at every conversion: the locale is built once for
    // each setting of the environment's locale variables and kept while they
    // stay as they are.
    std::locale GetDefaultLocale() const override
    {
        std::string key;
        for (const char* variable : {"LC_ALL", "LC_COLLATE", "LC_CTYPE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME",
                                     "LC_MESSAGES", "LANG"})
        {
            if (const char* value = std::getenv(variable))
                key += value;
            key += '\0';
        }
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_built || key != m_key)
        {
            m_locale = Build();
            m_key = std::move(key);
            m_built = true;
        }
        return m_locale;
    }

private:
    static std::locale Build()
    {
        try
        {
            return std::locale("");
        }
        catch (const std::runtime_error&)
        {
            return std::locale::classic();
        }
    }

    mutable std::mutex m_lock;
    mutable bool m_built = false;
    mutable std::string m_key;
    mutable std::locale m_locale;
};

EnvironmentLocaleSource g_environmentSource;
std::atomic<IUserLocaleSource*> g_localeSource{&g_environmentSource};
}

std::locale GetUserDefaultLocale()
{
    return g_localeSource.load()->GetDefaultLocale();
}

IUserLocaleSource* SetUserLocaleSource(IUserLocaleSource* source) noexcept
{
    IUserLocaleSource* previous = g_localeSource.exchange(source ? source : &g_environmentSource);
    return previous == &g_environmentSource ? nullptr : previous;
}

std::wstring GroupingToText(std::string_view grouping)
{
    // Sizes up to the end of the grouping or its terminator.
    std::wstring sizes[16];
    size_t count = 0;
    bool repeats = true;
    for (const char size : grouping)
    {
        if (size <= 0 || size == CHAR_MAX)
        {
            repeats = false;
            break;
        }
        if (count == std::size(sizes))
            break;
        sizes[count++] = std::to_wstring(static_cast<int>(size));
    }
    if (count == 0)
        return L"0";
    // A repeated last size is said once: "\3\3" is "3;0".
    if (repeats)
        while (count > 1 && sizes[count - 1] == sizes[count - 2])
            --count;
    std::wstring text;
    for (size_t i = 0; i < count; ++i)
    {
        if (i)
            text += L';';
        text += sizes[i];
    }
    if (repeats)
        text += L";0";
    return text;
}

std::wstring GetUserMonetaryGrouping()
{
    const std::locale locale = GetUserDefaultLocale();
    return GroupingToText(std::use_facet<std::moneypunct<wchar_t, false>>(locale).grouping());
}
}
