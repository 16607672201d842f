// Talent point prices: the price of several points and how many the gold buys, against a direct
// transcription of the pricing rules (every count priced afresh, point by point) on tables of
// cases, wraps of the 32-bit point numbers and sums included.
#include <gtest/gtest.h>

#include <chrono>

#include "TableParse.h"
#include "TalentPriceConfig.h"

namespace {

using PriceTable = cfgtest::TableParse<TalentPriceConfig>;
using u32 = unsigned int;

struct Range
{
    u32 min;
    u32 max;
    u32 cost;
};

std::string Xml(const std::vector<Range>& rows)
{
    std::string xml = "<r>";
    for (size_t i = 0; i < rows.size(); ++i) {
        xml += "<p id=\"" + std::to_string(i + 1) + "\" min_num=\"" + std::to_string(rows[i].min) + "\" max_num=\"" +
               std::to_string(rows[i].max) + "\" cost=\"" + std::to_string(rows[i].cost) + "\"/>";
    }
    return xml + "</r>";
}

// The rules as written: a point costs its first covering row; b points from a + 1 on; 0 when
// a + b < a + 1; the affordable count prices 1, 2, 3 ... points afresh until the gold falls short.
u32 DirectCost(const std::vector<Range>& rows, u32 point)
{
    for (const Range& r : rows) {
        if (r.min <= point && point <= r.max) {
            return r.cost;
        }
    }
    return 0;
}

u32 DirectPrice(const std::vector<Range>& rows, u32 a, u32 b)
{
    if (a + b < a + 1) {
        return 0;
    }
    u32 sum = 0;
    for (u32 k = 1; k <= b && k != 0; ++k) {
        sum += DirectCost(rows, a + k);
    }
    return sum;
}

u32 DirectAffordable(const std::vector<Range>& rows, u32 g, u32 a, u32 n)
{
    for (u32 k = 0;; ++k) {
        u32 m = k + 1;
        if (g < DirectPrice(rows, a, m)) {
            return k;
        }
        if (m >= n || m + 1 > 10000000) {
            return m;
        }
    }
}

const u32 kMax = 4294967295u;
const std::vector<Range> kTwoRanges = {{1, 10, 20}, {11, 20, 50}};
const std::vector<Range> kAcrossTheWrap = {{kMax, kMax, 100}, {0, 5, 100}};

} // namespace

TEST_F(PriceTable, PricesFollowTheFirstCoveringRow)
{
    struct Case
    {
        std::vector<Range> rows;
        u32 a;
        u32 b;
        u32 expected;
    };
    const Case cases[] = {
        {kTwoRanges, 9, 3, 120},
        {kTwoRanges, 5, 0, 0},
        {kTwoRanges, 0, 1, 20},
        {kTwoRanges, 0, 20, 700},
        {kTwoRanges, 18, 5, 100}, // 19, 20 covered; 21 .. 23 cost nothing
        {{{1, 10, 20}, {5, 15, 99}}, 3, 4, 80}, // overlaps: the first row wins
        {{{5, 15, 99}, {1, 10, 20}}, 3, 4, 20 + 3 * 99},
        {kAcrossTheWrap, kMax - 1, 1, 100},
        {kAcrossTheWrap, kMax - 1, 2, 0}, // a + b < a + 1: 0, not the partial sum
        {kAcrossTheWrap, kMax, 0, 0},     // points a + 1 .. a + b are b steps
        {kAcrossTheWrap, kMax, 3, 300},   // 0, 1, 2
        {kAcrossTheWrap, kMax, 10, 600},
        {{{0, kMax, 2147483648u}}, 0, 3, 2147483648u}, // the sum wraps
        {{{0, kMax, 3}}, 0, kMax, 4294967293u},        // 3 x 4294967295 in 32 bits
        {{}, 0, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Xml(c.rows) + " a=" + std::to_string(c.a) + " b=" + std::to_string(c.b));
        table->Clear();
        ASSERT_TRUE(Parse("talent_point_price.xml", Xml(c.rows)));
        EXPECT_EQ(c.expected, table->GetPrice(c.a, c.b));
        if (c.b <= 100000) {
            EXPECT_EQ(DirectPrice(c.rows, c.a, c.b), table->GetPrice(c.a, c.b));
        }
    }
}

