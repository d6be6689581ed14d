#include "editor/panels/EqCurve.h"
#include "editor/panels/HitShape.h"
#include "editor/panels/ModulePictures.h"
#include "plugin/KnockProcessor.h"
#include "plugin/ParamIds.h"

#include <benchmark/benchmark.h>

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
