#pragma once
// The user's regional settings. The desktop platform asks its own settings
// store; here they are the C library's locale data of the locale that the
// environment names (LC_ALL, then the LC_* variable of the category, then
// LANG), read through the standard library's facets.

#include <locale>
#include <string>
#include <string_view>

namespace platform
{
// Where the user's default locale comes from. The real source follows the
// environment (read each time it is asked); tests install a source of their own.
class IUserLocaleSource
{
public:
    virtual ~IUserLocaleSource() = default;
    virtual std::locale GetDefaultLocale() const = 0;
};

// The user's default locale, from the installed source. The real source falls
// back to the classic locale when the environment names a locale that is not
// installed, as a C program's setlocale would leave it.
std::locale GetUserDefaultLocale();

// Installs a source (not owned; it must outlive its use); null restores the
// real one. Returns the source that was installed before.
IUserLocaleSource* SetUserLocaleSource(IUserLocaleSource* source) noexcept;

// The C library's grouping bytes (sizes of the digit groups from the right, a
// last size repeated, CHAR_MAX or a negative size ending the grouping) in the
// platform's text form: sizes joined by ';', ending in ";0" when the last size
// repeats. "\3" and "\3\3" give "3;0", "\3\2" gives "3;2;0", "\3\177" gives
// "3" and an empty grouping (no groups) gives "0".
std::wstring GroupingToText(std::string_view grouping);

// The monetary grouping of the user's default locale in the text form above
// (the national currency format's grouping).
std::wstring GetUserMonetaryGrouping();
}
