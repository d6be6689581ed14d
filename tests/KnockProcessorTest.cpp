/*
 * Google Test checks for KnockProcessor that cover the bus layouts it accepts, its answers to host
 * queries, its start-up preset state, latency and the dry delay lines, the bypass crossfade, the
 * guard against non-finite output, the output limit, input metering, odd block sizes and
 * allocation-free processing. Most tests use ProcessorFixture, whose run feeds one vector per
 * channel through the processor and returns the output channels, and whose makeTransparent is
 * called before tests that compare the output with the delayed input. The rest build a
 * KnockProcessor, call prepareToPlay and drive processBlock directly.
 */
#include "AllocationCounter.h"
#include "DrumSignal.h"
#include "ProcessorFixture.h"
#include "TestSignals.h"

#include "plugin/ParamIds.h"

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using knock::test::ProcessorFixture;
using knock::test::setParameter;

namespace
{
// Builds a layout with the main input as input bus 0 and the sidechain as input bus 1, the order
// the processor names them in, and the main output as the only output bus.
juce::AudioProcessor::BusesLayout layout (juce::AudioChannelSet in,
                                          juce::AudioChannelSet out,
                                          juce::AudioChannelSet side)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.inputBuses.add (side);
    l.outputBuses.add (out);
    return l;
}

// Returns the smallest power of two not below x, for example 300 gives 512 and any x up to 1 gives
// 1.
int nextPowerOfTwo (int x)
{
    int p = 1;
    while (p < x)
        p <<= 1;
    return p;
}
} // namespace

// Main input and output must match and be mono or stereo, and the sidechain may be mono, stereo or
// disabled. Any 5.1 bus is rejected, and so is a layout with both main buses disabled.
TEST (KnockProcessor, AcceptsMatchingMonoOrStereoMainBusesWithAnySidechain)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* name;
        Set in, out, side;
        bool accepted;
    };
    const Case cases[] = {
        { "stereo, mono sidechain", Set::stereo(), Set::stereo(), Set::mono(), true },
        { "stereo, stereo sidechain", Set::stereo(), Set::stereo(), Set::stereo(), true },
        { "stereo, no sidechain", Set::stereo(), Set::stereo(), Set::disabled(), true },
        { "mono, no sidechain", Set::mono(), Set::mono(), Set::disabled(), true },
        { "mono, stereo sidechain", Set::mono(), Set::mono(), Set::stereo(), true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), Set::disabled(), false },
        { "5.1 out", Set::create5point1(), Set::create5point1(), Set::disabled(), false },
        { "5.1 sidechain", Set::stereo(), Set::stereo(), Set::create5point1(), false },
        { "no main buses", Set::disabled(), Set::disabled(), Set::disabled(), false },
    };

    // One instance serves every case, because checkBusesLayoutSupported only answers whether a
    // layout would be supported and does not apply it.
    KnockProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout (c.in, c.out, c.side)), c.accepted);
    }
}

TEST (KnockProcessor, AnswersTheHostsQueries)
{
    KnockProcessor processor;
    EXPECT_EQ (processor.getName(), "Knockwell");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 5.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    // There is only program 0, so asking for program 3 leaves the current program at 0.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    // The host's bypass is the state's own bypass parameter, so host bypass and the plugin's
    // bypass switch are one value.
    EXPECT_EQ (processor.getBypassParameter(), processor.apvts.getParameter (knock::ParamIds::bypass));
    EXPECT_EQ (processor.getBusCount (true), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
}

TEST (KnockProcessor, FreshInstanceIsOnTheFirstFactoryPreset)
{
    KnockProcessor processor;
    EXPECT_EQ (static_cast<int> (processor.apvts.state.getProperty ("preset")), 0);
    EXPECT_EQ (processor.currentPreset.load(), 0);
    EXPECT_TRUE (processor.currentUserPreset.isEmpty());
    EXPECT_EQ (processor.rememberedValues.size(), 63u);
}

// At each rate the reported latency matches the engine's and exceeds one millisecond of samples,
// for example more than 48 samples at 48 kHz. Each dry line is a power of two with at least 16
// samples of room past the latency, and it delays by exactly the latency so dry and wet stay
// aligned.
TEST (KnockProcessor, ReportsTheEngineLatencyAndSizesTheDryLinesToIt)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        KnockProcessor processor;
        processor.prepareToPlay (rate, 256);
        const auto latency = processor.getLatencySamples();
        EXPECT_EQ (latency, processor.engine.getLatencySamples());
        EXPECT_GT (latency, juce::roundToInt (rate * 0.001));

        for (const auto& line : processor.dryDelays)
        {
            EXPECT_EQ (line.size(), nextPowerOfTwo (latency + 16));
            EXPECT_FLOAT_EQ (line.delay, static_cast<float> (latency));
        }
        // The dry scratch buffer is stereo and sized to the announced block of 256.
        EXPECT_EQ (processor.dryBuffer.getNumChannels(), 2);
        EXPECT_EQ (processor.dryBuffer.getNumSamples(), 256);
    }
}

