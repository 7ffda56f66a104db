#include "records/PriceStepping.h"

#include "foundation/LocaleNumberBase.h"
#include "platform/framework/Archive.h"
#include "records/BlobField.h"

#include "tests/support/FakeUserLocale.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using CPrice = CPriceStepping::CPrice;

// Prices written in thousandths: P(1255) is 1.255.
CPrice P(int64_t thousandths)
{
    return CPrice(thousandths, 1000);
}

// Bands (1, 0.01) and (10, 0.05), default step 0.25; "." decimal symbol.
class PriceStepping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_locale.emplace(testsupport::FakeUserLocale::Symbols{L'.', L',', "\3"},
                         testsupport::FakeUserLocale::Symbols{L'.', L',', "\3"});
        ReloadUserLocales();
        SetDisplayNumbersWithGroupSeparators(true);
        m_banded.SetBands({{CPrice(1), CPrice(1, 100)}, {CPrice(10), CPrice(1, 20)}});
        m_banded.SetDefaultStep(CPrice(1, 4));
    }
    void TearDown() override
    {
        SetDisplayNumbersWithGroupSeparators(false);
        m_locale.reset();
        ReloadUserLocales();
    }

    std::optional<testsupport::FakeUserLocale> m_locale;
    CPriceStepping m_plain{0.01};
    CPriceStepping m_banded{0.01};
};

TEST_F(PriceStepping, CheckWithoutBandsNeedsMultiplesOfTheDefaultStep)
{
    std::wstring message = L"untouched";
    EXPECT_TRUE(m_plain.CheckPrice(P(1250), &message));
    EXPECT_TRUE(m_plain.CheckPrice(P(-1250), &message));
    EXPECT_EQ(message, L"untouched");
    EXPECT_FALSE(m_plain.CheckPrice(P(1255), nullptr));
    EXPECT_FALSE(m_plain.CheckPrice(P(1255), &message));
    EXPECT_EQ(message, L"Invalid Price Stepping \nPrice must be divisible by 0.01.");
}

TEST_F(PriceStepping, CheckWithBandsUsesTheBandOfTheMagnitude)
{
    for (int64_t valid : {990, 1000, 5050, -5050, 10000, 10250})
        EXPECT_TRUE(m_banded.CheckPrice(P(valid), nullptr)) << valid;

    std::wstring message;
    EXPECT_FALSE(m_banded.CheckPrice(P(5030), &message));
    EXPECT_EQ(message, L"Invalid Price Stepping\nPrices in range 1 to 10 must fall on a stepping increment of 0.05.");
    EXPECT_FALSE(m_banded.CheckPrice(P(10100), &message));
    EXPECT_EQ(message, L"Invalid Price Stepping\nPrices above 10 must fall on a stepping increment of 0.25.");
    EXPECT_FALSE(m_banded.CheckPrice(P(995), &message));
    EXPECT_EQ(message, L"Invalid Price Stepping\nPrices in range 0 to 1 must fall on a stepping increment of 0.01.");

    // Bounds in the user's number format.
    m_banded.SetBands({{CPrice(1), CPrice(1, 100)}, {CPrice(2500), CPrice(1, 20)}});
    EXPECT_FALSE(m_banded.CheckPrice(P(2500100), &message));
    EXPECT_EQ(message, L"Invalid Price Stepping\nPrices above 2,500 must fall on a stepping increment of 0.25.");
}

TEST_F(PriceStepping, StepsThatAreNotAboveZeroAcceptNothingAndMoveNothing)
{
    for (const CPrice& bad : {CPrice(0), CPrice(-1, 100)})
    {
        CPriceStepping zeroDefault(0.01);
        zeroDefault.SetDefaultStep(bad);
        CPriceStepping zeroBand(0.01);
        zeroBand.SetBands({{CPrice(1), bad}});
        for (const CPriceStepping* rules : {&zeroDefault, &zeroBand})
        {
            EXPECT_FALSE(rules->HasValidSteps());
            std::wstring message;
            EXPECT_FALSE(rules->CheckPrice(P(500), &message));
            EXPECT_EQ(message, L"Invalid Price Stepping\nThe stepping increments must be greater than zero.");
            CPrice price = P(503);
            rules->RoundToStep(price);
            rules->MoveUp(price, 2);
            rules->MoveDown(price, 2);
            rules->MovePrice(price, true, 1, -100, 100);
            EXPECT_EQ(price, P(503));
        }
    }
    EXPECT_TRUE(m_banded.HasValidSteps());
}