TEST_F(PriceTable, AffordableCountsMatchTheRulesAsWritten)
{
    struct Case
    {
        std::vector<Range> rows;
        u32 gold;
        u32 a;
        u32 n;
        u32 expected;
    };
    const Case cases[] = {
        {kTwoRanges, 19, 0, 5, 0},   // below one point
        {kTwoRanges, 20, 0, 5, 1},
        {kTwoRanges, 200, 0, 50, 10},
        {kTwoRanges, 250, 0, 50, 11},
        {kTwoRanges, 250, 0, 3, 3},
        {kTwoRanges, 250, 0, 0, 1}, // a limit 0 still gives the first affordable point
        {kTwoRanges, 19, 0, 0, 0},
        {kTwoRanges, 1000, 15, 20, 20}, // past 20 every point is free
        {kAcrossTheWrap, 150, kMax - 1, 5, 5}, // a running total without the wrap rule gives 1
        {kAcrossTheWrap, 99, kMax - 1, 5, 0},
        {kAcrossTheWrap, 250, kMax, 9, 2},
        {{{0, kMax, 2147483648u}}, 2147483648u, 0, 7, 7}, // every second sum wraps to 0
        {{{0, kMax, 2147483649u}}, 2147483649u, 0, 7, 2}, // 2 points sum to 2, 3 to 2147483651
        {{}, 0, 0, 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Xml(c.rows) + " gold=" + std::to_string(c.gold) + " a=" + std::to_string(c.a) +
                     " n=" + std::to_string(c.n));
        table->Clear();
        ASSERT_TRUE(Parse("talent_point_price.xml", Xml(c.rows)));
        EXPECT_EQ(c.expected, table->GetAffordableCount(c.gold, c.a, c.n));
        EXPECT_EQ(DirectAffordable(c.rows, c.gold, c.a, c.n), table->GetAffordableCount(c.gold, c.a, c.n));
    }
}

TEST_F(PriceTable, SeededSweepAgreesWithTheRulesAsWritten)
{
    unsigned long long seed = 0x2545F4914F6CDD1Dull;
    auto next = [&seed](u32 bound) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<u32>((seed >> 33) % bound);
    };
    // Points near 0, in the middle and just below the wrap.
    const u32 bases[] = {0, 1000, kMax - 40};
    for (int round = 0; round < 300; ++round) {
        std::vector<Range> rows;
        for (u32 i = 0, count = next(5); i < count; ++i) {
            u32 min = bases[next(3)] + next(40);
            rows.push_back({min, min + next(20), next(4) == 0 ? 2147483648u + next(8) : next(30)});
        }
        table->Clear();
        ASSERT_TRUE(Parse("talent_point_price.xml", Xml(rows)));
        u32 a = bases[next(3)] + next(40);
        u32 b = next(60);
        u32 gold = next(2) ? next(400) : 2147483648u + next(400);
        u32 n = next(70);
        SCOPED_TRACE(Xml(rows) + " a=" + std::to_string(a) + " b=" + std::to_string(b) + " gold=" +
                     std::to_string(gold) + " n=" + std::to_string(n));
        EXPECT_EQ(DirectPrice(rows, a, b), table->GetPrice(a, b));
        EXPECT_EQ(DirectAffordable(rows, gold, a, n), table->GetAffordableCount(gold, a, n));
    }
}

TEST_F(PriceTable, UncoveredPointsAreFreeUpToTheLimitOrTenMillion)
{
    ASSERT_TRUE(Parse("talent_point_price.xml", Xml(kTwoRanges)));
    EXPECT_EQ(7u, table->GetAffordableCount(0, 20, 7));
    // The purchase screen passes limit - bought in 32 bits: 3 - 5. Bounded at ten million, not four
    // billion: seconds, not minutes, on any machine.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(10000000u, table->GetAffordableCount(0, 5 + 20, 3u - 5u));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(10000000u, table->GetAffordableCount(1000, 20, kMax));
    EXPECT_EQ(0u, table->GetPrice(20, kMax - 20));
    EXPECT_EQ(700u, table->GetPrice(0, kMax));
}

TEST_F(PriceTable, AnotherFileNameSucceedsAndReadsNothing)
{
    EXPECT_TRUE(Parse("talent.xml", Xml(kTwoRanges)));
    EXPECT_TRUE(Parse("", Xml(kTwoRanges)));
    EXPECT_EQ(0u, table->GetPrice(0, 5));
    EXPECT_TRUE(Parse("talent_point_price.xml", "<r/>")); // no records is fine
    EXPECT_FALSE(Parse("talent_point_price.xml", "<r><p min_num=\"1\""));
    EXPECT_FALSE(Parse("talent_point_price.xml", ""));
    ASSERT_TRUE(Parse("talent_point_price.xml", Xml(kTwoRanges)));
    EXPECT_FALSE(Parse("talent_point_price.xml", "<?xml version=\"1.0\"?>"));
    EXPECT_FALSE(Parse(nullptr, Xml(kTwoRanges)));
    EXPECT_EQ(120u, table->GetPrice(9, 3)); // a failed parse keeps the rows
}
