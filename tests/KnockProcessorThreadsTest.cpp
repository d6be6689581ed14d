// The audio thread and the message thread working on one processor at once, as in a host with the
// editor open. Built again under ThreadSanitizer (KNOCKWELL_TSAN), where any data race fails the run.
#include "DrumSignal.h"
#include "PresetTestHelpers.h"

#include "dsp/ScopeFifo.h"
#include "plugin/ParamIds.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

using knock::test::TemporaryHome;

namespace
{
// 256 samples at 48 kHz is about 5.3 ms of audio per block.
constexpr double rate = 48000.0;
constexpr int block = 256;
// Both minimums must be met before the loop ends, so neither thread finishes with too little work
// done. longestRun caps a slow build at 60 s.
constexpr int minimumAudioBlocks = 1000;
constexpr int minimumMessageRounds = 150;
constexpr auto longestRun = std::chrono::seconds (60);

/** What the editor's timer reads on every tick. */
struct Meters
{
    // Every value read is added to sum, so each read has a use, and the final finite check covers
    // all of them.
    float sum = 0.0f;
    int scopeFrames = 0;

    void read (KnockProcessor& processor)
    {
        auto& e = processor.engine;
        // exchange(0) takes the peak and resets it in one atomic step.
        sum += processor.inputPeak.exchange (0.0f) + processor.outputPeak.exchange (0.0f);
        sum += e.glueReduction.load() + e.smashReduction.load() + e.autoLevelGain.load() + e.duckDepth.load()
               + e.clipReduction.load() + e.punchGain.load() + (e.sidechainActive.load() ? 1.0f : 0.0f);
        sum += static_cast<float> (processor.currentPreset.load());

        knock::ScopeFrame frames[64];
        // Up to 64 frames are drained per read. The running count shows that frames from the audio
        // thread reached this reader.
        scopeFrames += processor.engine.readScopeFrames (frames, 64);
    }
};
} // namespace

struct KnockProcessorThreads : TemporaryHome
{
};

TEST_F (KnockProcessorThreads, PresetsStateAndMetersWorkWhileAudioRuns)
{
    KnockProcessor processor;
    processor.prepareToPlay (rate, block);

    std::atomic<bool> stop { false };
    std::atomic<int> audioBlocks { 0 };
    std::atomic<int> badSamples { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), block);
        juce::MidiBuffer midi;
        knock::test::DrumSignal drums (7, rate), key (8, rate);

        while (! stop.load())
        {
            // The buffer is refilled every block because processBlock writes its output over the
            // same buffer. Channels 2 and 3 carry the second signal, key.
            for (int i = 0; i < block; ++i)
            {
                const auto d = drums.next(), k = key.next();
                buffer.setSample (0, i, d);
                buffer.setSample (1, i, 0.8f * d);
                buffer.setSample (2, i, k);
                buffer.setSample (3, i, k);
            }

            processor.processBlock (buffer, midi);

            // Only channels 0 and 1 are checked. A sample counts as bad if it is not finite or its
            // size exceeds 4.0, about +12 dB.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)) || std::abs (buffer.getSample (c, i)) > 4.0f)
                        badSamples.fetch_add (1);

            audioBlocks.fetch_add (1);
        }
    });

    // The message thread: presets, host state, parameter edits and the editor's meter reads.
    std::mt19937 rng (42);
    Meters meters;
    juce::MemoryBlock state;
    auto& params = processor.getParameters();
    int round = 0, loadedUserPresets = 0;
    const auto started = std::chrono::steady_clock::now();

    // The loop keeps going while either count is short; for example, 150 rounds with only 900
    // blocks continues.
    for (; round < minimumMessageRounds || audioBlocks.load() < minimumAudioBlocks; ++round)
    {
        if (std::chrono::steady_clock::now() - started > longestRun)
            break;

        // round % 34 cycles through factory indices 0 to 33.
        processor.loadFactoryPreset (round % 34);
        meters.read (processor);

        if (round % 3 == 0)
        {
            // Every third round saves under one of four names, so later saves overwrite files as
            // well as create them.
            ASSERT_TRUE (processor.saveUserPreset ("Threads " + juce::String (round % 4)));
        }

        const auto files = KnockProcessor::listUserPresets();
        // The list is read again each round. The isEmpty guard keeps the modulo from dividing by
        // zero.
        if (! files.isEmpty() && processor.loadUserPreset (files[round % files.size()]))
            ++loadedUserPresets;
        meters.read (processor);

        // The state is saved, then a random parameter and the source are changed. Restoring the
        // saved state undoes both while audio is running.
        processor.getStateInformation (state);
        // rng() % size picks a parameter index, and the new normalised value is drawn uniformly
        // from [0, 1).
        params[static_cast<int> (rng() % static_cast<unsigned> (params.size()))]->setValueNotifyingHost (
            std::uniform_real_distribution<float> (0.0f, 1.0f) (rng));
        processor.selectSource (round % 6);
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        meters.read (processor);

        // The editor's timer ticks every 22 ms; here the two sides just take turns quickly.
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    // The audio loop tests stop only at the top of each block, so join waits for at most one more
    // block.
    stop = true;
    audio.join();

    // The round count is checked because the time cap can end the loop early.
    EXPECT_GE (round, minimumMessageRounds);
    EXPECT_GE (audioBlocks.load(), minimumAudioBlocks);
    EXPECT_GT (loadedUserPresets, 0);
    EXPECT_EQ (badSamples.load(), 0);
    EXPECT_TRUE (std::isfinite (meters.sum));
    EXPECT_GT (meters.scopeFrames, 0);
}
