// The editor's timer on the message thread while the audio thread processes, as in a host with
// the window open. Built again under ThreadSanitizer (KNOCKWELL_TSAN), where any data race fails.
#include "DrumSignal.h"
#include "EditorFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

struct KnockViewThreads : knock::test::EditorFixture
{
};

TEST_F (KnockViewThreads, TimerTicksWhileAudioRuns)
{
    constexpr int block = 256;
    constexpr int minimumTicks = 300;
    constexpr int minimumBlocks = 300;
    processor->prepareToPlay (48000.0, block);
    auto& v = view();

    std::atomic<bool> stop {false};
    std::atomic<int> blocks {0};
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), block);
            juce::MidiBuffer midi;
            knock::test::DrumSignal drums (11, 48000.0), key (12, 48000.0);

            while (!stop.load())
            {
                for (int i = 0; i < block; ++i)
                {
                    const auto d = drums.next(), k = key.next();
                    buffer.setSample (0, i, d);
                    buffer.setSample (1, i, d);
                    buffer.setSample (2, i, k);
                    buffer.setSample (3, i, k);
                }
                processor->processBlock (buffer, midi);
                blocks.fetch_add (1);
            }
        });

    // Ticks back to back, with preset changes for the display to follow and drawing in between.
    const auto started = std::chrono::steady_clock::now();
    int ticks = 0, drawn = 0;
    for (; ticks < minimumTicks || blocks.load() < minimumBlocks; ++ticks)
    {
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds (60))
            break;

        v.timerCallback();
        if (ticks % 25 == 0)
            processor->loadFactoryPreset ((ticks / 25) % 34);
        if (ticks % 50 == 0)
        {
            snapshot();
            ++drawn;
        }
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }

    stop = true;
    audio.join();
    v.timerCallback(); // the display follows a preset loaded after the last tick on the next one

    EXPECT_GE (ticks, minimumTicks);
    EXPECT_GE (blocks.load(), minimumBlocks);
    EXPECT_GT (drawn, 0);
    EXPECT_GT (v.scope.count, 0);
    EXPECT_GT (v.inLevel + v.outLevel, 0.0f);
    EXPECT_EQ (v.presetBox.getSelectedId(), processor->currentPreset.load() + 1);
}
