#pragma once
// Stand-ins for the user's regional settings. FakeUserLocale installs, for its
// lifetime, a user locale with chosen number and currency symbols and digit
// grouping (the C library's grouping bytes, "\3" for groups of three).
// PinnedEnvironmentLocale sets LC_ALL for its lifetime, so the real source
// reads a named locale (en_GB.UTF-8, which ./test.sh generates).

#include "platform/locale/UserLocale.h"

#include <optional>
#include <string>

namespace testsupport
{
class FakeUserLocale : public platform::IUserLocaleSource
{
public:
    struct Symbols
    {
        wchar_t decimal;
        wchar_t group;
        std::string grouping;
    };
    FakeUserLocale(const Symbols& number, const Symbols& currency);
    ~FakeUserLocale() override;
    FakeUserLocale(const FakeUserLocale&) = delete;
    FakeUserLocale& operator=(const FakeUserLocale&) = delete;

    std::locale GetDefaultLocale() const override { return m_locale; }

private:
    std::locale m_locale;
    platform::IUserLocaleSource* m_previous;
};

class PinnedEnvironmentLocale
{
public:
    explicit PinnedEnvironmentLocale(const char* name);
    ~PinnedEnvironmentLocale();
    PinnedEnvironmentLocale(const PinnedEnvironmentLocale&) = delete;
    PinnedEnvironmentLocale& operator=(const PinnedEnvironmentLocale&) = delete;

private:
    std::optional<std::string> m_previous;
};
}
