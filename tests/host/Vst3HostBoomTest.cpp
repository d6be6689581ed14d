// BOOM's sub through the built bundle: one sub thump per drum hit, also for tight, short hits.
#include "HostedPlugin.h"

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

/** Snare-like hits of 30 ms with a 5 ms fade, every 250 ms from 500 ms on, once the settings have
 * settled. */
std::vector<float> shortSnares (int count)
{
    std::vector<float> x (static_cast<size_t> ((0.5 + 0.25 * count + 0.5) * rate), 0.0f);
    std::mt19937 rng (5u);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const auto length = static_cast<int> (0.030 * rate), fade = static_cast<int> (0.005 * rate);
    for (int n = 0; n < count; ++n)
    {
        const auto start = static_cast<int> ((0.5 + 0.25 * n) * rate);
        for (int i = 0; i < length; ++i)
        {
            const auto gain = i < length - fade ? 1.0f : static_cast<float> (length - i) / fade;
            const auto body = std::sin (2.0 * 3.14159265358979 * 200.0 * i / rate);
            x[static_cast<size_t> (start + i)] =
                0.6f * gain * (0.6f * static_cast<float> (body) + 0.4f * noise (rng));
        }
    }
    return x;
}

/** The plug-in's output for a mono signal on both main channels; the sidechain stays silent. */
std::vector<float> render (juce::AudioPluginInstance& plugin, const std::vector<float>& in)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (std::max (plugin.getTotalNumInputChannels(), 2), block);
    juce::MidiBuffer midi;
    for (size_t pos = 0; pos < in.size(); pos += block)
    {
        const auto n = static_cast<int> (std::min<size_t> (block, in.size() - pos));
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, in.data() + pos, n);
        plugin.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    }
    return out;
}

std::unique_ptr<juce::AudioPluginInstance> subBoom (bool on)
{
    auto plugin = knock::test::loadPlugin (rate, block);
    if (plugin == nullptr)
        return {};
    knock::test::prepare (*plugin, rate, block);
    knock::test::setPlain (*plugin, "source", 0.2f); // KICK
    knock::test::setPlain (*plugin, "boomOn", 1.0f);
    knock::test::setPlain (*plugin, "boomMode", 1.0f); // SUB
    knock::test::setPlain (*plugin, "boom", on ? 1.0f : 0.0f);
    knock::test::setPlain (*plugin, "boomDecay", 0.1f);
    knock::test::setPlain (*plugin, "clipOn", 0.0f);
    return plugin;
}
} // namespace

TEST (Vst3HostBoom, ShortHitsGiveOneSubThumpEach)
{
    constexpr int hits = 12;
    const auto in = shortSnares (hits);
    auto with = subBoom (true), without = subBoom (false);
    ASSERT_NE (with, nullptr);
    ASSERT_NE (without, nullptr);
    const auto a = render (*with, in), b = render (*without, in);

    // What BOOM adds, followed by a 2 ms peak envelope; an onset is a rise through 5 % of the
    // loudest thump after the envelope fell below 1 % of it.
    std::vector<float> envelope (a.size());
    float env = 0.0f, loudest = 0.0f;
    const auto release = static_cast<float> (std::exp (-1.0 / (0.002 * rate)));
    for (size_t i = 0; i < a.size(); ++i)
    {
        env = std::max (std::abs (a[i] - b[i]), env * release);
        envelope[i] = env;
        loudest = std::max (loudest, env);
    }
    ASSERT_GT (loudest, 0.01f);

    int onsets = 0;
    bool quiet = true;
    for (auto e : envelope)
    {
        if (quiet && e > 0.05f * loudest)
        {
            ++onsets;
            quiet = false;
        }
        else if (e < 0.01f * loudest)
            quiet = true;
    }
    EXPECT_EQ (onsets, hits);
}
