/*
 * Designs biquad and one-pole filter coefficients. Every setter stores its value and recomputes
 * the coefficients, keeping the frequency below 0.499 of the sample rate. The biquad designs
 * divide Q by a factor that falls towards the band edge, and all coefficients except a0 are
 * normalised by the leading denominator term. reset clears the filter memory and leaves the
 * coefficients as they are.
 */
#include "common/IirFilter.h"

#include <cmath>

namespace velk
{
namespace
{
constexpr double pi = 3.14159265358979323846;
}

IirFilter::IirFilter (double newSampleRate, int newType, double newFrequency, double newQ, double newGainDb)
    : sampleRate (newSampleRate), type (newType), frequency (newFrequency), q (newQ), gainDb (newGainDb)
{
    calculateCoefficients();
}

void IirFilter::setSampleRate (double newSampleRate)
{
    sampleRate = newSampleRate;

    // Rates outside 20 kHz to 200 kHz fall back to 44100 for this early limit only;
    // calculateCoefficients then limits against the rate as stored.
    const double rate = (newSampleRate >= 20000.0 && newSampleRate <= 200000.0) ? newSampleRate : 44100.0;

    if (frequency > 0.499 * rate)
        frequency = 0.499 * rate;

    calculateCoefficients();
}

void IirFilter::setFrequency (double newFrequency)
{
    frequency = newFrequency;
    calculateCoefficients();
}

void IirFilter::setQ (double newQ)
{
    q = newQ;
    calculateCoefficients();
}

void IirFilter::reset()
{
    memory = { 0.0, 0.0, 0.0, 0.0, 0.0 };
}

void IirFilter::calculateCoefficients()
{
    auto& k = coefficients;
    // Bypass, unknown types and the one-pole kinds keep these ones, and the one-pole kinds replace
    // only a0.
    k = { 1.0, 1.0, 1.0, 1.0, 1.0, 1.0 };

    if (frequency > 0.499 * sampleRate)
        frequency = 0.499 * sampleRate;

    if (type == bypass)
        return;

    if (type == onePoleHighPass || type == onePoleLowPass)
    {
        // The one-pole coefficient is 0.005 raised to frequency over rate: 1 kHz at 44100 Hz gives
        // about 0.887.
        k.a0 = std::pow (0.005, frequency / sampleRate);
        return;
    }

    const double w = 2.0 * pi * frequency / sampleRate;
    const double c = std::cos (w);
    const double s = std::sin (w);
    // Amplitude from gain for the shelves and the peak: 6 dB gives 10^0.15, about 1.41.
    const double A = std::pow (10.0, gainDb / 40.0);

    // The effective Q falls towards the band edge; each design has its own exponent.
    auto alphaFor = [&] (double exponent, double edge)
    {
        // r stays below 1 because frequency is limited to 0.499 of the rate. For example, a
        // frequency at a quarter of the rate gives r of about 0.5, and with exponent 6 Q is
        // multiplied by about 0.984.
        const double r = frequency / (edge * sampleRate);
        return s / (2.0 * (q * (1.0 - std::pow (r, exponent))));
    };

    auto betaFor = [&] (double exponent)
    {
        const double r = frequency / (0.5001 * sampleRate);
        // The shelves divide by the same falling Q, always measured against 0.5001 of the rate.
        return s * std::sqrt (A) / (q * (1.0 - std::pow (r, exponent)));
    };

    double ra0 = 1.0, ra1 = 1.0, ra2 = 1.0, rb0 = 1.0, rb1 = 1.0, rb2 = 1.0;

    switch (type)
    {
        case highPass:
        {
            const double alpha = alphaFor (6.0, 0.5001);
            ra0 = 1.0 + alpha;
            rb0 = (1.0 + c) / 2.0;
            rb1 = -(1.0 + c);
            rb2 = (1.0 + c) / 2.0;
            ra1 = -2.0 * c;
            ra2 = 1.0 - alpha;
            break;
        }

        case lowShelf:
        {
            const double beta = betaFor (3.5);
            ra0 = (A + 1.0) + (A - 1.0) * c + beta;
            rb0 = A * ((A + 1.0) - (A - 1.0) * c + beta);
            rb1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
            rb2 = A * ((A + 1.0) - (A - 1.0) * c - beta);
            ra1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
            ra2 = (A + 1.0) + (A - 1.0) * c - beta;
            break;
        }

        case peak:
        {
            const double alpha = alphaFor (2.8, 0.5001);
            ra0 = 1.0 + alpha / A;
            rb0 = 1.0 + alpha * A;
            rb1 = -2.0 * c;
            rb2 = 1.0 - alpha * A;
            ra1 = -2.0 * c;
            ra2 = 1.0 - alpha / A;
            break;
        }

        case bandPass:
        {
            const double alpha = alphaFor (2.8, 0.5001);
            ra0 = 1.0 + alpha;
            rb0 = alpha;
            rb1 = 0.0;
            rb2 = -alpha;
            ra1 = -2.0 * c;
            ra2 = 1.0 - alpha;
            break;
        }

        case notch:
        {
            const double alpha = alphaFor (2.8, 0.5001);
            ra0 = 1.0 + alpha;
            rb0 = 1.0;
            rb1 = -2.0 * c;
            rb2 = 1.0;
            ra1 = -2.0 * c;
            ra2 = 1.0 - alpha;
            break;
        }

        case highShelf:
        {
            const double beta = betaFor (4.0);
            ra0 = (A + 1.0) - (A - 1.0) * c + beta;
            rb0 = A * ((A + 1.0) + (A - 1.0) * c + beta);
            rb1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
            rb2 = A * ((A + 1.0) + (A - 1.0) * c - beta);
            ra1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
            ra2 = (A + 1.0) - (A - 1.0) * c - beta;
            break;
        }

        case lowPass:
        {
            // Only this design sets denormalOffset; the other designs leave it as it was.
            denormalOffset = 1.0e-12;
            // Edge 0.50001 with exponent 8: at a quarter of the rate Q drops by only about 0.4
            // percent.
            const double alpha = alphaFor (8.0, 0.50001);
            ra0 = 1.0 + alpha;
            rb0 = (1.0 - c) / 2.0;
            rb1 = 1.0 - c;
            rb2 = (1.0 - c) / 2.0;
            ra1 = -2.0 * c;
            ra2 = 1.0 - alpha;
            break;
        }

        case allPass:
        {
            // The all-pass uses Q as given, without the band-edge factor.
            const double alpha = s / (2.0 * q);
            ra0 = 1.0 + alpha;
            rb0 = 1.0 - alpha;
            rb1 = -2.0 * c;
            rb2 = ra0; // stored as exactly 1
            ra1 = -2.0 * c;
            ra2 = 1.0 - alpha;
            break;
        }

        default:
            // An unknown type leaves every coefficient at 1.
            return;
    }

    // a0 keeps the raw leading term while the other five are divided by it, so a1 and a2 hold the
    // normalised feedback terms.
    k.a0 = ra0;
    k.b0 = rb0 / ra0;
    k.b1 = rb1 / ra0;
    k.b2 = rb2 / ra0;
    k.a1 = ra1 / ra0;
    k.a2 = ra2 / ra0;
}
} // namespace velk
