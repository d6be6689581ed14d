// Feeds arbitrary bytes to the user preset loader, as a preset file damaged or written by hand would.
#include "FuzzChecks.h"

#include "plugin/ParamIds.h"

#include <cstddef>
#include <cstdint>

namespace
{
using knock::fuzz::block;
constexpr float bypassOn = 1.0f;
constexpr float inGainNormalised = 0.3f; // -9.6 dB: not the default, so a change would show

/** The prepared processors, and the preset file that every input is written into. */
struct Fixture : knock::fuzz::PreparedProcessors
{
    // One file per fuzzing process, rewritten for every input.
    juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("knockwell-fuzz-" + juce::String (juce::Time::getHighResolutionTicks()))
                          .withFileExtension ("knockwellpreset");
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Never destroyed: the framework's own statics may be gone first at exit.
    static auto* fixture = new Fixture();
    auto& processor = fixture->processor;
    auto* bypass = processor.apvts.getParameter (knock::ParamIds::bypass);
    auto* inGain = processor.apvts.getParameter (knock::ParamIds::inGain);

    // Each input starts from a fresh instance's settings and a cleared engine, so it replays alone.
    processor.setStateInformation (fixture->freshState.getData(), static_cast<int> (fixture->freshState.getSize()));
    processor.engine.reset();
    bypass->setValueNotifyingHost (bypassOn);
    inGain->setValueNotifyingHost (inGainNormalised);

    if (! fixture->file.replaceWithData (data, size))
        return 0;

    const auto loaded = processor.loadUserPreset (fixture->file);
    knock::fuzz::requireSaneParameters (processor);
    knock::fuzz::require (bypass->getValue() == bypassOn && inGain->getValue() == inGainNormalised,
                          "a preset changed bypass or the input gain");
    knock::fuzz::require (loaded || processor.currentUserPreset.isEmpty(), "a refused file changed the current preset");
    knock::fuzz::requireAudibleOutput (processor, block);

    // The loaded preset, its name included, must survive the host's project save.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    fixture->second.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    knock::fuzz::requireSameSettings (processor, fixture->second);
    return 0;
}