TEST_F (ProcessorFixture, TransparentSettingsGiveTheInputDelayedByTheLatency)
{
    makeTransparent();
    const auto latency = processor.getLatencySamples();
    const auto left = knock::test::noise (block, 1, 0.5f);
    const auto right = knock::test::noise (block, 2, 0.5f);
    // The silent second block reads out what the first block left in the delay.
    const auto first = run ({ left, right });
    const auto second = run ({ std::vector<float> (block, 0.0f), std::vector<float> (block, 0.0f) });

    for (int i = 0; i < block; ++i)
    {
        // Output sample i carries input sample i minus latency, and the first latency samples are
        // zero.
        const auto expectedLeft = i >= latency ? left[static_cast<size_t> (i - latency)] : 0.0f;
        ASSERT_NEAR (first[0][static_cast<size_t> (i)], expectedLeft, 1.0e-5f) << i;
    }
    // The first latency samples of the silent block are the last latency samples of the first
    // block's right input, so the delay carries over across block boundaries.
    for (int i = 0; i < latency; ++i)
        ASSERT_NEAR (second[1][static_cast<size_t> (i)], right[static_cast<size_t> (block - latency + i)], 1.0e-5f);
}

TEST_F (ProcessorFixture, BypassCrossfadesToTheDryInputInFifteenMilliseconds)
{
    // The engine's output is 24 dB hotter than the dry copy, so the fade position can be read off.
    makeTransparent();
    setParameter (processor, knock::ParamIds::inGain, 24.0f);
    const float level = 0.01f;
    // 24 dB is a factor of about 15.85, so the wet level is about 0.158 against a dry level of
    // 0.01.
    const float wetLevel = level * std::pow (10.0f, 24.0f / 20.0f);
    const std::vector<float> dc (block, level);

    // Twenty blocks of DC fill the delay lines and let the engine settle on a steady wet level.
    for (int i = 0; i < 20; ++i)
        run ({ dc, dc });

    setParameter (processor, knock::ParamIds::bypass, 1.0f);
    std::vector<float> out;
    for (int i = 0; i < 2; ++i)
    {
        const auto b = run ({ dc, dc });
        out.insert (out.end(), b[0].begin(), b[0].end());
    }

    // Maps the output to the fade position: 0 is fully wet at wetLevel and 1 is fully dry at
    // level.
    const auto fadeAt = [&] (int i) { return (out[static_cast<size_t> (i)] - wetLevel) / (level - wetLevel); };
    // The fade steps 1/720 per sample, which is 15 ms at 48 kHz, and the first output sample
    // already carries one step. Sample 359 is step 360, that is 0.5.
    EXPECT_NEAR (fadeAt (0), 1.0f / 720.0f, 1.0e-3f);
    EXPECT_NEAR (fadeAt (359), 0.5f, 2.0e-3f);
    EXPECT_LT (fadeAt (700), 1.0f);
    // From sample 720 the fade is complete and the output is the dry input exactly, not merely
    // close to it.
    for (int i = 720; i < static_cast<int> (out.size()); ++i)
        ASSERT_EQ (out[static_cast<size_t> (i)], level) << i;

    // Turning bypass off runs the same 720-sample fade back to wet, here read on the right
    // channel, and by sample 800 the output is fully wet again.
    setParameter (processor, knock::ParamIds::bypass, 0.0f);
    out.clear();
    for (int i = 0; i < 2; ++i)
    {
        const auto b = run ({ dc, dc });
        out.insert (out.end(), b[1].begin(), b[1].end());
    }
    EXPECT_NEAR (fadeAt (359), 0.5f, 2.0e-3f);
    EXPECT_NEAR (out[800], wetLevel, 1.0e-5f);
}

