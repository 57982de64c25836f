#pragma once

namespace velk
{
/** A second-order IIR filter in double precision with a set of fixed designs.

    Every input gets a tiny offset whose sign flips at every sample, which keeps the
    recursion away from denormals. Not thread-safe: the owner must not design a filter
    while another thread runs processSample on it. */
class IirFilter
{
public:
    /** Design numbers, as passed to the constructor. */
    enum Type : int
    {
        bypass = 0,
        highPass = 1,
        onePoleHighPass = 2,
        lowShelf = 3,
        peak = 4,
        bandPass = 5,
        notch = 6,
        highShelf = 7,
        lowPass = 8,
        onePoleLowPass = 9,
        allPass = 10
    };

    struct Coefficients
    {
        double a0, a1, a2, b0, b1, b2;
    };

    /** The filter's memory: last output, previous outputs and inputs (each with its offset). */
    struct Memory
    {
        double y, y1, y2, x1, x2;
    };

    IirFilter (double sampleRate, int type, double frequency, double q, double gainDb);

    /** Stores the rate; lowers the frequency to 0.499 x the rate (44100 Hz when the rate lies
        outside 20000..200000 Hz) when it is higher, then redesigns. */
    void setSampleRate (double newSampleRate);
    void setFrequency (double newFrequency);
    void setQ (double newQ);

    /** Designs the coefficients from the current parameters. */
    void calculateCoefficients();

    /** Clears the memory; coefficients, parameters and the offset stay. */
    void reset();

    double processSample (double x) noexcept
    {
        const double d = (denormalOffset = -denormalOffset);
        const double xd = x + d;

        switch (type)
        {
            case bypass:
                return x;

            case onePoleHighPass:
            {
                const double out = coefficients.a1 * (xd - memory.x1) + coefficients.a0 * memory.y;
                memory.x1 = xd;
                memory.y = out;
                return out;
            }

            case onePoleLowPass:
            {
                const double out = (memory.y - xd) * coefficients.a0 + xd;
                memory.y = out;
                return out;
            }

            default:
            {
                const double out = biquadOutput (coefficients, memory, xd);
                advance (memory, xd, out, d);
                return out;
            }
        }
    }

    /** One direct-form I step of the biquad designs, in this exact order, on an input that
        already carries its offset d. */
    static double biquadOutput (const Coefficients& k, const Memory& m, double xd) noexcept
    {
        return (((k.b0 * xd + k.b1 * m.x1) + k.b2 * m.x2) - k.a1 * m.y1) - k.a2 * m.y2;
    }

    /** Moves the biquad memory on by one sample; the feedback memory keeps the offset. */
    static void advance (Memory& m, double xd, double out, double d) noexcept
    {
        m.x2 = m.x1;
        m.x1 = xd;
        m.y2 = m.y1;
        m.y1 = out + d;
        m.y = out;
    }

    /** Gives another filter this filter's memory (not its offset). */
    void copyMemoryTo (IirFilter& other) const noexcept { other.memory = memory; }

    double getSampleRate() const noexcept { return sampleRate; }
    int getType() const noexcept { return type; }
    double getFrequency() const noexcept { return frequency; }
    double getQ() const noexcept { return q; }
    double getGainDb() const noexcept { return gainDb; }
    double getDenormalOffset() const noexcept { return denormalOffset; }
    const Coefficients& getCoefficients() const noexcept { return coefficients; }
    const Memory& getMemory() const noexcept { return memory; }

    /** The memory and offset, for an owner that runs the steps itself and hands them back. */
    void setMemory (const Memory& newMemory) noexcept { memory = newMemory; }
    void setDenormalOffset (double newOffset) noexcept { denormalOffset = newOffset; }

private:
    double sampleRate;
    int type;
    double frequency;
    double q;
    double gainDb;
    double denormalOffset = 1.0e-14;
    Coefficients coefficients { 1.0, 1.0, 1.0, 1.0, 1.0, 1.0 };
    Memory memory { 0.0, 0.0, 0.0, 0.0, 0.0 };
};
} // namespace velk
