/*
 * Times the drive stage alone at 24 dB of drive in each of its five modes, plus tape with tone 40
 * and damping at 8000 Hz. Each run prepares the stage, sets its tone filters from the params,
 * snaps it, and lets runStereoDrums feed drums through it.
 */
#include "bench/StereoDrums.h"
#include "dsp/DriveStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <string>

namespace
{
void runDrive (benchmark::State& state, int mode, float tone, float dampHz)
{
    juce::ScopedNoDenormals noDenormals;
    knock::EngineParams params;
    params.drive = 24.0f;
    params.driveMode = mode;
    params.driveTone = tone;
    params.driveDamp = dampHz;

    auto drive = std::make_unique<knock::DriveStage>();
    drive->prepare (48000.0, 512);
    drive->setTone (params.driveTone, params.driveDamp);
    drive->snap (params);

    knock::bench::runStereoDrums (
        state, [&] (float* const* io, int n) { drive->process (params, io, n); });
}

[[maybe_unused]] const auto registered = []
{
    // The names follow driveMode by index, 0 to 4, and these runs pass tone 0 and damping 20000
    // Hz.
    const char* modes[] = {"tape", "tube", "crunch", "fuzz", "fold"};
    for (int mode = 0; mode < 5; ++mode)
        benchmark::RegisterBenchmark (
            (std::string ("driveStage/") + modes[mode]).c_str(), runDrive, mode, 0.0f, 20000.0f);

    // Tilt and damping filters on as well.
    benchmark::RegisterBenchmark ("driveStage/tapeTiltDamp", runDrive, 0, 40.0f, 8000.0f);
    return true;
}();
} // namespace
