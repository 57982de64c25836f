/*
 * Tests IirFilter against its own stored coefficients and memory: the alternating denormal offset,
 * what reset and redesign keep, the frequency clamp on a rate change, each design's gain at DC,
 * Nyquist and its centre, the band-edge Q correction and the one-pole designs' decay. Where exact,
 * expectations are rebuilt from getCoefficients() and getMemory() read just before a call, so
 * EXPECT_EQ checks the order of the arithmetic and the state updates bit for bit.
 */
#include "common/IirFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <complex>
#include <cstring>
#include <vector>

using velk::IirFilter;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Evaluates the biquad's transfer function on the unit circle at frequency; the denominator's
// leading 1 takes a1 and a2 as stored already divided by a0. At frequency 0, z1 is 1; at half the
// rate, w is pi and z1 is -1.
std::complex<double> responseAt (const IirFilter& filter, double frequency)
{
    const auto k = filter.getCoefficients();
    const double w = 2.0 * pi * frequency / filter.getSampleRate();
    const auto z1 = std::polar (1.0, -w);
    const auto z2 = z1 * z1;
    return (k.b0 + k.b1 * z1 + k.b2 * z2) / (1.0 + k.a1 * z1 + k.a2 * z2);
}

// Compares bit patterns, so -0.0 and 0.0 differ, which EXPECT_EQ on doubles would not tell apart.
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}
} // namespace

//==============================================================================
struct OffsetCase
{
    int type;
    // The offset right after construction; processSample flips its sign before using it, so the
    // first sample gets -firstMagnitude.
    double firstMagnitude;
};

class FilterOffset : public ::testing::TestWithParam<OffsetCase> {};

TEST_P (FilterOffset, AlternatesStartingNegativeAndStaysInTheFeedbackMemory)
{
    const auto c = GetParam();
    IirFilter filter (44100.0, c.type, 1000.0, 0.7, 0.0);
    EXPECT_EQ (filter.getDenormalOffset(), c.firstMagnitude);

    const double inputs[] = { 0.0, 0.25, -0.5, 0.0, 1.0, 0.125 };
    double sign = -1.0;

    for (double x : inputs)
    {
        const auto before = filter.getMemory();
        const auto k = filter.getCoefficients();
        const double out = filter.processSample (x);
        const double d = sign * c.firstMagnitude;

        EXPECT_EQ (filter.getDenormalOffset(), d);
        // Terms are summed in the same order as the expected arithmetic so EXPECT_EQ holds
        // exactly; the input carries the offset, the returned output does not.
        const double expected = (((k.b0 * (x + d) + k.b1 * before.x1) + k.b2 * before.x2) - k.a1 * before.y1) - k.a2 * before.y2;
        EXPECT_EQ (out, expected);
        EXPECT_EQ (filter.getMemory().y, out);
        // Only the fed-back y1 and x1 keep the offset, so it lives in the filter's memory while y
        // equals the returned value.
        EXPECT_EQ (filter.getMemory().y1, out + d);
        EXPECT_EQ (filter.getMemory().y2, before.y1);
        EXPECT_EQ (filter.getMemory().x1, x + d);
        EXPECT_EQ (filter.getMemory().x2, before.x1);
        sign = -sign;
    }
}

// Low-pass starts at 1e-12, the other listed designs at 1e-14.
INSTANTIATE_TEST_SUITE_P (Designs, FilterOffset,
                          ::testing::Values (OffsetCase { IirFilter::highPass, 1.0e-14 },
                                             OffsetCase { IirFilter::lowPass, 1.0e-12 },
                                             OffsetCase { IirFilter::peak, 1.0e-14 },
                                             OffsetCase { IirFilter::allPass, 1.0e-14 }));

TEST (IirFilter, LowPassRedesignRestoresPositiveOffsetButResetKeepsIt)
{
    IirFilter filter (44100.0, IirFilter::lowPass, 2.0, 0.5, 0.0);
    filter.processSample (0.0);
    ASSERT_EQ (filter.getDenormalOffset(), -1.0e-12);

    filter.reset();
    EXPECT_EQ (filter.getDenormalOffset(), -1.0e-12);

    // A low-pass redesign sets the offset back to +1e-12 even though reset kept its negative sign,
    // so the next sample flips it and stores -1e-12 in x1.
    filter.setQ (0.6);
    EXPECT_EQ (filter.getDenormalOffset(), 1.0e-12);
    filter.processSample (0.0);
    EXPECT_EQ (filter.getMemory().x1, -1.0e-12);

    IirFilter highPass (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0);
    highPass.processSample (0.0);
    // A high-pass redesign keeps the flipped sign instead.
    highPass.setQ (0.6);
    EXPECT_EQ (highPass.getDenormalOffset(), -1.0e-14);
}