// At 96 kHz the 15 ms fade lasts 1440 samples. One 512-sample block moves it to 512/1440, about
// 0.356, and three blocks add up to 1536, so it stops at 1.
TEST (KnockProcessor, BypassFadeTakesTwiceTheSamplesAtDoubleRate)
{
    KnockProcessor processor;
    processor.prepareToPlay (96000.0, 512);
    setParameter (processor, knock::ParamIds::bypass, 1.0f);
    // Four channels cover the stereo main bus and the stereo sidechain.
    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.processBlock (buffer, midi);
    EXPECT_NEAR (processor.bypassFade, 512.0f / 1440.0f, 1.0e-4f);
    processor.processBlock (buffer, midi);
    processor.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (processor.bypassFade, 1.0f);
}

// When prepareToPlay runs while bypassed, the fade starts at 1 with no crossfade. The output is
// then the delayed input bit for bit, even with 24 dB of input gain set on the wet path.
TEST_F (ProcessorFixture, PrepareWhileBypassedStartsFullyDry)
{
    setParameter (processor, knock::ParamIds::bypass, 1.0f);
    setParameter (processor, knock::ParamIds::inGain, 24.0f);
    processor.prepareToPlay (rate, block);
    EXPECT_FLOAT_EQ (processor.bypassFade, 1.0f);

    const auto latency = processor.getLatencySamples();
    const auto in = knock::test::noise (block, 3, 0.5f);
    const auto out = run ({ in, in });
    for (int i = latency; i < block; ++i)
        ASSERT_EQ (out[0][static_cast<size_t> (i)], in[static_cast<size_t> (i - latency)]) << i;
}

TEST (KnockProcessor, BypassActsOnTheOnOffTheStateKeeps)
{
    // From 0.5 up the state stores bypass as on, so the audio path must be bypassed there too.
    for (const auto sent : { 0.28f, 0.49f, 0.5f, 0.51f, 0.93f })
    {
        SCOPED_TRACE (sent);
        KnockProcessor processor;
        processor.getBypassParameter()->setValueNotifyingHost (sent);
        processor.prepareToPlay (48000.0, 512);
        EXPECT_EQ (processor.bypassFade, sent >= 0.5f ? 1.0f : 0.0f);
    }
}

TEST_F (ProcessorFixture, NonFiniteOutputSilencesTheBlockAndTheNextIsClean)
{
    makeTransparent();
    const std::vector<float> dc (block, 0.25f);
    run ({ dc, dc });
    // The peak is cleared so the check below sees only what the broken block reports.
    processor.outputPeak = 0.0f;

    auto right = dc;
    // One NaN in one channel silences both channels of that whole block and leaves the output peak
    // untouched.
    right[10] = std::numeric_limits<float>::quiet_NaN();
    const auto broken = run ({ dc, right });
    EXPECT_EQ (knock::test::peak (broken[0]), 0.0f);
    EXPECT_EQ (knock::test::peak (broken[1]), 0.0f);
    EXPECT_EQ (processor.outputPeak.load(), 0.0f);

    // After the reset the chain is empty for one latency, then carries the input again.
    std::vector<float> tail;
    for (int b = 0; b < 4; ++b)
    {
        const auto next = run ({ dc, dc });
        // Every sample of the following blocks must be finite, including the first block after the
        // reset.
        for (const auto x : next[1])
            ASSERT_TRUE (std::isfinite (x));
        tail = next[1];
    }
    // By the fourth clean block the last sample is back at the 0.25 input.
    EXPECT_NEAR (tail.back(), 0.25f, 1.0e-4f);
}

