#pragma once

#include "StereoRun.h"
#include "TestSignals.h"

#include "dsp/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace knock::test
{
using Signal = std::vector<float>;

/** Every module that colours the sound off, auto level and the clipper off, mix at 100 %. */
inline EngineParams neutral()
{
    EngineParams p;
    p.autoLevel = false;
    p.clipOn = false;
    p.glueOn = false;
    p.smashOn = false;
    return p;
}

inline Signal constant (int length, float value)
{
    return Signal (static_cast<size_t> (length), value);
}

inline double rmsDb (const Signal& s, int from, int to)
{
    return rmsDb (s.data() + from, to - from);
}

/** Amplitude (dB re 1) of the component at a frequency over [from, to), by correlation with a
    sine and a cosine; exact for whole periods. */
inline double toneDb (const Signal& s, int from, int to, double frequency, double rate)
{
    double re = 0.0, im = 0.0;
    for (int i = from; i < to; ++i)
    {
        const auto phase = 2.0 * 3.14159265358979323846 * frequency * i / rate;
        re += s[static_cast<size_t> (i)] * std::cos (phase);
        im += s[static_cast<size_t> (i)] * std::sin (phase);
    }
    const auto amplitude = 2.0 * std::sqrt (re * re + im * im) / (to - from);
    return 20.0 * std::log10 (std::max (amplitude, 1.0e-15));
}

/** An engine on the heap (it is large), prepared, with the settings it is run with. */
struct Rig
{
    explicit Rig (double rateToUse = 48000.0, int block = 512) : rate (rateToUse)
    {
        engine->prepare (rate, block);
    }

    /** Runs one host block; the sidechain, when given, has as many channels as it holds. */
    Stereo run (Stereo in, const Stereo* side = nullptr)
    {
        const auto n = static_cast<int> (in.left.size());
        float* io[2] = {in.left.data(), in.right.data()};
        const float* sideChannels[2] = {nullptr, nullptr};
        int numSide = 0;

        if (side != nullptr)
        {
            sideChannels[0] = side->left.data();
            numSide = 1;
            if (!side->right.empty())
            {
                sideChannels[1] = side->right.data();
                numSide = 2;
            }
        }

        engine->processInChunks (
            params, io, 2, side != nullptr ? sideChannels : nullptr, numSide, n);
        return in;
    }

    /** Runs a mono signal on both channels and returns the left output. */
    Signal runMono (const Signal& in) { return run ({in, in}).left; }

    int samples (double seconds) const { return static_cast<int> (seconds * rate); }

    double rate;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    EngineParams params = neutral();
};

inline void
expectDelayedCopy (const Signal& out, const Signal& in, int delay, float gain, float tolerance)
{
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto expected =
            i >= static_cast<size_t> (delay) ? in[i - static_cast<size_t> (delay)] * gain : 0.0f;
        ASSERT_NEAR (out[i], expected, tolerance) << "sample " << i;
    }
}
} // namespace knock::test
