#pragma once
// For the tests of user-facing number text: installs chosen regional symbols
// (FakeUserLocale), reloads the process-wide formatters and sets the
// group-separator switch; the destructor restores the real settings with the
// switch off. Header-only: the formatters live in foundation, which the
// support library does not link.

#include <optional>

#include "foundation/LocaleNumberBase.h"
#include "tests/support/FakeUserLocale.h"

namespace testsupport
{
class ScopedUserSymbols
{
public:
    using Symbols = FakeUserLocale::Symbols;

    ScopedUserSymbols(const Symbols& number, const Symbols& currency, bool groupSeparators = true)
    {
        Install(number, currency);
        SetDisplayNumbersWithGroupSeparators(groupSeparators);
    }
    ~ScopedUserSymbols()
    {
        SetDisplayNumbersWithGroupSeparators(false);
        m_fake.reset();
        ReloadUserLocales();
    }
    ScopedUserSymbols(const ScopedUserSymbols&) = delete;
    ScopedUserSymbols& operator=(const ScopedUserSymbols&) = delete;

    void Install(const Symbols& number, const Symbols& currency)
    {
        m_fake.reset();
        m_fake.emplace(number, currency);
        ReloadUserLocales();
    }

private:
    std::optional<FakeUserLocale> m_fake;
};
}