// The first block fills the dry delay with the hot input, so every sample of the second block
// comes from it. Both signs are clamped to a magnitude of 4, and the output peak records the
// clamped value.
TEST_F (ProcessorFixture, LimitsTheOutputToFour)
{
    makeTransparent();
    const std::vector<float> hot (block, 7.5f), cold (block, -9.0f);
    run ({ hot, cold });
    const auto out = run ({ hot, cold });
    EXPECT_FLOAT_EQ (out[0][100], 4.0f);
    EXPECT_FLOAT_EQ (out[1][100], -4.0f);
    EXPECT_FLOAT_EQ (processor.outputPeak.load(), 4.0f);
}

TEST_F (ProcessorFixture, InputPeakIsTakenBeforeTheGainAndSkipsNonFiniteSamples)
{
    setParameter (processor, knock::ParamIds::inGain, 24.0f);
    auto left = std::vector<float> (block, 0.1f);
    left[5] = -0.5f;
    left[6] = std::numeric_limits<float>::infinity();
    auto right = std::vector<float> (block, 0.0f);
    right[7] = std::numeric_limits<float>::quiet_NaN();
    run ({ left, right });
    // exchange clears the peak, so the next reading of 0.2 shows the peak holds the largest value
    // since it was last cleared.
    EXPECT_FLOAT_EQ (processor.inputPeak.exchange (0.0f), 0.5f);

    run ({ std::vector<float> (block, 0.2f), std::vector<float> (block, 0.0f) });
    EXPECT_FLOAT_EQ (processor.inputPeak.load(), 0.2f);
}

// A zero-length buffer changes nothing: the meters, the fade and the dry lines' write position all
// keep their values.
TEST_F (ProcessorFixture, AnEmptyBlockChangesNothing)
{
    processor.inputPeak = 0.3f;
    processor.bypassFade = 0.25f;
    juce::AudioBuffer<float> empty (4, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    EXPECT_FLOAT_EQ (processor.inputPeak.load(), 0.3f);
    EXPECT_FLOAT_EQ (processor.bypassFade, 0.25f);
    EXPECT_EQ (processor.dryDelays[0].writePos, 0);
}

// A 3000-sample block, longer than the announced one, grows the dry buffer to 3000 and still comes
// out as the delayed input across its whole length.
TEST_F (ProcessorFixture, BlocksLongerThanAnnouncedAreProcessedWhole)
{
    makeTransparent();
    const auto latency = processor.getLatencySamples();
    const int n = 3000;
    const auto in = knock::test::noise (n, 4, 0.5f);
    const auto out = run ({ in, in });
    EXPECT_EQ (processor.dryBuffer.getNumSamples(), n);
    for (int i = latency; i < n; ++i)
        ASSERT_NEAR (out[1][static_cast<size_t> (i)], in[static_cast<size_t> (i - latency)], 1.0e-5f) << i;
}

// In mono the one input channel feeds both dry lines, as channel 1 of the dry buffer shows, and
// only one channel is processed.
TEST (KnockProcessor, MonoBusFeedsBothDryLinesAndProcessesOneChannel)
{
    KnockProcessor processor;
    ASSERT_TRUE (processor.setBusesLayout (layout (juce::AudioChannelSet::mono(),
                                                   juce::AudioChannelSet::mono(),
                                                   juce::AudioChannelSet::disabled())));
    processor.prepareToPlay (48000.0, 256);
    setParameter (processor, knock::ParamIds::bypass, 1.0f);
    // Preparing again while bypassed starts the fade at 1, so the output can be compared with the
    // dry input exactly.
    processor.prepareToPlay (48000.0, 256);

    const auto latency = processor.getLatencySamples();
    const auto in = knock::test::noise (256, 5, 0.5f);
    juce::AudioBuffer<float> buffer (1, 256);
    buffer.copyFrom (0, 0, in.data(), 256);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int i = latency; i < 256; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), in[static_cast<size_t> (i - latency)]) << i;
        ASSERT_EQ (processor.dryBuffer.getSample (1, i), in[static_cast<size_t> (i - latency)]) << i;
    }
}