TEST_F(PriceStepping, RoundToStep)
{
    const struct
    {
        int64_t price, rounded;
    } cases[] = {{5020, 5000}, {5030, 5050}, {-5030, -5050}, {5025, 5050}, {5050, 5050},
                 {10100, 10000}, {10130, 10250}, {994, 990}, {0, 0}};
    for (const auto& c : cases)
    {
        CPrice price = P(c.price);
        m_banded.RoundToStep(price);
        EXPECT_EQ(price, P(c.rounded)) << c.price;
    }
}

TEST_F(PriceStepping, MoveUpCrossesIntoTheNextBand)
{
    const struct
    {
        int64_t price;
        int ticks;
        int64_t moved;
    } cases[] = {
        {9950, 3, 10500}, // one tick of 0.05 to 10, two of 0.25
        {990, 2, 1050},   // 0.01 to 1, then 0.05
        {5030, 1, 5050},  // rounding up uses the tick
        {5020, 1, 5050},  // rounding down does not
        {-990, 2, -1050}, // the magnitude moves, the sign stays
        {10000, 0, 10000},
    };
    for (const auto& c : cases)
    {
        CPrice price = P(c.price);
        m_banded.MoveUp(price, c.ticks);
        EXPECT_EQ(price, P(c.moved)) << c.price << " + " << c.ticks;
    }
}

TEST_F(PriceStepping, MoveDownWalksBandsAndContinuesBelowZero)
{
    CPrice price = P(20);
    m_plain.MoveDown(price, 5);
    EXPECT_EQ(price, P(-30));

    const struct
    {
        int64_t price;
        int ticks;
        int64_t moved;
    } cases[] = {
        {10500, 3, 9950}, // two ticks of 0.25 to 10, one of 0.05
        {1050, 2, 990},   // 0.05 to 1, then 0.01
        {5070, 1, 5050},  // rounding down uses the tick
        {20, 5, -30},     // below zero the first band's step goes on
        {20, 104, -1100}, // and the mirrored bands after it
        {-1050, 2, -990},
    };
    for (const auto& c : cases)
    {
        CPrice moved = P(c.price);
        m_banded.MoveDown(moved, c.ticks);
        EXPECT_EQ(moved, P(c.moved)) << c.price << " - " << c.ticks;
    }
}

TEST_F(PriceStepping, MovePriceReversesForNegativePricesAndClamps)
{
    CPrice price = P(1000);
    m_banded.MovePrice(price, true, 2, -100, 100);
    EXPECT_EQ(price, P(1100));
    price = P(-1000);
    m_banded.MovePrice(price, true, 2, -100, 100);
    EXPECT_EQ(price, P(-980)); // up for the user: the magnitude goes down
    price = P(9900);
    m_banded.MovePrice(price, true, 3, -100, 10.2);
    EXPECT_EQ(price, P(10200));
    price = P(1000);
    m_banded.MovePrice(price, false, 80, 0.5, 100);
    EXPECT_EQ(price, P(500));
}

TEST_F(PriceStepping, MovesFromZeroStartInTheFirstBand)
{
    const struct
    {
        bool banded;
        bool up;
        int ticks;
        int64_t moved;
    } cases[] = {
        {true, false, 2, -20}, {true, true, 2, 20}, {true, false, 102, -1100},
        {false, false, 2, -20}, {false, true, 2, 20},
    };
    for (const auto& c : cases)
    {
        const CPriceStepping& rules = c.banded ? m_banded : m_plain;
        CPrice price;
        rules.MovePrice(price, c.up, c.ticks, -100, 100);
        EXPECT_EQ(price, P(c.moved)) << c.banded << c.up << c.ticks;
        price = CPrice();
        if (c.up)
            rules.MoveUp(price, c.ticks);
        else
            rules.MoveDown(price, c.ticks);
        EXPECT_EQ(price, P(c.moved)) << c.banded << c.up << c.ticks;
    }
}

