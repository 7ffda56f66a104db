#pragma once
// Values and definitions shared by the price-format tests.

#include "foundation/DateList.h"
#include "foundation/LocaleNumberBase.h"
#include "records/AttribValueList.h"
#include "pricefmt/DataTypeDefMultiDateTime.h"
#include "pricefmt/FieldSelector.h"
#include "platform/time/WinTime.h"
#include "records/BlobField.h"
#include "records/DataField.h"
#include "tests/support/FakeUserLocale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pricefmttest
{
inline SYSTEMTIME Day(int year, int month, int day)
{
    SYSTEMTIME t;
    t.wYear = static_cast<uint16_t>(year);
    t.wMonth = static_cast<uint16_t>(month);
    t.wDay = static_cast<uint16_t>(day);
    return t;
}

inline CDataField Int(int32_t v)
{
    CDataField f;
    f.SetInt32(v);
    return f;
}
inline CDataField Dbl(double v)
{
    CDataField f;
    f.SetDouble(v);
    return f;
}
inline CDataField Text(const std::wstring& v)
{
    CDataField f;
    f.SetString(v);
    return f;
}
inline CDataField Bool(bool v)
{
    CDataField f;
    f.SetBool(v);
    return f;
}
inline CDataField Date(int year, int month, int day)
{
    CDataField f;
    f.SetSystemTime(Day(year, month, day));
    return f;
}
inline CDataField Doubles(const std::vector<double>& v)
{
    CDataField f;
    f.SetDoubleList(v);
    return f;
}
// A date list of full dates (day, month name, four-digit year).
inline CDataField Dates(const std::vector<SYSTEMTIME>& dates, const std::wstring& separator = L"/")
{
    CDateList list(separator);
    for (const SYSTEMTIME& d : dates)
        list.GetDates().emplace_back(d, 0x32u);
    CDataField f;
    SetDateListValue(f, list);
    return f;
}

// A value list of one slot holding the value on the side.
inline PrcFmt::CAttribValueList OneSlot(const CDataField& value, int32_t side = PrcFmt::SideCommon)
{
    CBlobField blob;
    PrcFmt::CAttribValueList list;
    // One slot, no values, read from a minimal body.
    const uint8_t body[] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    blob.AssignCopy(body, sizeof body, 3);
    list.ReadBody(blob, 6);
    list.GetWritableValue(0, side) = value;
    return list;
}

// A selector that answers the same sides for every definition.
class FixedSelector : public PrcFmt::CFieldSelector
{
public:
    explicit FixedSelector(uint8_t mask) : m_mask(mask) {}
    uint8_t Select(const CDataTypeDef&) const override { return m_mask; }

private:
    uint8_t m_mask;
};

// Installs number symbols for display texts ("." or "," decimal, no
// grouping) for the test's lifetime.
class UserNumbers : public testing::Test
{
protected:
    void UseDecimal(wchar_t decimal)
    {
        m_fake.reset();
        m_fake.emplace(testsupport::FakeUserLocale::Symbols{decimal, L' ', "\3"},
                       testsupport::FakeUserLocale::Symbols{decimal, L' ', "\3"});
        ReloadUserLocales();
    }
    void SetUp() override { UseDecimal(L'.'); }
    void TearDown() override
    {
        m_fake.reset();
        ReloadUserLocales();
    }

private:
    std::optional<testsupport::FakeUserLocale> m_fake;
};
}