// Over 200 blocks the test steps through 22 parameter changes, one per block. Each pass sets every
// parameter to its high value, and the next pass sets it to its low value: blocks 0 to 21 set
// highs and blocks 22 to 43 set lows.
TEST_F (ProcessorFixture, ProcessBlockAllocatesNothingWhileParametersChange)
{
    // Stereo main buses and a stereo sidechain, all carrying signal.
    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    const auto noise = knock::test::noise (block, 81, 0.5f);
    const auto key = knock::test::sine (block, 150.0, rate, 0.4f);

    struct Change
    {
        const char* id;
        float low, high;
    };
    const Change changes[] = {
        {"source", 0.0f, 5.0f},     {"inGain", -6.0f, 6.0f},     {"punch", -50.0f, 150.0f},
        {"glue", 0.0f, 80.0f},      {"glueRelease", 0.0f, 4.0f}, {"smash", 0.0f, 100.0f},
        {"drive", 0.0f, 24.0f},     {"driveMode", 0.0f, 4.0f},   {"boom", 0.0f, 100.0f},
        {"boomMode", 0.0f, 1.0f},   {"lowGain", -12.0f, 12.0f},  {"midFreq", 200.0f, 5000.0f},
        {"room", 0.0f, 100.0f},     {"roomMode", 0.0f, 3.0f},    {"roomSize", 0.0f, 100.0f},
        {"clipOn", 0.0f, 1.0f},     {"clipPush", 0.0f, 12.0f},   {"duck", 0.0f, 100.0f},
        {"duckTarget", 0.0f, 1.0f}, {"keyHpf", 20.0f, 300.0f},   {"mix", 0.0f, 100.0f},
        {"bypass", 0.0f, 1.0f},
    };

    long allocations = 0;

    for (int b = 0; b < 200; ++b)
    {
        const auto& change = changes[static_cast<size_t> (b) % std::size (changes)];
        setParameter (processor,
                      change.id,
                      (b / static_cast<int> (std::size (changes))) % 2 == 0 ? change.high
                                                                            : change.low);

        // processBlock works in place, so main and sidechain channels are refilled before every
        // block.
        for (int c = 0; c < 2; ++c)
        {
            buffer.copyFrom (c, 0, noise.data(), block);
            buffer.copyFrom (c + 2, 0, key.data(), block);
        }

        // The counter is created just before the call, so only allocations made during
        // processBlock add to the total.
        knock::test::AllocationCounter counter;
        processor.processBlock (buffer, midi);
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0);
}

