#pragma once

#include "dsp/BoomVoice.h"
#include "dsp/PunchDetector.h"

#include <vector>

namespace knock::test
{
/** Where a hit detector fired on a mono signal, and the hold it kept between hits. */
struct Triggers
{
    std::vector<int> positions;
    int holdSamples = 0;
};

/** The punch detector tuned to a source; its triggers do not depend on the amounts. */
inline Triggers punchTriggers (const std::vector<float>& x, int source, double rate)
{
    PunchDetector detector;
    detector.prepare (rate);
    detector.setSource (source, 50.0f);
    Triggers t {{}, detector.holdSamples};
    for (size_t i = 0; i < x.size(); ++i)
    {
        float trigger = 0.0f;
        detector.process (x[i], x[i], 0.0f, 0.0f, trigger);
        if (trigger > 0.0f)
            t.positions.push_back (static_cast<int> (i));
    }
    return t;
}

/** The boom voice's own detector, in SUB mode on a source: the samples where a sub note starts. */
inline Triggers boomTriggers (const std::vector<float>& x, int source, double rate)
{
    BoomVoice voice;
    voice.prepare (rate);
    voice.update (BoomVoice::subMode, 55.0f, 10.0f, source);
    Triggers t {{}, voice.holdSamples};
    for (size_t i = 0; i < x.size(); ++i)
    {
        voice.process (x[i]);
        if (voice.sinceTrigger == 0)
            t.positions.push_back (static_cast<int> (i));
    }
    return t;
}
} // namespace knock::test
