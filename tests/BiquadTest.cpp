/*
 * Checks the Biquad designs by feeding sines through them and comparing the measured gain with the
 * expected value and with magnitudeAt, and checks the limits on design frequency, exact
 * pass-through for negligible gains and a four-section band-pass cascade.
 */
#include "dsp/Biquad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// Measured steady-state gain of a sine through a processing function, in dB.
template <typename Process>
double measuredGainDb (Process&& process, double frequency)
{
    // One second lets the transient die, then one second is measured; at the whole-hertz
    // frequencies used here that is a whole number of cycles, so the power ratio has no
    // partial-cycle error.
    const int settle = 48000, length = 48000;
    double inPower = 0.0, outPower = 0.0;
    for (int i = 0; i < settle + length; ++i)
    {
        const auto x = std::sin (2.0 * pi * frequency * i / rate);
        const auto y = process (x);
        if (i >= settle)
        {
            inPower += x * x;
            outPower += y * y;
        }
    }
    // A power ratio, hence 10 log10: an amplitude gain of 0.5 gives 0.25 and about -6.02 dB.
    return 10.0 * std::log10 (outPower / inPower);
}
} // namespace

TEST (Biquad, DefaultSectionPassesItsInputUnchanged)
{
    knock::Biquad b;
    for (const auto x : { 0.5, -0.25, 1.0, 0.0 })
        EXPECT_EQ (b.process (x), x);
    EXPECT_EQ (b.z1, 0.0);
    EXPECT_EQ (b.z2, 0.0);
}

TEST (Biquad, LimitsTheDesignFrequency)
{
    knock::Biquad high, limited;
    // 30000 Hz gives the same coefficients as 21600 Hz, 0.45 of 48000, so the upper limit lies at
    // or below 21600 Hz; the high-pass pair below shows 0.5 Hz is raised to a limit of at least 1
    // Hz.
    high.setLowPass (rate, 30000.0, 0.707);
    limited.setLowPass (rate, 21600.0, 0.707);
    EXPECT_DOUBLE_EQ (high.b0, limited.b0);
    EXPECT_DOUBLE_EQ (high.a1, limited.a1);

    knock::Biquad low, one;
    low.setHighPass (rate, 0.5, 0.707);
    one.setHighPass (rate, 1.0, 0.707);
    EXPECT_DOUBLE_EQ (low.b1, one.b1);
}

TEST (Biquad, TinyGainsGiveAnExactPassThrough)
{
    knock::Biquad peak, shelf;
    peak.setLowPass (rate, 100.0, 0.7);
    // setPeak replaces every coefficient the low-pass set; gains of 0.00005 dB and -0.00009 dB
    // give the identity section, while 0.5 dB below does not.
    peak.setPeak (rate, 1000.0, 1.0, 0.00005);
    shelf.setHighShelf (rate, 1000.0, 1.0, -0.00009);
    for (const auto* b : { &peak, &shelf })
    {
        EXPECT_EQ (b->b0, 1.0);
        EXPECT_EQ (b->b1, 0.0);
        EXPECT_EQ (b->b2, 0.0);
        EXPECT_EQ (b->a1, 0.0);
        EXPECT_EQ (b->a2, 0.0);
    }

    knock::Biquad bell;
    bell.setPeak (rate, 1000.0, 1.0, 0.5);
    EXPECT_NE (bell.b1, 0.0);
}

TEST (Biquad, DesignsHaveTheirGainsAtKeyFrequencies)
{
    struct Case
    {
        const char* name;
        void (*design) (knock::Biquad&);
        double frequency, expectedDb, toleranceDb;
    };
    // Expected values: a Q of 1/√2 puts -3.01 dB at the corner; 4000 Hz is three octaves above 500
    // Hz, 3 × 12 = 36 dB, and 100 Hz is three octaves below 800 Hz; a shelf reaches half its dB
    // gain at its corner, -4.5 of -9.
    const Case cases[] = {
        { "low-pass -3 dB at the corner (Q 0.7071)", [] (knock::Biquad& b) { b.setLowPass (rate, 1000, 0.70710678); }, 1000, -3.01, 0.05 },
        { "low-pass passes the lows", [] (knock::Biquad& b) { b.setLowPass (rate, 1000, 0.70710678); }, 50, 0.0, 0.05 },
        { "low-pass falls 12 dB per octave", [] (knock::Biquad& b) { b.setLowPass (rate, 500, 0.70710678); }, 4000, -36.1, 0.6 },
        { "high-pass -3 dB at the corner", [] (knock::Biquad& b) { b.setHighPass (rate, 200, 0.70710678); }, 200, -3.01, 0.05 },
        { "high-pass stops the lows", [] (knock::Biquad& b) { b.setHighPass (rate, 800, 0.70710678); }, 100, -36.1, 0.3 },
        { "band-pass 0 dB at the centre", [] (knock::Biquad& b) { b.setBandPass (rate, 2000, 2.0); }, 2000, 0.0, 0.05 },
        { "peak reaches its gain", [] (knock::Biquad& b) { b.setPeak (rate, 1000, 1.0, 6.0); }, 1000, 6.0, 0.05 },
        { "peak leaves far bands", [] (knock::Biquad& b) { b.setPeak (rate, 1000, 4.0, 6.0); }, 50, 0.0, 0.05 },
        { "low shelf below its corner", [] (knock::Biquad& b) { b.setLowShelf (rate, 200, 0.7071, -9.0); }, 20, -9.0, 0.15 },
        { "low shelf half gain at the corner", [] (knock::Biquad& b) { b.setLowShelf (rate, 200, 0.7071, -9.0); }, 200, -4.5, 0.05 },
        { "high shelf above its corner", [] (knock::Biquad& b) { b.setHighShelf (rate, 700, 0.6, 9.0); }, 15000, 9.0, 0.2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        knock::Biquad b;
        c.design (b);
        const auto db = measuredGainDb ([&b] (double x) { return b.process (x); }, c.frequency);
        EXPECT_NEAR (db, c.expectedDb, c.toleranceDb);
        // The design's magnitudeAt must agree with the measurement within 0.05 dB, which ties the
        // magnitudeAt used by later tests to the actual filtering.
        EXPECT_NEAR (20.0 * std::log10 (b.magnitudeAt (rate, c.frequency)), db, 0.05);
    }
}

TEST (BiquadCascade4, BandPassesTheDetectorBand)
{
    knock::BiquadCascade4 band;
    band.setBandPass (rate, 25.0, 300.0);
    // The cascade takes and returns float; the casts let measuredGainDb drive it with doubles.
    const auto process = [&band] (double x) { return static_cast<double> (band.process (static_cast<float> (x))); };
    EXPECT_NEAR (measuredGainDb (process, 100.0), 0.0, 0.3);

    // About 24 dB per octave above 300 Hz: 3.3 octaves give about 80 dB.
    double magnitude = 1.0;
    // The sections run in series, so the cascade's magnitude is the product of theirs.
    for (const auto& s : band.sections)
        magnitude *= s.magnitudeAt (rate, 3000.0);
    EXPECT_NEAR (20.0 * std::log10 (magnitude), -80.0, 3.0);
}
