#pragma once
// A number formatter over one standard locale: its punctuation facet gives
// the decimal and group symbols. CLocale<std::numpunct<wchar_t>> formats
// numbers, CLocale<std::moneypunct<wchar_t>> amounts in the national currency
// format. Over std::locale::classic() it gives invariant text.

#include "foundation/LocaleNumberBase.h"

#include <locale>

#include "platform/locale/UserLocale.h"

template <typename Facet> class CLocale : public CLocaleNumberBase
{
public:
    explicit CLocale(const std::locale& locale) : m_locale(locale) {}

    void Reload() override { m_locale = platform::GetUserDefaultLocale(); }
    wchar_t GetDecimalSeparator() const override { return std::use_facet<Facet>(m_locale).decimal_point(); }
    // A facet without a grouping has no group symbol, whatever character it
    // reports (the standard library reports "," for settings whose group
    // symbol is empty, also where "," is their decimal symbol).
    wchar_t GetThousandsSeparator() const override
    {
        const Facet& facet = std::use_facet<Facet>(m_locale);
        return facet.grouping().empty() ? wchar_t{0} : facet.thousands_sep();
    }

private:
    std::locale m_locale;
};
