// The main view's cost on the message thread: a full repaint at two scales, and a timer tick when
// nothing has changed (which should also ask for no repaint of the view's own areas).
#include "editor/KnockEditor.h"
#include "plugin/KnockProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
/** The framework's GUI side, a throwaway HOME, and a processor with its editor open. */
struct OpenEditor
{
    OpenEditor()
    {
        home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("knockwell-bench-" + juce::Uuid().toString());
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        processor = std::make_unique<KnockProcessor>();
        processor->prepareToPlay (48000.0, 512);
        editor = std::make_unique<KnockEditor> (*processor);
    }

    ~OpenEditor()
    {
        editor.reset();
        processor.reset();
        home.deleteRecursively();
    }

    /** A couple of seconds of a loud beat, ticking as a host would, so the scope is full. */
    void play (int blocks)
    {
        juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            for (int i = 0; i < 512; ++i)
            {
                const auto t = float ((b * 512 + i) % 12000) / 48000.0f;
                const auto x =
                    0.8f * std::exp (-t * 30.0f) * std::sin (2.0f * 3.14159265f * 60.0f * t);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            processor->processBlock (buffer, midi);
            editor->view.timerCallback();
        }
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::File home;
    std::unique_ptr<KnockProcessor> processor;
    std::unique_ptr<KnockEditor> editor;
};

/** Counts the repaints that reach a component, without drawing. */
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter (int& n) : count (n) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++count, false; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++count, false; }
    void releaseResources() override {}
    int& count;
};

void repaintMainView (benchmark::State& state)
{
    OpenEditor open;
    open.play (200);
    auto& view = open.editor->view;
    const auto scale = float (state.range (0)) / 10.0f;
    juce::Image image (
        juce::Image::ARGB, juce::roundToInt (1240 * scale), juce::roundToInt (820 * scale), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        view.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (600, 400));
    }
}
BENCHMARK (repaintMainView)->Arg (10)->Arg (16)->Unit (benchmark::kMillisecond);

void idleTick (benchmark::State& state)
{
    OpenEditor open;
    auto& view = open.editor->view;
    // Let the meters fall below their floor, so nothing is left to move.
    for (int i = 0; i < 200; ++i)
        view.timerCallback();

    int repaints = 0;
    view.setCachedComponentImage (new RepaintCounter (repaints));
    repaints = 0;
    std::int64_t ticks = 0;

    for (auto _ : state)
    {
        view.timerCallback();
        ++ticks;
    }

    view.setCachedComponentImage (nullptr);
    state.counters["repaintsPerTick"] =
        double (repaints) / double (std::max<std::int64_t> (ticks, 1));
}
BENCHMARK (idleTick)->Unit (benchmark::kMicrosecond);
} // namespace
