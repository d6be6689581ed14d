// The Linux and the Windows build are one plug-in: the same drums with the same settings come out
// the same. One build writes its render to KNOCKWELL_RENDER_TO, the other compares its own render
// with that file (KNOCKWELL_COMPARE_WITH); scripts/test.sh runs the Windows build under Wine first.
#include "HostedPlugin.h"

#include "../DrumSignal.h"

#include <cmath>
#include <iostream>

namespace
{
using knock::test::loadPlugin;
using knock::test::prepare;
using knock::test::setPlain;

constexpr double rate = 48000.0;
// 480 samples are 10 ms at 48 kHz, so 300 blocks give 144000 frames, or 288000 interleaved
// samples.
constexpr int block = 480;
constexpr int blocks = 300; // 3 s: hits, tails, the room and the compressors' release
// -100 dBFS
constexpr float tolerance = 1.0e-5f;

/** Drums through every module, in stereo, as interleaved samples. */
std::vector<float> renderDrumBus()
{
    // loadPlugin returns null unless exactly one plug-in type is found at the path; the empty
    // result then fails the size assertion in the test.
    auto plugin = loadPlugin (rate, block);
    if (plugin == nullptr)
        return {};

    // Values are normalised 0..1, as setValueNotifyingHost takes them. An id missing from the
    // layout fails the test through setPlain's assertion, but the loop still goes on.
    for (const auto& [id, value] :
         std::initializer_list<std::pair<const char*, float>> {{"punch", 0.7f},
                                                               {"glue", 0.6f},
                                                               {"smashOn", 1.0f},
                                                               {"smash", 0.5f},
                                                               {"driveOn", 1.0f},
                                                               {"drive", 0.5f},
                                                               {"boomOn", 1.0f},
                                                               {"boom", 0.6f},
                                                               {"toneOn", 1.0f},
                                                               {"lowGain", 0.6f},
                                                               {"highGain", 0.65f},
                                                               {"roomOn", 1.0f},
                                                               {"room", 0.4f},
                                                               {"autoLevel", 1.0f},
                                                               {"clipOn", 1.0f},
                                                               {"clipPush", 0.5f}})
        setPlain (*plugin, id, value);

    // Waits up to about 5 s for the plug-in to report a non-zero latency after prepareToPlay.
    prepare (*plugin, rate, block);

    knock::test::DrumSignal left (7, rate), right (8, rate);
    // At least two channels, more if the plug-in has extra inputs; those extra channels stay
    // silent.
    juce::AudioBuffer<float> buffer (std::max (plugin->getTotalNumInputChannels(), 2), block);
    juce::MidiBuffer midi;
    std::vector<float> out;
    out.reserve (static_cast<size_t> (2 * block * blocks));

    for (int b = 0; b < blocks; ++b)
    {
        // processBlock writes in place, so the buffer is cleared to drop the last block's output
        // from channels the drums do not fill.
        buffer.clear();
        left.fill (buffer.getWritePointer (0), block);
        right.fill (buffer.getWritePointer (1), block);
        plugin->processBlock (buffer, midi);

        // Interleaved: frame i sits at out[2i] (left) and out[2i + 1] (right), which is why
        // worstAt / 2 names a frame.
        for (int i = 0; i < block; ++i)
        {
            out.push_back (buffer.getSample (0, i));
            out.push_back (buffer.getSample (1, i));
        }
    }

    return out;
}
} // namespace

TEST (Vst3HostAgreement, DrumBusMatchesTheOtherBuild)
{
    const auto writeTo = juce::SystemStats::getEnvironmentVariable ("KNOCKWELL_RENDER_TO", {});
    const auto compareWith =
        juce::SystemStats::getEnvironmentVariable ("KNOCKWELL_COMPARE_WITH", {});
    // With neither variable set, there is nothing to write or compare.
    if (writeTo.isEmpty() && compareWith.isEmpty())
        GTEST_SKIP() << "needs a render of the other build (scripts/test.sh)";

    const auto out = renderDrumBus();
    ASSERT_EQ (out.size(), static_cast<size_t> (2 * block * blocks));

    float peak = 0.0f;
    for (const auto x : out)
        peak = std::max (peak, std::abs (x));
    // A near-silent render from both builds would also match, so the check demands some signal
    // first.
    ASSERT_GT (peak, 0.05f) << "the render is nearly silent and would prove nothing";

    if (writeTo.isNotEmpty())
    {
        juce::File file (writeTo);
        // The file holds raw floats in the machine's byte order, with no header; the comparing
        // build reads it back byte for byte.
        ASSERT_TRUE (file.replaceWithData (out.data(), out.size() * sizeof (float)));
    }

    if (compareWith.isNotEmpty())
    {
        juce::MemoryBlock other;
        ASSERT_TRUE (juce::File (compareWith).loadFileAsData (other)) << compareWith;
        ASSERT_EQ (other.getSize(), out.size() * sizeof (float));
        const auto* theirs = static_cast<const float*> (other.getData());

        float worst = 0.0f;
        size_t worstAt = 0;
        // A difference equal to the current worst does not replace it, so the earliest frame with
        // the largest difference is reported.
        for (size_t i = 0; i < out.size(); ++i)
            if (const auto d = std::abs (out[i] - theirs[i]); !(d <= worst))
                std::tie (worst, worstAt) = std::make_pair (d, i);

        // The -400 floor prints an exact match as -400 dBFS rather than the default -100, which
        // would equal the tolerance.
        std::cout << "largest difference from the other build: "
                  << juce::Decibels::gainToDecibels (worst, -400.0f) << " dBFS\n";
        EXPECT_LE (worst, tolerance)
            << "largest difference " << juce::Decibels::gainToDecibels (worst) << " dBFS at frame "
            << worstAt / 2;
    }
}
