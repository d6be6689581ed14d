#pragma once

#include "plugin/KnockProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace knock::test
{
/** Sets a parameter in its own units, as a host would. */
inline void setParameter (KnockProcessor& processor, const juce::String& id, float plain)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

/** A processor prepared at 48 kHz / 512 with stereo main buses and a stereo sidechain. */
struct ProcessorFixture : ::testing::Test
{
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;

    void SetUp() override { processor.prepareToPlay (rate, block); }

    /** Mix at 0 and the clipper off: the output is the input, delayed and scaled by the gains. */
    void makeTransparent()
    {
        setParameter (processor, "mix", 0.0f);
        setParameter (processor, "clipOn", 0.0f);
    }

    /** Runs one host block of the given main channels (the sidechain silent) and returns them. */
    std::vector<std::vector<float>> run (std::vector<std::vector<float>> main)
    {
        const auto n = static_cast<int> (main[0].size());
        const auto numMain = static_cast<int> (main.size());
        const auto numIn = processor.getTotalNumInputChannels();
        juce::AudioBuffer<float> buffer (std::max (numIn, numMain), n);
        buffer.clear();

        for (int c = 0; c < numMain; ++c)
            buffer.copyFrom (c, 0, main[static_cast<size_t> (c)].data(), n);

        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        for (int c = 0; c < numMain; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + n, main[static_cast<size_t> (c)].begin());

        return main;
    }

    KnockProcessor processor;
};
} // namespace knock::test