TEST_F(PriceStepping, BlobArchiveAndRowForms)
{
    CBlobField blob(128, nullptr, 3);
    EXPECT_EQ(m_plain.GetSerialisedSize(), 20);
    ASSERT_TRUE(m_banded.Write(blob));
    EXPECT_EQ(blob.GetPosition(), 84u);

    platform::MemoryStream stream;
    {
        platform::Archive store(stream, platform::Archive::Mode::store);
        m_banded.Serialize(store);
    }
    EXPECT_EQ(stream.Bytes().size(), 16u + 4u + 2 * 32u);
    stream.SeekToBegin();
    CPriceStepping loaded(0.5);
    platform::Archive load(stream, platform::Archive::Mode::load);
    loaded.Serialize(load);
    EXPECT_EQ(loaded, m_banded);

    CDataFieldVector row(1); // one field before the stepping
    auto add64 = [&row](int64_t v) {
        row.emplace_back();
        row.back().SetInt64(v);
    };
    add64(2);
    add64(8); // default step 2/8 = 1/4
    AppendDataFieldInt32(row, 2);
    for (int64_t v : {1, 1, 1, 100, 10, 1, 1, 20})
        add64(v);
    size_t index = 1;
    CPriceStepping fromRow(0.5);
    ASSERT_TRUE(fromRow.ReadFromRow(row, index));
    EXPECT_EQ(index, row.size());
    EXPECT_EQ(fromRow, m_banded);

    // A missing field, a mistyped one or a zero denominator stops the read.
    row.pop_back();
    index = 1;
    EXPECT_FALSE(fromRow.ReadFromRow(row, index));
    EXPECT_EQ(fromRow.GetBands().size(), 1u);
    index = 0;
    EXPECT_FALSE(fromRow.ReadFromRow(row, index));
    CDataFieldVector zero;
    for (int64_t v : {1, 0})
    {
        zero.emplace_back();
        zero.back().SetInt64(v);
    }
    index = 0;
    EXPECT_FALSE(fromRow.ReadFromRow(zero, index));
}
}

namespace
{
// Bands out of ascending threshold order, or two for one threshold, are bad
// data wherever they are read: the blob, the archive and the row form.
TEST_F(PriceStepping, BandsOutOfOrderAreRefusedWhereTheyAreRead)
{
    const CPrice cent(1, 100);
    const struct
    {
        std::vector<CPriceStepping::CBand> bands;
        bool read;
    } cases[] = {
        {{{CPrice(10), cent}, {CPrice(-1000000), CPrice(1, 10000000)}}, false},
        {{{CPrice(10), CPrice(1, 20)}, {CPrice(1), cent}}, false},
        {{{CPrice(1), cent}, {CPrice(1), CPrice(1, 20)}}, false},
        {{{CPrice(1), cent}, {CPrice(10), CPrice(1, 20)}, {CPrice(5), cent}}, false},
        {{{CPrice(1), cent}, {CPrice(10), CPrice(1, 20)}}, true},
        {{{CPrice(-5), cent}, {CPrice(10), CPrice(1, 20)}}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bands.size());
        CPriceStepping sent(0.25);
        sent.SetBands(c.bands);

        CBlobField blob(sent.GetSerialisedSize(), nullptr, 3);
        ASSERT_TRUE(sent.Write(blob));
        blob.SeekToBegin();
        CPriceStepping fromBlob(0.5);
        EXPECT_EQ(fromBlob.Read(blob), c.read);
        if (c.read)
            EXPECT_EQ(fromBlob, sent);

        platform::MemoryStream stream;
        {
            platform::Archive store(stream, platform::Archive::Mode::store);
            sent.Serialize(store);
        }
        stream.SeekToBegin();
        CPriceStepping fromArchive(0.5);
        platform::Archive load(stream, platform::Archive::Mode::load);
        if (c.read)
            EXPECT_NO_THROW(fromArchive.Serialize(load));
        else
            EXPECT_THROW(fromArchive.Serialize(load), platform::ArchiveError);

        CDataFieldVector row;
        auto add64 = [&row](int64_t v) {
            row.emplace_back();
            row.back().SetInt64(v);
        };
        add64(1);
        add64(4);
        AppendDataFieldInt32(row, static_cast<int32_t>(c.bands.size()));
        for (const auto& [threshold, step] : c.bands)
            for (const CPrice& part : {threshold, step})
            {
                add64(part.numerator());
                add64(part.denominator());
            }
        size_t index = 0;
        CPriceStepping fromRow(0.5);
        EXPECT_EQ(fromRow.ReadFromRow(row, index), c.read);
    }
}

// Rounding to a whole number of a band's steps can pass the next threshold
// when it lies closer than half a step: that band then holds no tick of the
// move, which goes on at the default step, never back down.
TEST_F(PriceStepping, AMoveThatRoundsPastABandTakesNoTicksFromIt)
{
    CPriceStepping rules(0.01);
    rules.SetBands({{CPrice(16, 10), CPrice(1)}, {CPrice(17, 10), CPrice(1, 1000000000000)}});
    CPrice price;
    rules.MoveUp(price, 3);
    EXPECT_EQ(price, CPrice(201, 100));

    // Down: a coarse band rounds below the narrow band under it, which then
    // holds none of the ticks; the next band down takes them on.
    CPriceStepping down(0.01);
    down.SetBands({{CPrice(1), CPrice(1, 100)},
                   {CPrice(1000001, 1000000), CPrice(1, 1000000000000)},
                   {CPrice(26, 10), CPrice(1)},
                   {CPrice(10), CPrice(1, 100)}});
    price = CPrice(5);
    down.MoveDown(price, 400);
    EXPECT_EQ(price, CPrice(-98, 100));
}
}