TEST (IirFilter, ResetClearsMemoryOnly)
{
    IirFilter filter (48000.0, IirFilter::highPass, 4.0, 0.5, 0.0);
    const auto designed = filter.getCoefficients();

    for (int i = 0; i < 10; ++i)
        filter.processSample (0.5);

    filter.reset();
    const auto m = filter.getMemory();
    EXPECT_EQ (m.y, 0.0);
    EXPECT_EQ (m.y1, 0.0);
    EXPECT_EQ (m.y2, 0.0);
    EXPECT_EQ (m.x1, 0.0);
    EXPECT_EQ (m.x2, 0.0);
    // Coefficients survive reset; only the five memory values are zeroed.
    EXPECT_EQ (filter.getCoefficients().b0, designed.b0);
    EXPECT_EQ (filter.getCoefficients().a2, designed.a2);
}

// The offset kept in the feedback memory makes the output settle slowly, but it stays tiny.
TEST (IirFilter, HighPassFedZerosAfterResetGivesOffsetSizedValuesNotZeros)
{
    IirFilter filter (44100.0, IirFilter::highPass, 4.0, 0.5, 0.0);

    for (int i = 0; i < 100; ++i)
        filter.processSample (0.3);

    // Memory is now zero, but the offset keeps entering x1 and y1 with alternating sign, so zero
    // input never yields an exact zero.
    filter.reset();
    double largest = 0.0;

    for (int i = 0; i < 100000; ++i)
    {
        const double out = filter.processSample (0.0);
        ASSERT_NE (out, 0.0) << "sample " << i;
        largest = std::max (largest, std::abs (out));
    }

    // The output stays above the 1e-14 offset itself yet below 1e-11.
    EXPECT_LT (largest, 1.0e-11);
    EXPECT_GT (largest, 1.0e-14);
}

TEST (IirFilter, BypassReturnsInputBitForBitAndStillFlipsTheOffset)
{
    IirFilter filter (44100.0, IirFilter::bypass, 1000.0, 0.7, 0.0);
    // A subnormal, a huge value and negative zero must come back unchanged; sameBits also tells
    // -0.0 from 0.0.
    const double inputs[] = { 0.1, -3.0e-310, 1.0e300, -0.0, 0.7071067811865476 };
    double expectedOffset = -1.0e-14;

    for (double x : inputs)
    {
        EXPECT_TRUE (sameBits (filter.processSample (x), x));
        EXPECT_EQ (filter.getDenormalOffset(), expectedOffset);
        expectedOffset = -expectedOffset;
    }

    const auto k = filter.getCoefficients();
    // Bypass stores a0 and b2 as 1.
    EXPECT_EQ (k.a0, 1.0);
    EXPECT_EQ (k.b2, 1.0);
}

//==============================================================================
struct ClampCase
{
    double designRate;
    double frequency;
    double newRate;
    // 0.499 of a rate, the value the clamp lowers the frequency to.
    double expectedFrequency;
};

class FilterClamp : public ::testing::TestWithParam<ClampCase> {};

// At 250000 the frequency becomes 0.499 x 44100, not a fraction of the new rate; at 100000 and
// 200000 it stays 30000; at 20000 and 10000 it drops to 0.499 of the new rate.
TEST_P (FilterClamp, LowersTheFrequencyForGood)
{
    const auto c = GetParam();
    IirFilter filter (c.designRate, IirFilter::highPass, c.frequency, 0.5, 0.0);
    filter.setSampleRate (c.newRate);

    EXPECT_EQ (filter.getSampleRate(), c.newRate);
    EXPECT_EQ (filter.getFrequency(), c.expectedFrequency);

    // The clamp overwrites the stored frequency, so a later higher rate does not bring 30000 back.
    filter.setSampleRate (192000.0);
    EXPECT_EQ (filter.getFrequency(), c.expectedFrequency);
}