// After 20 warm-up blocks, each parameter gets five blocks: its normalized minimum, maximum,
// middle, a random value from the seeded generator, and its engaged value again. That gives 20
// plus 5 blocks per parameter.
TEST_F (ProcessorFixture, ProcessBlockAllocatesNothingWithEveryModuleEngaged)
{
    // Every module at work, keyed from the sidechain where it can be; then each parameter in turn
    // goes to both ends of its range, its middle and a random value, and back, one block each.
    const std::pair<const char*, float> engaged[] = {
        {"inGain", 6.0f},      {"punch", 120.0f},       {"sustain", 40.0f},     {"glue", 70.0f},
        {"glueRatio", 4.0f},   {"glueKey", 1.0f},       {"glueMakeup", 2.0f},   {"smash", 70.0f},
        {"smashCrush", 24.0f}, {"smashKey", 1.0f},      {"drive", 24.0f},       {"driveMode", 2.0f},
        {"driveTone", 40.0f},  {"driveDamp", 8000.0f},  {"driveMix", 80.0f},    {"boom", 70.0f},
        {"boomMode", 1.0f},    {"boomSnap", 1.0f},      {"lowCut", 40.0f},      {"lowGain", 4.0f},
        {"midGain", -3.0f},    {"highGain", 4.0f},      {"highCut", 14000.0f},  {"room", 60.0f},
        {"roomMode", 2.0f},    {"roomSize", 80.0f},     {"roomDecay", 2.0f},    {"clipPush", 9.0f},
        {"duck", 60.0f},       {"duckTarget", 1.0f},    {"keyHpf", 120.0f},     {"mix", 80.0f},
    };
    for (const auto& [id, value] : engaged)
        setParameter (processor, id, value);

    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    knock::test::DrumSignal drums (91, rate), key (92, rate);
    std::mt19937 rng (93);
    auto& params = processor.getParameters();
    long allocations = 0;
    int blocks = 0;

    const auto runBlock = [&] {
        for (int i = 0; i < block; ++i)
        {
            const auto d = drums.next(), k = key.next();
            buffer.setSample (0, i, d);
            buffer.setSample (1, i, 0.7f * d);
            buffer.setSample (2, i, k);
            // The right sidechain is the inverted key, so the two sidechain channels differ.
            buffer.setSample (3, i, -k);
        }

        knock::test::AllocationCounter counter;
        processor.processBlock (buffer, midi);
        allocations += counter.count();
        ++blocks;
    };

    for (int b = 0; b < 20; ++b)
        runBlock();

    for (auto* parameter : params)
    {
        // The engaged value is saved as a normalized value and restored at the end, so later
        // parameters are still tested with this module engaged.
        const auto engagedValue = parameter->getValue();

        for (const auto value : {0.0f, 1.0f, 0.5f, std::uniform_real_distribution<float> (0.0f, 1.0f) (rng)})
        {
            parameter->setValueNotifyingHost (value);
            runBlock();
        }

        parameter->setValueNotifyingHost (engagedValue);
        runBlock();
    }

    EXPECT_EQ (blocks, 20 + 5 * params.size());
    EXPECT_EQ (allocations, 0);
}

// Each case runs 1.5 s of audio in random block lengths under random automation, checking every
// output sample. Afterwards the latency must be unchanged and the dry buffer must have grown to
// the longest block seen.
TEST (KnockProcessor, HostBlocksOfAnyLengthStayFiniteAndBounded)
{
    // Hosts that break the announced block size: random lengths from 1 sample to several times the
    // announced block and past the engine's 2048, under random automation and bypass toggles, with a
    // non-finite sample now and then. Stereo, mono, with and without a sidechain.
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* name;
        double rate;
        int announced;
        Set main, side;
    };
    const Case cases[] = {
        { "44.1 kHz, 64 announced, stereo, stereo sidechain", 44100.0, 64, Set::stereo(), Set::stereo() },
        { "48 kHz, 17 announced, mono, no sidechain", 48000.0, 17, Set::mono(), Set::disabled() },
        { "96 kHz, 512 announced, stereo, mono sidechain", 96000.0, 512, Set::stereo(), Set::mono() },
        { "192 kHz, 1000 announced, mono, stereo sidechain", 192000.0, 1000, Set::mono(), Set::stereo() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KnockProcessor processor;
        ASSERT_TRUE (processor.setBusesLayout (layout (c.main, c.main, c.side)));
        processor.prepareToPlay (c.rate, c.announced);
        const auto latency = processor.getLatencySamples();

        // Seeding from the announced size makes each case repeatable while giving each case its
        // own sequence.
        std::mt19937 rng (static_cast<uint32_t> (c.announced));
        const auto random = [&rng] (float low, float high) { return std::uniform_real_distribution<float> (low, high) (rng); };
        knock::test::DrumSignal drums (11, c.rate), key (12, c.rate);
        auto& params = processor.getParameters();
        const auto channels = processor.getTotalNumInputChannels();
        const auto mainChannels = c.main.size();
        juce::MidiBuffer midi;
        int longest = 0, silencedBlocks = 0, brokenBlocks = 0;

        for (int64_t done = 0; done < static_cast<int64_t> (c.rate * 1.5);)
        {
            // About 30% of blocks are 1 to announced samples long and the rest are 1 to 5000
            // samples, well past 2048.
            const auto n = random (0.0f, 1.0f) < 0.3f ? 1 + static_cast<int> (random (0.0f, static_cast<float> (c.announced)))
                                                       : 1 + static_cast<int> (random (0.0f, 5000.0f));
            longest = std::max (longest, n);

            // Three random parameters from indices 1 to 64 are automated per block, since 63.99
            // truncates to at most 63. About one block in ten toggles parameter 0, the bypass,
            // between off and on.
            for (int k = 0; k < 3; ++k)
                params[1 + static_cast<int> (random (0.0f, 63.99f))]->setValueNotifyingHost (random (0.0f, 1.0f));
            if (random (0.0f, 1.0f) < 0.1f)
                params[0]->setValueNotifyingHost (params[0]->getValue() > 0.5f ? 0.0f : 1.0f);

            juce::AudioBuffer<float> buffer (channels, n);
            for (int i = 0; i < n; ++i)
            {
                const auto d = drums.next(), k = key.next();
                // Channels below the main count carry the drums, and any above them carry the
                // sidechain key.
                for (int ch = 0; ch < channels; ++ch)
                    buffer.setSample (ch, i, ch < mainChannels ? d : k);
            }

            // About 3% of blocks get a NaN in the middle of channel 0.
            const auto broken = random (0.0f, 1.0f) < 0.03f;
            if (broken)
            {
                buffer.setSample (0, n / 2, std::numeric_limits<float>::quiet_NaN());
                ++brokenBlocks;
            }

            processor.processBlock (buffer, midi);

            bool silent = true;
            for (int ch = 0; ch < mainChannels; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const auto x = buffer.getSample (ch, i);
                    // Every main output sample must be finite and within the output limit of 4.
                    ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= 4.0f) << x << " at sample " << done + i;
                    silent = silent && x == 0.0f;
                }

            // A block counts as silenced only when it is longer than 32 samples and starts past
            // the latency, so short blocks and the delayed start are not counted.
            if (silent && n > 32 && done > latency)
                ++silencedBlocks;
            done += n;
        }

        EXPECT_EQ (processor.getLatencySamples(), latency);
        EXPECT_EQ (processor.dryBuffer.getNumSamples(), std::max (longest, c.announced));
        // The guard silences the broken block and at most the one that carries it out of the dry line.
        EXPECT_LE (silencedBlocks, 2 * brokenBlocks);
    }
}

