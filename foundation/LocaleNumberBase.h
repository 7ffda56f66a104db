#pragma once
// Numbers that users read and type, written and read with the decimal and
// digit-grouping symbols of their regional settings. CLocaleNumberBase holds
// the rules; CLocale (foundation/Locale.h) supplies the symbols of one
// standard locale. Numbers that are stored or exchanged (invariant text) never
// go through the user's formatters: they use a formatter over the classic
// locale, without grouping.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CLocaleNumberBase
{
public:
    // A parsed number as the text gave it: digits over a power of ten, never
    // reduced (1.50 with two decimals is 150/100).
    struct Rational
    {
        std::int64_t numerator = 0;
        std::int64_t denominator = 1;
    };

    virtual ~CLocaleNumberBase() = default;

    // Reads a number: group symbols are ignored, the last decimal symbol marks
    // the fraction, an optional leading sign. False (out untouched) for an
    // empty text, any other character, or a text without a digit.
    virtual bool ParseDouble(const std::wstring& text, double& value) const;
    // Reads a number exactly, keeping at most maxDecimals fraction digits and
    // rounding half away from zero on the first dropped digit. Group symbols
    // are not accepted. False (out untouched) when the text is no number or the
    // value does not fit in 64 bits.
    virtual bool ParseRational(const std::wstring& text, unsigned maxDecimals, Rational& value) const;
    // Writes x rounded to maxDecimals, trailing zeros dropped down to
    // minDecimals (padded up to it), grouped when asked and the process-wide
    // switch is on. Values within 1e-7 of zero are "0". Always true.
    virtual bool FormatDouble(double x, int minDecimals, int maxDecimals, std::wstring& text, int& decimals,
                              bool group) const;
    virtual bool Format(double x, int minDecimals, int maxDecimals, std::wstring& text, bool group) const;
    // Takes up the user's current regional settings.
    virtual void Reload() = 0;
    virtual wchar_t GetDecimalSeparator() const = 0;
    // The group symbol; 0 when the settings have none (numbers are then
    // written without groups).
    virtual wchar_t GetThousandsSeparator() const = 0;

    // Cuts the fraction to maxDecimals (no rounding), pads it to minDecimals,
    // drops trailing zeros down to minDecimals and a separator with no
    // decimals after it. Returns the decimals left.
    int TrimDecimals(int minDecimals, int maxDecimals, std::wstring& text) const;
    // Puts the user's group symbol into the integer digits of the text, by the
    // user's currency grouping.
    void ApplyGrouping(std::wstring& text) const;
    // Index of the last decimal separator, or -1.
    int FindDecimalSeparator(const std::wstring& text) const;
    // Characters after the last decimal separator; 0 when there is none.
    int CountDecimals(const std::wstring& text) const;
};

// Index of the first character that is not one of "-0123456789", or the
// text's length.
std::size_t FindNumberEnd(const std::wstring& text);

// Puts symbol into the integer digits of text by a grouping in the platform's
// text form ("3;0" groups of three; "3;2;0" three, then twos; "0" none; an
// empty text counts as "3;0"). A leading minus sign is never followed by a
// symbol.
void InsertDigitGroups(std::wstring& text, const std::wstring& grouping, wchar_t symbol);

// Kind 0: the number symbols; kind 1: the currency symbols; both over the
// user's default locale. Any other kind gives null.
std::unique_ptr<CLocaleNumberBase> CreateLocaleNumberFormat(int kind);

// The process-wide formatters over the user's default locale, created on
// first use, reloaded but never replaced.
CLocaleNumberBase& GetUserNumberLocale();
CLocaleNumberBase& GetUserCurrencyLocale();
void InitUserLocales();
// Called when the platform announces a change of the regional settings.
void ReloadUserLocales();

// The process-wide switch for group symbols in displayed numbers; off until
// the general settings set it.
void SetDisplayNumbersWithGroupSeparators(bool on);
bool GetDisplayNumbersWithGroupSeparators();

// x with up to maxDecimals decimals, through a number formatter made for this
// call alone, grouped.
std::wstring FormatDoubleText(double x, int maxDecimals);