INSTANTIATE_TEST_SUITE_P (Rates, FilterClamp,
                          ::testing::Values (ClampCase { 96000.0, 30000.0, 250000.0, 0.499 * 44100.0 },
                                             ClampCase { 96000.0, 30000.0, 100000.0, 30000.0 },
                                             ClampCase { 96000.0, 30000.0, 200000.0, 30000.0 },
                                             ClampCase { 96000.0, 30000.0, 20000.0, 0.499 * 20000.0 },
                                             ClampCase { 96000.0, 30000.0, 10000.0, 0.499 * 10000.0 },
                                             ClampCase { 44100.0, 30000.0, 96000.0, 0.499 * 44100.0 }));

TEST (IirFilter, SetSampleRateClampUsesTheQuotedValue)
{
    IirFilter filter (96000.0, IirFilter::lowPass, 30000.0, 0.5, 0.0);
    filter.setSampleRate (250000.0);
    // 0.499 x 44100 = 22005.9.
    EXPECT_NEAR (filter.getFrequency(), 22005.9, 1.0e-9);
}

//==============================================================================
// Each design's response at its characteristic frequencies.
struct ResponseCase
{
    int type;
    double dcGain, nyquistGain, centreGain;
};

class FilterResponse : public ::testing::TestWithParam<ResponseCase> {};

TEST_P (FilterResponse, MatchesTheDesign)
{
    const auto c = GetParam();
    const double rate = 48000.0, frequency = 1000.0;
    IirFilter filter (rate, c.type, frequency, 0.7, 6.0);

    EXPECT_NEAR (std::abs (responseAt (filter, 0.0)), c.dcGain, 1.0e-9);
    EXPECT_NEAR (std::abs (responseAt (filter, rate / 2.0)), c.nyquistGain, 1.0e-9);
    EXPECT_NEAR (std::abs (responseAt (filter, frequency)), c.centreGain, 1.0e-9);
}

// 6 dB as an amplitude ratio, about 1.995; shelves reach it at one end and its square root at the
// centre.
const double a2Gain = std::pow (10.0, 6.0 / 20.0);

// For high- and low-pass the gain at the cutoff equals the effective Q: 0.7 reduced by the
// band-edge term with that design's edge fraction and exponent.
INSTANTIATE_TEST_SUITE_P (Designs, FilterResponse,
                          ::testing::Values (ResponseCase { IirFilter::highPass, 0.0, 1.0, std::abs (0.7 * (1.0 - std::pow (1000.0 / (0.5001 * 48000.0), 6.0))) },
                                             ResponseCase { IirFilter::lowPass, 1.0, 0.0, std::abs (0.7 * (1.0 - std::pow (1000.0 / (0.50001 * 48000.0), 8.0))) },
                                             ResponseCase { IirFilter::bandPass, 0.0, 0.0, 1.0 },
                                             ResponseCase { IirFilter::notch, 1.0, 1.0, 0.0 },
                                             ResponseCase { IirFilter::peak, 1.0, 1.0, a2Gain },
                                             ResponseCase { IirFilter::lowShelf, a2Gain, 1.0, std::sqrt (a2Gain) },
                                             ResponseCase { IirFilter::highShelf, 1.0, a2Gain, std::sqrt (a2Gain) },
                                             ResponseCase { IirFilter::allPass, 1.0, 1.0, 1.0 }));

//==============================================================================
// The effective Q falls towards the band edge as q x (1 - r^k); recovered from the stored
// coefficients near the band edge, where r^k matters. a0 keeps the raw leading term.
struct EdgeCase
{
    int type;
    // The power k in q x (1 - r^k).
    double exponent;
    // The fraction of the rate where the corrected Q would reach zero; r is frequency / (edge x
    // rate).
    double edge;
};

class FilterBandEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P (FilterBandEdge, CorrectsQWithTheDesignsExponent)
{
    const auto c = GetParam();
    // 15000 Hz at 44100 gives the high-pass r = 15000 / 22054.41 = 0.680, r^6 = 0.099 and an
    // expected Q of 0.8 x 0.901 = 0.721.
    const double rate = 44100.0, frequency = 15000.0, q = 0.8, gainDb = 6.0;
    IirFilter filter (rate, c.type, frequency, q, gainDb);
    const auto k = filter.getCoefficients();

    const double w = 2.0 * pi * frequency / rate;
    const double cw = std::cos (w), s = std::sin (w);
    // The square root of the linear gain, as used by the shelf and peak designs.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double expectedQ = q * (1.0 - std::pow (frequency / (c.edge * rate), c.exponent));

    double effectiveQ = 0.0;