// The kicks repeat every 12000 samples (0.25 s) and the sidechain kicks fall halfway between them.
// The burst hits block 46, that is 24000/512 rounded down, and recovery is checked from block 50
// to block 374.
TEST (KnockProcessor, RecoversFromANonFiniteBurstWithEveryModuleEngaged)
{
    // Two processors with every module at work hear the same drums and sidechain; one of them
    // gets a burst of NaN and infinities in one block.
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    const auto makeProcessor = [&]
    {
        auto p = std::make_unique<KnockProcessor>();
        p->prepareToPlay (rate, block);
        const std::pair<const char*, float> values[] = {
            {"punch", 60.0f},   {"sustain", 30.0f},    {"glue", 50.0f},    {"glueRelease", 4.0f},
            {"smash", 60.0f},   {"smashCrush", 20.0f}, {"drive", 24.0f},   {"driveMode", 1.0f},
            {"boom", 50.0f},    {"boomMode", 1.0f},    {"room", 50.0f},    {"roomMode", 2.0f},
            {"lowGain", 3.0f},  {"highGain", 2.0f},    {"clipPush", 6.0f}, {"duck", 40.0f},
            {"source", 1.0f},
        };
        for (const auto& [id, value] : values)
            setParameter (*p, id, value);
        return p;
    };
    auto broken = makeProcessor();
    auto clean = makeProcessor();

    const auto spacing = static_cast<int> (0.25 * rate);
    // Four seconds at 48 kHz is 192000 samples, exactly 375 whole blocks.
    const auto total = static_cast<int> (4.0 * rate) / block * block;
    const auto kicks = [&] (int i)
    {
        // Each kick is a 70 Hz sine that decays with a 60 ms time constant, restarting every
        // spacing samples.
        const auto t = static_cast<double> (i % spacing) / rate;
        return static_cast<float> (0.5 * std::sin (2.0 * 3.14159265358979 * 70.0 * t)
                                   * std::exp (-t / 0.06));
    };
    // Low noise under the kicks keeps every block above the 1e-3 peak threshold once sound is
    // back.
    const auto noise = knock::test::noise (total, 161, 0.02f);
    const auto burstBlock = static_cast<int> (0.5 * rate) / block;

    juce::AudioBuffer<float> a (4, block), b (4, block);
    juce::MidiBuffer midi;
    std::vector<float> brokenOut, cleanOut;

    for (int k = 0; k * block < total; ++k)
    {
        for (int i = 0; i < block; ++i)
        {
            const auto at = k * block + i;
            const auto x = kicks (at) + noise[static_cast<size_t> (at)];
            for (auto* buffer : {&a, &b})
            {
                buffer->setSample (0, i, x);
                buffer->setSample (1, i, 0.8f * x);
                buffer->setSample (2, i, kicks (at + spacing / 2)); // the sidechain, off the beat
                buffer->setSample (3, i, kicks (at + spacing / 2));
            }
        }

        if (k == burstBlock)
        {
            // NaNs fill samples 100 to 299 of the left channel, and alternating infinities sit on
            // the right channel at samples 150 to 152.
            for (int i = 100; i < 300; ++i)
                a.setSample (0, i, std::numeric_limits<float>::quiet_NaN());
            a.setSample (1, 150, std::numeric_limits<float>::infinity());
            a.setSample (1, 151, -std::numeric_limits<float>::infinity());
            a.setSample (1, 152, std::numeric_limits<float>::infinity());
        }

        broken->processBlock (a, midi);
        clean->processBlock (b, midi);
        brokenOut.insert (brokenOut.end(), a.getReadPointer (0), a.getReadPointer (0) + block);
        cleanOut.insert (cleanOut.end(), b.getReadPointer (0), b.getReadPointer (0) + block);
    }

    for (const auto x : brokenOut)
        ASSERT_TRUE (std::isfinite (x));

    // Within a few blocks every block carries sound again, and keeps doing so.
    for (int k = burstBlock + 4; k * block < total; ++k)
        ASSERT_GT (knock::test::peak (brokenOut.data() + k * block, block), 1.0e-3f)
            << "block " << k;

    // Once the level match and auto level have settled again, it sounds like the one that never
    // saw the burst.
    const auto lastSecond = static_cast<int> (rate);
    // The two processors must agree within 0.5 dB of RMS over the final 48000 samples.
    EXPECT_NEAR (knock::test::rmsDb (brokenOut.data() + total - lastSecond, lastSecond),
                 knock::test::rmsDb (cleanOut.data() + total - lastSecond, lastSecond),
                 0.5);
}

