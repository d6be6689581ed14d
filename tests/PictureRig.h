#pragma once

#include "ProcessorFixture.h"

#include "plugin/ParamIds.h"

#include <algorithm>
#include <vector>

namespace knock::test
{
/** A prepared processor whose sound is made by one module alone, for comparing a module's picture
    with what the module does to audio. */
struct PictureRig : ProcessorFixture
{
    void soloModule (const juce::String& moduleSwitch)
    {
        for (const auto* id : {&ParamIds::punchOn,
                               &ParamIds::glueOn,
                               &ParamIds::smashOn,
                               &ParamIds::driveOn,
                               &ParamIds::boomOn,
                               &ParamIds::toneOn,
                               &ParamIds::roomOn,
                               &ParamIds::clipOn,
                               &ParamIds::autoLevel})
            setParameter (processor, *id, 0.0f);

        setParameter (processor, moduleSwitch, 1.0f);
    }

    /** Runs a mono signal through the processor in host blocks; returns the left output. */
    std::vector<float> process (const std::vector<float>& in)
    {
        std::vector<float> out;
        out.reserve (in.size());

        for (size_t start = 0; start < in.size(); start += static_cast<size_t> (block))
        {
            const auto end = std::min (in.size(), start + static_cast<size_t> (block));
            const std::vector<float> piece (in.begin() + static_cast<long> (start),
                                            in.begin() + static_cast<long> (end));
            const auto result = run ({piece, piece});
            out.insert (out.end(), result[0].begin(), result[0].end());
        }

        return out;
    }
};
} // namespace knock::test
