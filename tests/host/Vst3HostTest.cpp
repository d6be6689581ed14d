// Loads the built Knockwell.vst3 through the framework's VST3 hosting, as a host would.
#include "HostedPlugin.h"

#include "../TestSignals.h"

namespace
{
using knock::test::expectedLatency;
using knock::test::findParameter;
using knock::test::loadPlugin;
using knock::test::prepare;
using knock::test::setPlain;

/** Runs a stereo signal through the plug-in in host blocks; the sidechain stays silent. */
std::vector<float> runThrough (juce::AudioPluginInstance& plugin, const std::vector<float>& in, int block)
{
    // Only channel 0 of each processed block is kept, so the result is the left output, one sample
    // per input sample.
    std::vector<float> out;
    // At least two channels, so the stereo copy below always has somewhere to go; any channels
    // beyond the first two (the sidechain) are only ever cleared, so they stay silent.
    juce::AudioBuffer<float> buffer (std::max (plugin.getTotalNumInputChannels(), 2), block);
    juce::MidiBuffer midi;

    // Each pass copies a whole block starting at offset, so the input length is expected to be a
    // multiple of the block size; the callers use 512 * 8 and 256 * 40 samples.
    for (size_t offset = 0; offset < in.size(); offset += static_cast<size_t> (block))
    {
        // processBlock writes its output in place, so the buffer is zeroed again before every
        // block to keep the sidechain channels at zero.
        buffer.clear();
        // The same samples go to left and right, making the stereo input a centred mono signal.
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, in.data() + offset, block);
        plugin.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }

    return out;
}
} // namespace

// The bundle at pluginPath must describe exactly one plug-in type, and its description must match
// before an instance is loaded.
TEST (Vst3Host, LoadsWithItsIdentity)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, knock::test::pluginPath());
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "Knockwell");
    EXPECT_EQ (d.manufacturerName, "Cindervale Audio");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_TRUE (d.category.contains ("Dynamics")) << d.category;
    EXPECT_FALSE (d.isInstrument);

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Knockwell");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->hasEditor());
    EXPECT_NEAR (plugin->getTailLengthSeconds(), 5.0, 1.0e-9);
}

TEST (Vst3Host, ShowsEveryParameterWithItsDefaultText)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 65);

    // Parameters must appear in the same order as expectedLayout, index for index; names are read
    // with up to 100 characters.
    for (int i = 0; i < 65; ++i)
    {
        const auto& row = knock::test::expectedLayout[i];
        SCOPED_TRACE (row.id);
        EXPECT_EQ (params[i]->getName (100), row.name);
        EXPECT_EQ (params[i]->getCurrentValueAsText(), row.defaultText);
    }
}

TEST (Vst3Host, ReportsItsLatencyAfterPrepare)
{
    // Each rate gets a fresh instance, and the reported latency is only checked after prepare.
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        auto plugin = loadPlugin (rate);
        ASSERT_NE (plugin, nullptr);
        prepare (*plugin, rate, 512);
        EXPECT_EQ (plugin->getLatencySamples(), expectedLatency (rate));
        plugin->releaseResources();
    }
}

TEST (Vst3Host, BypassedOutputIsTheInputDelayedByTheLatency)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    setPlain (*plugin, "bypass", 1.0f);
    setPlain (*plugin, "inGain", 1.0f);
    prepare (*plugin, 48000.0, 512);
    // The latency is read back from the plug-in here, and it must be above zero; otherwise the
    // delay check below would reduce to comparing the input with itself.
    const auto latency = plugin->getLatencySamples();
    ASSERT_GT (latency, 0);

    const auto in = knock::test::noise (512 * 8, 11, 0.5f);
    const auto out = runThrough (*plugin, in, 512);

    // Bit-exact comparison: with latency L, outputs 0 to L - 1 must be exactly zero, and out[L +
    // n] must equal in[n].
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto expected = i >= static_cast<size_t> (latency) ? in[i - static_cast<size_t> (latency)] : 0.0f;
        ASSERT_EQ (out[i], expected) << "sample " << i;
    }
}

