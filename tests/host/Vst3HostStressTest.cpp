// Drives the built Knockwell.vst3 the way a busy session does: every rate and block size, stereo and
// mono, with and without a sidechain, automated at random blocks, bypassed and un-bypassed, its state
// saved and restored and the plug-in prepared again while the audio keeps coming. Seeded: set
// KNOCKWELL_STRESS_SEED to replay a failing run, KNOCKWELL_STRESS_SECONDS for longer runs.
#include "HostedPlugin.h"

#include "../DrumSignal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>

namespace
{
using knock::test::expectedLatency;
using knock::test::findParameter;
using knock::test::loadPlugin;
using knock::test::prepare;
using knock::test::pumpMessages;

constexpr double defaultSeconds = 3.0;
constexpr uint32_t defaultSeed = 0x4b6e6f63;
constexpr float outputLimit = 4.0f;
// Exactly zero output for this many samples in a row is silence that needs a reason.
constexpr int silentRunSamples = 32;

double secondsPerConfiguration()
{
    if (const auto* text = std::getenv ("KNOCKWELL_STRESS_SECONDS"))
        return std::max (0.1, std::atof (text));
    return defaultSeconds;
}

uint32_t baseSeed()
{
    if (const auto* text = std::getenv ("KNOCKWELL_STRESS_SEED"))
        return static_cast<uint32_t> (std::strtoul (text, nullptr, 0));
    return defaultSeed;
}

struct Configuration
{
    double rate;
    int block;
    bool mono;
    int sidechainChannels; // 0 = disabled
};

Configuration configurationFor (const std::tuple<double, int, bool, int>& t)
{
    return { std::get<0> (t), std::get<1> (t), std::get<2> (t), std::get<3> (t) };
}

std::string nameOf (const Configuration& c)
{
    std::ostringstream s;
    s << static_cast<int> (c.rate) << "Hz_block" << c.block << (c.mono ? "_mono" : "_stereo")
      << "_sidechain" << c.sidechainChannels;
    return s.str();
}

/** A normalised value in the parameter's own units, as the plug-in holds it: switches and choices
    on their entries, stepped numbers on their 0.1 steps, worked out in single precision as the
    framework's ranges do, so that values halfway between two steps land on the same side. */
double plainOf (int index, float normalised)
{
    const auto& row = knock::test::expectedLayout[index];
    const auto snap = [&row] (float interval, float value) {
        return row.start + interval * std::floor ((value - row.start) / interval + 0.5f);
    };

    switch (row.kind)
    {
        case knock::test::Kind::flag: return normalised >= 0.5f ? 1.0 : 0.0;
        case knock::test::Kind::choice: return snap (1.0f, row.start + (row.end - row.start) * normalised);
        case knock::test::Kind::stepped: return snap (0.1f, row.start + (row.end - row.start) * normalised);
        case knock::test::Kind::centred: break;
    }

    const auto start = static_cast<double> (row.start);
    const auto span = static_cast<double> (row.end) - start;
    const auto skew = std::log (0.5) / std::log ((row.centre - start) / span);
    return start + span * std::pow (static_cast<double> (normalised), 1.0 / skew);
}

/** Two states of the plug-in hold the same settings: the same root properties and, for every
    parameter, the same value to a millionth of its range (single-precision values may move by a
    last digit on the way through the normalised range). */
::testing::AssertionResult sameSettings (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto x = knock::test::pluginStateOf (a), y = knock::test::pluginStateOf (b);
    if (x == nullptr || y == nullptr)
        return ::testing::AssertionFailure() << "no plug-in state inside the host's block";

    for (const auto* name : { "preset", "userPreset", "version", "panel" })
        if (x->getStringAttribute (name) != y->getStringAttribute (name))
            return ::testing::AssertionFailure() << name << ": " << x->getStringAttribute (name) << " and "
                                                 << y->getStringAttribute (name);

    for (const auto& row : knock::test::expectedLayout)
    {
        const auto* px = x->getChildByAttribute ("id", row.id);
        const auto* py = y->getChildByAttribute ("id", row.id);
        if (px == nullptr || py == nullptr)
            return ::testing::AssertionFailure() << row.id << " missing";
        const auto vx = px->getDoubleAttribute ("value"), vy = py->getDoubleAttribute ("value");
        if (std::abs (vx - vy) > 1.0e-6 * static_cast<double> (row.end - row.start))
            return ::testing::AssertionFailure() << row.id << ": " << vx << " and " << vy;
    }
    return ::testing::AssertionSuccess();
}

/** A span of host samples [from, to) in which exactly silent output has a cause. */
struct Span
{
    int64_t from, to;
};

class Vst3HostStress : public ::testing::TestWithParam<std::tuple<double, int, bool, int>>
{
protected:
    void SetUp() override
    {
        config = configurationFor (GetParam());
        // One seed per configuration, derived from the base seed, so each replays on its own.
        seed = baseSeed();
        for (const auto ch : nameOf (config))
            seed = (seed ^ static_cast<uint8_t> (ch)) * 16777619u;
        rng.seed (seed);
    }

