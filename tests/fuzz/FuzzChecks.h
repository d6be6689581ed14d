#pragma once

// What must hold after the plug-in has read outside data, checked in the fuzz targets. A failed
// check aborts, so the fuzzer keeps the input as a crash.
#include "plugin/KnockProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace knock::fuzz
{
constexpr double rate = 48000.0;
constexpr int block = 128;

/** A processor prepared once with its fresh state, and a second one to restore into; built once,
    since a fresh instance per input would spend the run constructing and preparing. */
struct PreparedProcessors
{
    PreparedProcessors()
    {
        processor.prepareToPlay (rate, block);
        processor.getStateInformation (freshState);
    }

    juce::ScopedJuceInitialiser_GUI framework;
    KnockProcessor processor, second;
    juce::MemoryBlock freshState;
};

inline void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "knockwell fuzz check failed: %s\n", what);
        std::abort();
    }
}

/** Every parameter holds a finite normalised value within 0..1. */
inline void requireSaneParameters (KnockProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        require (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "a parameter left 0..1");
    }
}

/** Two processors hold the same settings: the same current presets and every parameter within a
    millionth of its range (a restore may move a single-precision value by its last digit). */
inline void requireSameSettings (KnockProcessor& a, KnockProcessor& b)
{
    require (a.currentPreset.load() == b.currentPreset.load(), "the factory preset index was lost");
    require (a.currentUserPreset == b.currentUserPreset, "the user preset name was lost");

    const auto& pa = a.getParameters();
    const auto& pb = b.getParameters();
    require (pa.size() == pb.size(), "different parameter lists");

    for (int i = 0; i < pa.size(); ++i)
    {
        if (std::abs (pa[i]->getValue() - pb[i]->getValue()) > 1.0e-6f)
            std::fprintf (stderr, "%s: %.9g, then %.9g\n", pa[i]->getName (64).toRawUTF8(), pa[i]->getValue(), pb[i]->getValue());

        require (std::abs (pa[i]->getValue() - pb[i]->getValue()) <= 1.0e-6f, "a parameter value was lost");
    }
}

/** Noise through the processor comes out finite, within +-4 and not silenced by the non-finite
    guard: whatever was read must leave settings the engine can run with. */
inline void requireAudibleOutput (KnockProcessor& processor, int blockSize)
{
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);
    processor.outputPeak = 0.0f;

    // Two blocks are longer than the latency, so the signal reaches the output.
    for (int b = 0; b < 2; ++b)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);

        processor.processBlock (buffer, midi);

        for (int c = 0; c < processor.getMainBusNumOutputChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = buffer.getSample (c, i);
                require (std::isfinite (x) && std::abs (x) <= 4.0f, "an output sample non-finite or beyond 4");
            }
    }

    require (processor.outputPeak.load() > 0.0f, "the output stayed silent");
}
} // namespace knock::fuzz