TEST (Vst3Host, ProcessesAudioWithoutNonFiniteSamples)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    prepare (*plugin, 48000.0, 256);
    setPlain (*plugin, "punch", 0.8f);
    setPlain (*plugin, "glue", 0.6f);
    setPlain (*plugin, "drive", 0.5f);

    // 10240 noise samples with seed 12 and level 0.3; a spike of 0.9 every 4800 samples (0.1 s at
    // 48 kHz) lands at samples 0, 4800 and 9600.
    auto in = knock::test::noise (256 * 40, 12, 0.3f);
    for (size_t i = 0; i < in.size(); i += 4800)
        in[i] = 0.9f;

    const auto out = runThrough (*plugin, in, 256);
    float peak = 0.0f;
    for (const auto x : out)
    {
        ASSERT_TRUE (std::isfinite (x));
        peak = std::max (peak, std::abs (x));
    }
    // A peak above 0.01 shows that audio gets through, and the 4.0 limit is the same output bound
    // the stress test uses.
    EXPECT_GT (peak, 0.01f);
    EXPECT_LE (peak, 4.0f);
}

TEST (Vst3Host, StateRoundTripsIntoASecondInstance)
{
    auto first = loadPlugin();
    ASSERT_NE (first, nullptr);
    // These values are set before any prepare, so the state comes from an instance that has not
    // been prepared.
    setPlain (*first, "glueRatio", 1.0f);
    setPlain (*first, "roomDecay", 0.73f);
    setPlain (*first, "mix", 0.25f);
    setPlain (*first, "boomSnap", 1.0f);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = loadPlugin();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    for (int i = 0; i < 65; ++i)
    {
        SCOPED_TRACE (knock::test::expectedLayout[i].id);
        EXPECT_NEAR (second->getParameters()[i]->getValue(), first->getParameters()[i]->getValue(), 1.0e-6f);
    }

    // A second round trip checks that state saved by a restored instance still carries the values;
    // a glueRatio of 1.0 must then read back as "10:1".
    juce::MemoryBlock again;
    second->getStateInformation (again);
    auto third = loadPlugin();
    third->setStateInformation (again.getData(), static_cast<int> (again.getSize()));
    EXPECT_NEAR (findParameter (*third, "roomDecay")->getValue(), 0.73f, 1.0e-6f);
    EXPECT_EQ (findParameter (*third, "glueRatio")->getCurrentValueAsText(), "10:1");
}

// A host reads every switch back after a restore as it read it before the save, whatever value
// between 0 and 1 it set in the meantime, on either side of the middle.
TEST (Vst3Host, SwitchesReadBackTheSameAfterAStateRoundTrip)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);

    std::vector<juce::AudioProcessorParameter*> switches;
    for (int i = 0; i < 65; ++i)
        if (knock::test::expectedLayout[i].kind == knock::test::Kind::flag)
            switches.push_back (plugin->getParameters()[i]);
    // The layout has 11 flag parameters.
    ASSERT_EQ (switches.size(), 11u);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    std::vector<float> before;
    for (auto* p : switches)
        before.push_back (p->getValue());

    // Values on both sides of the middle and exactly 0.5, so every switch is pushed away from its
    // saved reading and then restored.
    for (const auto later : { 0.0f, 0.28f, 0.49f, 0.5f, 0.51f, 0.93f, 1.0f })
    {
        SCOPED_TRACE (later);
        for (auto* p : switches)
            p->setValueNotifyingHost (later);
        knock::test::pumpMessages (20);

        plugin->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        knock::test::pumpMessages (20);

        for (size_t i = 0; i < switches.size(); ++i)
            EXPECT_EQ (switches[i]->getValue(), before[i]) << switches[i]->getName (100);
    }
}
