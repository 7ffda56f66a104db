#include "tests/support/FakeUserLocale.h"

#include <cstdlib>

namespace testsupport
{
namespace
{
// The punctuation of one facet (numbers or the national currency format).
template <typename Facet> class FakePunctuation : public Facet
{
public:
    explicit FakePunctuation(const FakeUserLocale::Symbols& symbols) : m_symbols(symbols) {}

protected:
    wchar_t do_decimal_point() const override { return m_symbols.decimal; }
    wchar_t do_thousands_sep() const override { return m_symbols.group; }
    std::string do_grouping() const override { return m_symbols.grouping; }

private:
    FakeUserLocale::Symbols m_symbols;
};
}

FakeUserLocale::FakeUserLocale(const Symbols& number, const Symbols& currency)
    : m_locale(std::locale(std::locale::classic(), new FakePunctuation<std::numpunct<wchar_t>>(number)),
               new FakePunctuation<std::moneypunct<wchar_t, false>>(currency)),
      m_previous(platform::SetUserLocaleSource(this))
{
}

FakeUserLocale::~FakeUserLocale()
{
    platform::SetUserLocaleSource(m_previous);
}

PinnedEnvironmentLocale::PinnedEnvironmentLocale(const char* name)
{
    if (const char* previous = std::getenv("LC_ALL"))
        m_previous = previous;
    ::setenv("LC_ALL", name, 1);
}

PinnedEnvironmentLocale::~PinnedEnvironmentLocale()
{
    if (m_previous)
        ::setenv("LC_ALL", m_previous->c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}
}
