// Feeds arbitrary bytes to the host state restore, as a damaged or crafted project file would.
#include "FuzzChecks.h"

#include <cstddef>
#include <cstdint>

namespace
{
using knock::fuzz::block;
using Fixture = knock::fuzz::PreparedProcessors;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Never destroyed: the framework's own statics may be gone first at exit.
    static auto* fixture = new Fixture();
    auto& processor = fixture->processor;

    // Each input starts from a fresh instance's settings and a cleared engine, so it replays alone.
    processor.setStateInformation (fixture->freshState.getData(), static_cast<int> (fixture->freshState.getSize()));
    processor.engine.reset();

    processor.setStateInformation (data, static_cast<int> (size));
    knock::fuzz::requireSaneParameters (processor);
    knock::fuzz::requireAudibleOutput (processor, block);

    // Whatever was restored must save and restore again, losing nothing.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    knock::fuzz::require (saved.getSize() > 9, "nothing saved after a restore");
    fixture->second.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    knock::fuzz::requireSameSettings (processor, fixture->second);
    return 0;
}