TEST_F (ProcessorFixture, SmashLevelMatchRecoversFromAnOverflowingSpike)
{
    // A finite spike that the smash crush pushes past the float range breaks the smash path while
    // the bus itself is still finite; after the guard's reset the copy must be level-matched again.
    for (const auto& [id, value] : {std::pair {"smash", 100.0f}, std::pair {"smashCrush", 40.0f},
                                    std::pair {"smashTone", 0.0f}, std::pair {"autoLevel", 0.0f},
                                    std::pair {"clipOn", 0.0f}})
        setParameter (processor, id, value);

    const auto sine = knock::test::sine (block, 375.0, rate, 0.01f); // whole periods per block
    // Three hundred blocks let the smash level match settle before the reference level is taken.
    for (int b = 0; b < 300; ++b)
        run ({sine, sine});
    const auto before = knock::test::rmsDb (run ({sine, sine})[0]);

    auto spiked = sine;
    // The spike is finite, so the bus input itself still holds no non-finite sample.
    spiked[20] = 1.0e37f;
    run ({spiked, spiked});

    std::vector<std::vector<float>> out;
    // After another 300 blocks the left channel must be back within 0.1 dB of the level measured
    // before the spike.
    for (int b = 0; b < 300; ++b)
        out = run ({sine, sine});
    EXPECT_NEAR (knock::test::rmsDb (out[0]), before, 0.1);
}
