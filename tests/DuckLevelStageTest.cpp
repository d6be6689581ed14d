/*
 * Checks that DuckLevelStage gives the same per-sample duck and level gains however a host cuts
 * the audio into blocks. run() feeds five separately seeded DrumSignal streams, a dry pair, a
 * processed pair and a sidechain key, through duck() and then level() for each stretch of
 * settings. It concatenates the gains and keeps each stretch's deepest duck. The test runs each
 * case at several block sizes and compares every result exactly with a run in 2048-sample blocks.
 */
#include "DrumSignal.h"

#include "dsp/DuckLevelStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace knock::test
{
namespace
{
constexpr double rate = 48000.0;

/** A stretch of drums at one setting: the duck's depth at full (dB, 0 off) and the auto level. */
struct Stretch
{
    float duckDb;
    bool autoLevel;
    int samples;
};

struct Output
{
    std::vector<float> duckGains, levelGains;
    // The largest depth of each stretch, dB.
    std::vector<float> depths;
};

/** Drums as dry, processed and sidechain signals through the stage in host blocks of at most
    block samples that never straddle a change of setting. */
Output run (float keyHpf, const std::vector<Stretch>& stretches, int block)
{
    juce::ScopedNoDenormals noDenormals;
    DuckLevelStage stage;
    stage.prepare (rate);
    stage.reset();
    stage.setKeyFilter (keyHpf);
    stage.setDuckRelease (160.0f);

    DrumSignal dryLeft (1, rate), dryRight (2, rate), wetLeft (4, rate), wetRight (5, rate),
        key (3, rate);
    Output out;

    for (const auto& stretch : stretches)
    {
        float deepest = 0.0f;

        for (int done = 0; done < stretch.samples;)
        {
            // A block ends early at a stretch's end, so no block mixes two settings.
            const auto n = std::min (block, stretch.samples - done);
            const auto size = static_cast<size_t> (n);
            std::vector<float> dl (size), dr (size), wl (size), wr (size), k (size), duck (size),
                level (size);
            dryLeft.fill (dl.data(), n);
            dryRight.fill (dr.data(), n);
            wetLeft.fill (wl.data(), n);
            wetRight.fill (wr.data(), n);
            key.fill (k.data(), n);

            // duck() returns the deepest depth within its block; taking the maximum over blocks
            // gives the stretch's depth whatever the split.
            deepest = std::max (deepest, stage.duck (k.data(), stretch.duckDb, duck.data(), n));
            stage.level (
                dl.data(), dr.data(), wl.data(), wr.data(), stretch.autoLevel, level.data(), n);
            // The stage's current level gain must equal the last gain it wrote for the block.
            EXPECT_EQ (stage.levelGainNow(), level.back());

            out.duckGains.insert (out.duckGains.end(), duck.begin(), duck.end());
            out.levelGains.insert (out.levelGains.end(), level.begin(), level.end());
            done += n;
        }

        out.depths.push_back (deepest);
    }

    return out;
}

void expectSame (const std::vector<float>& a, const std::vector<float>& b, const char* what)
{
    ASSERT_EQ (a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << what << " differs at sample " << i;
}
} // namespace

TEST (DuckLevelStage, HowTheHostSplitsTheBlocksChangesNoGain)
{
    struct Case
    {
        const char* name;
        float keyHpf;
        std::vector<Stretch> stretches;
    };
    const Case cases[] = {
        {"defaults: no duck, auto level on", 60.0f, {{0.0f, true, 48000}}},
        {"duck on and off, auto level off and on",
         60.0f,
         {{15.0f, false, 12000}, {0.0f, false, 12000}, {30.0f, true, 24000}}},
        {"duck with the key filter off", 20.0f, {{15.0f, true, 24000}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reference = run (c.keyHpf, c.stretches, 2048);

        // Block sizes of 1, 37 and 257 leave ragged edges, while 256 and 512 divide the stretches
        // evenly.
        for (const auto block : {1, 37, 256, 257, 512})
        {
            SCOPED_TRACE ("block " + std::to_string (block));
            const auto split = run (c.keyHpf, c.stretches, block);
            expectSame (split.duckGains, reference.duckGains, "duck gains");
            expectSame (split.levelGains, reference.levelGains, "level gains");
            expectSame (split.depths, reference.depths, "largest depths");
        }
    }
}
} // namespace knock::test