    // Each case solves that design's unnormalised a0 for Q, with alpha = sin w / (2Q): shelves
    // have a0 = (A+1) ± (A-1) cos w + sqrt(A) sin w / Q, peak 1 + alpha / A, the rest 1 + alpha.
    switch (c.type)
    {
        case IirFilter::lowShelf:
            effectiveQ = s * std::sqrt (A) / (k.a0 - (A + 1.0) - (A - 1.0) * cw);
            break;
        case IirFilter::highShelf:
            effectiveQ = s * std::sqrt (A) / (k.a0 - (A + 1.0) + (A - 1.0) * cw);
            break;
        case IirFilter::peak:
            effectiveQ = s / (2.0 * A * (k.a0 - 1.0));
            break;
        default:
            effectiveQ = s / (2.0 * (k.a0 - 1.0));
            // With a0 = 1 + alpha, the stored a2 = (1 - alpha) / a0 = (2 - a0) / a0, showing a2 is
            // divided by a0 while a0 itself is not.
            EXPECT_NEAR (k.a2, (2.0 - k.a0) / k.a0, 1.0e-12);
            break;
    }

    EXPECT_NEAR (effectiveQ, expectedQ, 1.0e-9);

    if (c.type != IirFilter::lowShelf && c.type != IirFilter::highShelf)
    {
        // a1 is -2 cos w over a0 for every design but the shelves.
        EXPECT_NEAR (k.a1, -2.0 * cw / k.a0, 1.0e-12);
    }
}

INSTANTIATE_TEST_SUITE_P (Designs, FilterBandEdge,
                          ::testing::Values (EdgeCase { IirFilter::highPass, 6.0, 0.5001 },
                                             EdgeCase { IirFilter::lowPass, 8.0, 0.50001 },
                                             EdgeCase { IirFilter::bandPass, 2.8, 0.5001 },
                                             EdgeCase { IirFilter::notch, 2.8, 0.5001 },
                                             EdgeCase { IirFilter::peak, 2.8, 0.5001 },
                                             EdgeCase { IirFilter::lowShelf, 3.5, 0.5001 },
                                             EdgeCase { IirFilter::highShelf, 4.0, 0.5001 }));

// All-pass is left out of the band-edge cases: even at 15000 Hz its a0 uses the uncorrected Q of
// 0.8.
TEST (IirFilter, AllPassUsesPlainQAndStoresUnitB2)
{
    IirFilter filter (44100.0, IirFilter::allPass, 15000.0, 0.8, 0.0);
    const auto k = filter.getCoefficients();
    const double s = std::sin (2.0 * pi * 15000.0 / 44100.0);

    EXPECT_EQ (k.b2, 1.0);
    EXPECT_NEAR (k.a0, 1.0 + s / (2.0 * 0.8), 1.0e-12);
}

//==============================================================================
TEST (IirFilter, OnePoleHighPassDecaysByThePolePerSample)
{
    IirFilter filter (44100.0, IirFilter::onePoleHighPass, 100.0, 0.7, 0.0);
    // The pole 0.005^(f / rate): for 100 Hz at 44100 about 0.98806, so a value falls to 0.005 of
    // itself over 441 samples.
    const double p = std::pow (0.005, 100.0 / 44100.0);
    EXPECT_EQ (filter.getCoefficients().a0, p);
    EXPECT_EQ (filter.getCoefficients().a1, 1.0);

    // A unit step passes at once, then each output is the previous one times p.
    double previous = filter.processSample (1.0);
    EXPECT_NEAR (previous, 1.0, 1.0e-13);

    for (int i = 0; i < 200; ++i)
    {
        const double out = filter.processSample (1.0);
        EXPECT_NEAR (out, previous * p, 1.0e-13);
        previous = out;
    }
}

TEST (IirFilter, OnePoleLowPassClosesTheDistanceByThePolePerSample)
{
    IirFilter filter (44100.0, IirFilter::onePoleLowPass, 100.0, 0.7, 0.0);
    const double p = std::pow (0.005, 100.0 / 44100.0);
    EXPECT_EQ (filter.getCoefficients().a0, p);

    double distance = 1.0;

    for (int i = 0; i < 200; ++i)
    {
        const double out = filter.processSample (1.0);
        // The remaining distance to the step shrinks by p each sample.
        EXPECT_NEAR (1.0 - out, distance * p, 1.0e-13);
        distance = 1.0 - out;
    }
}
