#include "../tests/DrumSignal.h"

#include "editor/KnockEditor.h"
#include "editor/panels/DetailPanel.h"
#include "editor/panels/EqCurve.h"
#include "editor/panels/HitShape.h"
#include "editor/panels/ModulePictures.h"
#include "editor/panels/ScopeView.h"
#include "plugin/KnockProcessor.h"
#include "plugin/ParamIds.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
// Components need the framework's message machinery, even without a window. It stays up until
// exit: shut down from a static destructor, it crashes once the framework's own statics are gone.
void initialiseGui()
{
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);
}

void setParameter (KnockProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Per iteration: one watched setting moves between two values, the view takes the change on its
    tick and paints at its size in the editor's base layout. */
template <typename View>
void changeTickPaint (benchmark::State& state,
                      const juce::String& id,
                      float a,
                      float b,
                      int width,
                      int height,
                      bool paint = true)
{
    initialiseGui();
    auto processor = std::make_unique<KnockProcessor>();
    View view (*processor);
    view.setSize (width, height);
    juce::Image image (juce::Image::ARGB, width, height, true);
    bool flip = false;

    for (auto _ : state)
    {
        flip = !flip;
        setParameter (*processor, id, flip ? a : b);
        view.tick();
        if (paint)
        {
            juce::Graphics g (image);
            view.paint (g);
        }
    }
}

void hitShapeRecompute (benchmark::State& state)
{
    changeTickPaint<knock::HitShape> (state, knock::ParamIds::punch, 40.0f, 60.0f, 657, 38, false);
}

void hitShapeRecomputeAndPaint (benchmark::State& state)
{
    changeTickPaint<knock::HitShape> (state, knock::ParamIds::punch, 40.0f, 60.0f, 657, 38);
}

void eqCurveChangeAndPaint (benchmark::State& state)
{
    changeTickPaint<knock::EqCurve> (state, knock::ParamIds::midGain, -6.0f, 6.0f, 1140, 38);
}

void driveWaveChangeAndPaint (benchmark::State& state)
{
    changeTickPaint<knock::DriveWave> (state, knock::ParamIds::drive, 12.0f, 18.0f, 683, 38);
}

void boomViewWavesChangeAndPaint (benchmark::State& state)
{
    changeTickPaint<knock::BoomView> (state, knock::ParamIds::boomFreq, 45.0f, 50.0f, 705, 38);
}

void boomViewEnvelopeChangeAndPaint (benchmark::State& state)
{
    changeTickPaint<knock::BoomView> (state, knock::ParamIds::boomDecay, 90.0f, 100.0f, 705, 38);
}

void tailViewChangeAndPaint (benchmark::State& state)
{
    changeTickPaint<knock::TailView> (state, knock::ParamIds::roomDecay, 0.6f, 5.0f, 443, 38);
}

/** What one paint of the five drive tiles asks of their curve: 47 points each. */
void driveTilesCurves (benchmark::State& state)
{
    for (auto _ : state)
        for (int mode = 0; mode < 5; ++mode)
            for (int j = 0; j <= 46; ++j)
                benchmark::DoNotOptimize (
                    knock::driveTileCurve (mode, static_cast<float> (j) / 46.0f));
}

void roomTilesCurves (benchmark::State& state)
{
    for (auto _ : state)
        for (int type = 0; type < 4; ++type)
            for (int j = 0; j <= 46; ++j)
                benchmark::DoNotOptimize (
                    knock::roomTileCurve (type, static_cast<float> (j) / 46.0f));
}
} // namespace

BENCHMARK (hitShapeRecompute)->Unit (benchmark::kMicrosecond);
BENCHMARK (hitShapeRecomputeAndPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (eqCurveChangeAndPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (driveWaveChangeAndPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (boomViewWavesChangeAndPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (boomViewEnvelopeChangeAndPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (tailViewChangeAndPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (driveTilesCurves)->Unit (benchmark::kMicrosecond);
BENCHMARK (roomTilesCurves)->Unit (benchmark::kMicrosecond);

namespace
{
/** Drums through the processor: `blocks` host blocks of 512 at 48 kHz, 192 samples a frame. */
void playDrums (KnockProcessor& processor, knock::test::DrumSignal& drums, int blocks)
{
    constexpr int block = 512;
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), block);
    juce::MidiBuffer midi;
    for (int n = 0; n < blocks; ++n)
    {
        buffer.clear();
        drums.fill (buffer.getWritePointer (0), block);
        buffer.copyFrom (1, 0, buffer, 0, 0, block);
        processor.processBlock (buffer, midi);
    }
}

/** Per iteration: `blocks` of drums (not timed), then the scope's tick, which drains the ring
    into its history of 1400 frames, and its paint at the main view's size. */
void scopeTickAndPaint (benchmark::State& state, int blocks)
{
    initialiseGui();
    auto processor = std::make_unique<KnockProcessor>();
    processor->prepareToPlay (48000.0, 512);
    setParameter (*processor, knock::ParamIds::glue, 50.0f);
    setParameter (*processor, knock::ParamIds::smash, 50.0f);
    knock::test::DrumSignal drums (3, 48000.0);
    knock::ScopeView scope (*processor);
    scope.setSize (1046, 208);
    juce::Image image (juce::Image::ARGB, 1046, 208, true);
    playDrums (*processor, drums, 1400 * 192 / 512 + 1);
    scope.tick();

    for (auto _ : state)
    {
        state.PauseTiming();
        playDrums (*processor, drums, blocks);
        state.ResumeTiming();

        scope.tick();
        juce::Graphics g (image);
        scope.paint (g);
    }
}

/** The worst tick: a full ring (4095 frames, 16 s of audio) waiting. */
void scopeTickFullRingAndPaint (benchmark::State& state)
{
    scopeTickAndPaint (state, knock::ScopeFifo::capacity * 192 / 512 + 1);
}

/** A tick as the editor's 22 ms timer sees it: about six new frames. */
void scopeTickSteadyAndPaint (benchmark::State& state) { scopeTickAndPaint (state, 2); }

/** An idle tick of the shown module panel: nothing it shows has changed, so nothing repaints. */
void panelIdleTick (benchmark::State& state)
{
    initialiseGui();
    auto processor = std::make_unique<KnockProcessor>();
    knock::DetailPanel detail (*processor);
    detail.setSize (1208, 330);
    detail.selectTab (static_cast<int> (state.range (0)));
    auto* panel = detail.panels[detail.currentTab];
    for (int i = 0; i < 50; ++i)
        panel->tick(); // let the meters settle

    for (auto _ : state)
        panel->tick();
}
} // namespace

BENCHMARK (scopeTickFullRingAndPaint)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (scopeTickSteadyAndPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (panelIdleTick)->Unit (benchmark::kMicrosecond)->DenseRange (0, 7);

// The whole main view: a full repaint at two scales, and a timer tick when nothing has changed
// (which should ask for no repaint of the view's own areas).
namespace
{
/** A throwaway HOME and a processor with its editor open. */
struct OpenEditor
{
    OpenEditor()
    {
        initialiseGui();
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

namespace
{
/** A full repaint of the main view at scale 1 with module tab `range (0)` shown. */
void repaintMainViewWithTab (benchmark::State& state)
{
    OpenEditor open;
    open.play (200);
    auto& view = open.editor->view;
    view.storePanelIndex (static_cast<int> (state.range (0)));
    view.timerCallback();
    juce::Image image (juce::Image::ARGB, 1240, 820, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (600, 600));
    }
}
} // namespace
BENCHMARK (repaintMainViewWithTab)->DenseRange (0, 7)->Unit (benchmark::kMillisecond);