    float uniform (float low, float high) { return std::uniform_real_distribution<float> (low, high) (rng); }
    int64_t samplesOf (double seconds) const { return static_cast<int64_t> (seconds * config.rate); }
    bool chance (float p) { return uniform (0.0f, 1.0f) < p; }

    /** A normalised value that favours the ends of the range, where faults live. */
    float randomValue()
    {
        const auto pick = uniform (0.0f, 1.0f);
        return pick < 0.15f ? 0.0f : pick < 0.3f ? 1.0f : uniform (0.0f, 1.0f);
    }

    Configuration config {};
    uint32_t seed = 0;
    std::mt19937 rng;
};

TEST_P (Vst3HostStress, StaysFiniteBoundedAndKeepsItsLatencyAndState)
{
    SCOPED_TRACE ("KNOCKWELL_STRESS_SEED=" + std::to_string (baseSeed()) + " (configuration seed "
                  + std::to_string (seed) + ")");

    auto plugin = loadPlugin (config.rate, config.block);
    ASSERT_NE (plugin, nullptr);

    juce::AudioProcessor::BusesLayout layout;
    const auto main = config.mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    const auto side = config.sidechainChannels == 0   ? juce::AudioChannelSet::disabled()
                      : config.sidechainChannels == 1 ? juce::AudioChannelSet::mono()
                                                      : juce::AudioChannelSet::stereo();
    layout.inputBuses.add (main);
    layout.inputBuses.add (side);
    layout.outputBuses.add (main);
    ASSERT_TRUE (plugin->setBusesLayout (layout));

    const auto mainChannels = main.size();
    const auto sideChannels = config.sidechainChannels;
    ASSERT_EQ (plugin->getTotalNumInputChannels(), mainChannels + sideChannels);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), mainChannels);

    prepare (*plugin, config.rate, config.block);
    const auto latency = expectedLatency (config.rate);
    ASSERT_EQ (plugin->getLatencySamples(), latency);

    auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 65);
    auto* bypass = findParameter (*plugin, "bypass");
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (0.0f);

    // On a mono bus the output is the mean of the engine's two channels, taken after the clipper. A
    // wide room return can drive the two channels onto opposite rails of the clipper, and their mean
    // is then exactly zero for a few milliseconds, which this test could not tell from the guard's
    // silence. A room width of 0 keeps the channels equal on a mono bus.
    auto* roomWidth = findParameter (*plugin, "roomWidth");
    ASSERT_NE (roomWidth, nullptr);
    const auto automatable = [&] (int index) { return ! (config.mono && params[index] == roomWidth); };
    if (config.mono)
        roomWidth->setValueNotifyingHost (0.0f);

    const auto block = config.block;
    const auto total = ((samplesOf (secondsPerConfiguration()) + block - 1) / block) * block;
    const auto at = [&] (float low, float high) { return static_cast<int64_t> (uniform (low, high) * static_cast<float> (total)); };

    // What happens when, in host samples; each fires at the first block starting at or after it.
    std::vector<int64_t> prepares { at (0.15f, 0.5f), at (0.5f, 0.85f) };
    std::vector<std::pair<int64_t, int64_t>> saves; // saved at first, restored at second
    for (int i = 0; i < 3; ++i)
    {
        const auto s = at (0.05f, 0.8f);
        saves.emplace_back (s, s + static_cast<int64_t> (uniform (0.02f, 0.2f) * static_cast<float> (total)));
    }
    const auto nanAt = at (0.1f, 0.9f);
    const auto infAt = at (0.1f, 0.9f);
    const auto sideNanAt = at (0.1f, 0.9f);
    const auto silenceFrom = at (0.1f, 0.9f);
    const auto silenceTo = silenceFrom + samplesOf (uniform (0.05f, 0.3f));

    // Spans in which exact silence is expected: the latency after the start and every prepare, the
    // guard's silenced blocks and the reset chain after a non-finite input, and silence in.
    std::vector<Span> silentOk { { 0, latency + block } };
    for (const auto p : prepares)
        silentOk.push_back ({ p, p + 2 * block + latency });
    for (const auto n : { nanAt, infAt })
        silentOk.push_back ({ n - block, n + 2 * (latency + block) + 16 });
    silentOk.push_back ({ silenceFrom, silenceTo + latency + block });
    std::sort (silentOk.begin(), silentOk.end(), [] (const Span& a, const Span& b) { return a.from < b.from; });
    for (size_t i = 1; i < silentOk.size();)
    {
        if (silentOk[i].from <= silentOk[i - 1].to)
        {
            silentOk[i - 1].to = std::max (silentOk[i - 1].to, silentOk[i].to);
            silentOk.erase (silentOk.begin() + static_cast<long> (i));
        }
        else
            ++i;
    }

    knock::test::DrumSignal drums (seed, config.rate), cymbals (seed + 1, config.rate), key (seed + 2, config.rate);
    juce::AudioBuffer<float> buffer (std::max (mainChannels + sideChannels, mainChannels), block);
    juce::MidiBuffer midi;

    std::vector<juce::MemoryBlock> savedStates (saves.size());
    std::vector<std::vector<float>> savedValues (saves.size());
    int64_t nextBypassToggle = samplesOf (uniform (0.1f, 0.6f));
    bool bypassed = false;

    struct Sweep
    {
        int index;
        float value, step;
        int64_t until;
    };
    std::vector<Sweep> sweeps;
    const auto automationChance = std::min (1.0f, static_cast<float> (block) / static_cast<float> (config.rate * 0.01));

    int64_t zeroRunFrom = -1;
    int64_t silencedSamples = 0;
    const auto checkSilentRun = [&] (int64_t from, int64_t to) {
        if (to - from < silentRunSamples)
            return;
        silencedSamples += to - from;
        for (const auto& s : silentOk)
            if (from >= s.from && to <= s.to)
                return;
        ADD_FAILURE() << "output silent without cause from sample " << from << " to " << to
                      << " (" << static_cast<double> (from) / config.rate << " s)";
    };

    for (int64_t start = 0; start < total; start += block)
    {
        // An event at sample p fires in the first block that starts at or after p.
        const auto due = [&] (int64_t when) { return when > start - block && when <= start; };

        for (const auto p : prepares)
        {
            if (! due (p))
                continue;
            const auto announced = chance (0.5f) ? block : block * 2;
            if (announced == plugin->getBlockSize())
                plugin->releaseResources(); // the framework skips a prepare that changes nothing
            prepare (*plugin, config.rate, announced);
            ASSERT_EQ (plugin->getLatencySamples(), latency) << "after the prepare at sample " << start;
        }

        for (size_t i = 0; i < saves.size(); ++i)
        {
            if (due (saves[i].first))
            {
                plugin->getStateInformation (savedStates[i]);
                savedValues[i].clear();
                for (auto* p : params)
                    savedValues[i].push_back (p->getValue());
            }

            if (due (saves[i].second))
            {
                ASSERT_GT (savedStates[i].getSize(), 0u);
                plugin->setStateInformation (savedStates[i].getData(), static_cast<int> (savedStates[i].getSize()));
                pumpMessages (1);

                // The host's own copy of each value, as it set it, lands where the plug-in put it.
                for (int p = 0; p < params.size(); ++p)
                {
                    const auto& row = knock::test::expectedLayout[p];
                    ASSERT_NEAR (plainOf (p, params[p]->getValue()), plainOf (p, savedValues[i][static_cast<size_t> (p)]),
                                 1.0e-6 * static_cast<double> (row.end - row.start))
                        << row.id << " after the restore at sample " << start;
                }

                // Nothing is lost: the restored plug-in saves what it was given.
                juce::MemoryBlock again;
                plugin->getStateInformation (again);
                ASSERT_TRUE (sameSettings (again, savedStates[i])) << "state saved again after the restore at sample " << start;
                ASSERT_EQ (plugin->getLatencySamples(), latency) << "after the restore at sample " << start;
                bypassed = bypass->getValue() > 0.5f;
                sweeps.clear();
            }
        }

        // Automation: a few parameters now and then, sometimes all of them, and sweeps that move a
        // parameter at every block for a while. Bypass is switched on its own schedule.
        if (chance (automationChance))
        {
            const auto pick = uniform (0.0f, 1.0f);
            const auto count = pick < 0.02f ? params.size() - 1 : pick < 0.1f ? 10 : 1 + static_cast<int> (uniform (0.0f, 3.0f));
            for (int i = 0; i < count; ++i)
            {
                const auto index = 1 + static_cast<int> (uniform (0.0f, 64.0f)) % 64;
                const auto value = randomValue();
                if (automatable (index))
                    params[index]->setValueNotifyingHost (value);
            }
        }

        if (sweeps.size() < 3 && chance (automationChance * 0.1f))
        {
            const Sweep sweep { 1 + static_cast<int> (uniform (0.0f, 64.0f)) % 64, uniform (0.0f, 1.0f),
                                uniform (-1.0f, 1.0f) * static_cast<float> (block) / static_cast<float> (config.rate * 0.1),
                                start + samplesOf (uniform (0.05f, 0.3f)) };
            if (automatable (sweep.index))
                sweeps.push_back (sweep);
        }

        for (auto& s : sweeps)
        {
            s.value = juce::jlimit (0.0f, 1.0f, s.value + s.step);
            params[s.index]->setValueNotifyingHost (s.value);
        }
        sweeps.erase (std::remove_if (sweeps.begin(), sweeps.end(), [start] (const Sweep& s) { return s.until <= start; }), sweeps.end());

        if (start >= nextBypassToggle)
        {
            bypassed = ! bypassed;
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
            nextBypassToggle = start + samplesOf (bypassed ? uniform (0.02f, 0.3f) : uniform (0.2f, 0.8f));
        }

        // Input: drums on the main bus, another kit on the sidechain, with the broken samples and the
        // silent stretch at their places.
        buffer.clear();
        for (int i = 0; i < block; ++i)
        {
            const auto t = start + i;
            const auto silent = t >= silenceFrom && t < silenceTo;
            const auto d = drums.next(), c = cymbals.next();
            const auto left = silent ? 0.0f : d + 0.5f * c;
            const auto right = silent ? 0.0f : d - 0.5f * c;
            buffer.setSample (0, i, mainChannels == 1 ? 0.5f * (left + right) : left);
            if (mainChannels == 2)
                buffer.setSample (1, i, right);

            const auto k = key.next();
            for (int c2 = 0; c2 < sideChannels; ++c2)
                buffer.setSample (mainChannels + c2, i, c2 == 0 ? k : -0.7f * k);
        }

        const auto place = [&] (int64_t when, int channel, float value) {
            if (when >= start && when < start + block && channel < buffer.getNumChannels())
                buffer.setSample (channel, static_cast<int> (when - start), value);
        };
        place (nanAt, 0, std::numeric_limits<float>::quiet_NaN());
        place (infAt, mainChannels - 1, std::numeric_limits<float>::infinity());
        if (sideChannels > 0)
            place (sideNanAt, mainChannels, std::numeric_limits<float>::quiet_NaN());

        plugin->processBlock (buffer, midi);

        for (int i = 0; i < block; ++i)
        {
            bool allZero = true;
            for (int c = 0; c < mainChannels; ++c)
            {
                const auto x = buffer.getSample (c, i);
                if (! std::isfinite (x) || std::abs (x) > outputLimit)
                {
                    FAIL() << "output sample " << x << " at sample " << start + i << " ("
                           << static_cast<double> (start + i) / config.rate << " s), channel " << c;
                }
                allZero = allZero && x == 0.0f;
            }

            if (allZero && zeroRunFrom < 0)
                zeroRunFrom = start + i;
            else if (! allZero && zeroRunFrom >= 0)
            {
                checkSilentRun (zeroRunFrom, start + i);
                zeroRunFrom = -1;
            }
        }

        if (start % samplesOf (0.25) < block)
            pumpMessages (1);
    }

    if (zeroRunFrom >= 0)
        checkSilentRun (zeroRunFrom, total);

    pumpMessages (20);
    EXPECT_EQ (plugin->getLatencySamples(), latency);
    plugin->releaseResources();

    // The silence the non-finite input caused is bounded: a few blocks, never the rest of the run.
    EXPECT_LT (silencedSamples, total / 2);
}

INSTANTIATE_TEST_SUITE_P (Hosts,
                          Vst3HostStress,
                          ::testing::Combine (::testing::Values (44100.0, 48000.0, 96000.0, 192000.0),
                                              ::testing::Values (1, 17, 64, 512, 4096),
                                              ::testing::Bool(),
                                              ::testing::Values (0, 1, 2)),
                          [] (const auto& test) { return nameOf (configurationFor (test.param)); });
} // namespace
