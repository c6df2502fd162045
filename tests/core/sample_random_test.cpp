// The sample's own distributions: they replace the standard library's so
// that a seed gives the same municipality everywhere.

#include "sample/sample_random.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

using quorv8::sample::Random;

TEST(SampleRandom, ExponentialAgreesWithTheLibrary)
{
    // Samples about 1170 points across [-8, 8] in steps of 0.0137; the tolerance is relative,
    // 3e-15 times the true value, so it stays tight both near e^-8 and near e^8.
    for (double x = -8.0; x <= 8.0; x += 0.0137)
        EXPECT_NEAR(Random::exponential(x), std::exp(x), std::exp(x) * 3e-15) << x;
    // At zero the result must be exactly 1, not merely within the tolerance.
    EXPECT_EQ(Random::exponential(0.0), 1.0);
}

TEST(SampleRandom, BetweenCoversTheWholeRangeAndNothingElse)
{
    Random r(42);
    std::set<qint64> seen;
    for (int i = 0; i < 2000; ++i) {
        const qint64 v = r.between(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    // Two thousand draws over seven values leave every value of [-3, 3] seen, so both bounds can
    // be reached.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(r.between(5, 5), 5);
    // A reversed range gives back its first argument rather than failing.
    EXPECT_EQ(r.between(5, 2), 5);
}

TEST(SampleRandom, SameSeedSameSequenceAndPartsAreIndependent)
{
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const double x = a.real();
        EXPECT_EQ(x, b.real());
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        differs |= x != c.real();
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(Random::derived(7, 1).raw(), Random::derived(7, 1).raw());
    // derived depends on both the seed and the part number.
    EXPECT_NE(Random::derived(7, 1).raw(), Random::derived(7, 2).raw());
    EXPECT_NE(Random::derived(7, 1).raw(), Random::derived(8, 1).raw());
}

TEST(SampleRandom, WeightedPicksFollowTheWeights)
{
    Random r(3);
    int counts[3] = {};
    for (int i = 0; i < 30000; ++i)
        ++counts[r.weighted({1.0, 0.0, 3.0})];
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(double(counts[2]) / counts[0], 3.0, 0.25);
}
