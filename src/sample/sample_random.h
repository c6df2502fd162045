#pragma once

// The sample's random source. std::mt19937_64 produces the same sequence
// everywhere, but the standard distributions do not (each library maps the
// raw numbers its own way), so every distribution here is written out.

#include <QList>
#include <cmath>
#include <cstdint>
#include <random>

namespace quorv8::sample
{

class Random
{
public:
    explicit Random(std::uint64_t seed) : m_engine(seed) {}

    std::uint64_t raw() { return m_engine(); }

    // Uniform in [0, 1).
    double real() { return double(m_engine() >> 11) * (1.0 / 9007199254740992.0); }

    // Uniform in [lo, hi] (both included); lo when hi < lo.
    qint64 between(qint64 lo, qint64 hi)
    {
        if (hi <= lo)
            return lo;
        const std::uint64_t span = std::uint64_t(hi - lo) + 1;
        // Rejection keeps the result unbiased.
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        std::uint64_t x;
        do {
            x = m_engine();
        } while (x >= limit);
        return lo + qint64(x % span);
    }

    int index(qsizetype size) { return int(between(0, qint64(size) - 1)); }

    bool chance(double p) { return real() < p; }

    double uniform(double lo, double hi) { return lo + (hi - lo) * real(); }

    // Roughly normal, mean 0 and deviation 1 (sum of twelve uniforms).
    double normal()
    {
        double s = 0;
        for (int i = 0; i < 12; ++i)
            s += real();
        return s - 6.0;
    }

    // Positive, skewed to the right, median `median` (a log-normal draw).
    double skewed(double median, double spread = 0.6)
    {
        return median * exponential(spread * normal());
    }

    // e^x from basic arithmetic only, so that every platform's library
    // gives the same digits (std::exp may differ in the last bit).
    static double exponential(double x)
    {
        constexpr double ln2 = 0.6931471805599453;
        const int k = int(std::floor(x / ln2 + 0.5));
        const double r = x - k * ln2;
        double term = 1.0, sum = 1.0;
        for (int n = 1; n <= 16; ++n) {
            term *= r / n;
            sum += term;
        }
        return std::ldexp(sum, k);
    }

    template <typename T> const T &pick(const QList<T> &list)
    {
        return list.at(index(list.size()));
    }

    // Index chosen with probability proportional to its weight.
    int weighted(const QList<double> &weights)
    {
        double total = 0;
        for (double w : weights)
            total += w;
        double x = real() * total;
        for (int i = 0; i < weights.size(); ++i) {
            x -= weights.at(i);
            if (x < 0)
                return i;
        }
        return int(weights.size()) - 1;
    }

    // A generator of its own for one part of the data, derived from the
    // seed alone, so that parts do not shift each other's numbers.
    static Random derived(std::uint64_t seed, std::uint64_t part)
    {
        // splitmix64 of the pair
        std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (part + 1);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return Random(z ^ (z >> 31));
    }

private:
    std::mt19937_64 m_engine;
};

} // namespace quorv8::sample
