/*
 * Checks that the glue and smash stage gives bit-identical left, right and gain-trace output
 * however the host splits the audio into blocks. The run helper prepares and resets a fresh stage.
 * For each stretch of settings it fills EngineParams and hands the key filters, smash tone, glue
 * and smash times to the stage, snapping only on the first stretch. It then feeds three drum
 * signals through process in pieces. Each case runs once in 512-sample blocks as the reference and
 * again at five other sizes, compared with exact equality.
 */
#include "DrumSignal.h"

#include "dsp/GlueSmashStage.h"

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

/** A stretch of drums at one setting. */
struct Stretch
{
    void (*apply) (EngineParams&);
    int samples;
};

struct Output
{
    std::vector<float> left, right, glueTrace, smashTrace;
};

/** Drums (and a sidechain) through the stage, set up as the engine does, in host blocks of at most
    block samples that never straddle a change of setting. */
Output run (const std::vector<Stretch>& stretches, int block)
{
    // Flush-to-zero is set for the whole run, so the reference run and every split run compute
    // under the same floating-point mode.
    juce::ScopedNoDenormals noDenormals;
    GlueSmashStage stage;
    stage.prepare (rate);
    stage.reset();

    // The sources are built anew in each run, so every block size starts them from the same state
    // and feeds identical samples.
    DrumSignal leftSource (1, rate), rightSource (2, rate), keySource (3, rate);
    Output out;
    bool first = true;

    for (const auto& stretch : stretches)
    {
        EngineParams params;
        stretch.apply (params);
        stage.setKeyFilters (params.keyHpf, params.source);
        stage.setSmashTone (params.smashTone);
        stage.setGlue (params);
        stage.setSmashTimes (params.smashAttack, params.smashRelease);
        // Only the first stretch snaps the stage to its settings. Later stretches only call the
        // setters, so whatever transition the stage makes must come out the same under every
        // split.
        if (first)
            stage.snap (params);
        first = false;

        for (int done = 0; done < stretch.samples;)
        {
            // A piece never crosses a stretch's end. With a 24000-sample stretch and blocks of 37,
            // the last piece is 24000 - 648 x 37 = 24 samples.
            const auto n = std::min (block, stretch.samples - done);
            std::vector<float> l (static_cast<size_t> (n)), r (l.size()), key (l.size()),
                glue (l.size()), smash (l.size());
            leftSource.fill (l.data(), n);
            rightSource.fill (r.data(), n);
            keySource.fill (key.data(), n);

            // Both maxima are reset to -1 before each call, so the checks below compare only what
            // process reports for this block.
            float maxGlue = -1.0f, maxSmash = -1.0f;
            stage.process (params,
                           l.data(),
                           r.data(),
                           key.data(),
                           glue.data(),
                           smash.data(),
                           n,
                           maxGlue,
                           maxSmash);

            // Appends the block's four buffers to the run's full-length output, so runs with
            // different block sizes can be compared end to end.
            for (const auto& pair : {std::make_pair (&out.left, &l),
                                     std::make_pair (&out.right, &r),
                                     std::make_pair (&out.glueTrace, &glue),
                                     std::make_pair (&out.smashTrace, &smash)})
                pair.first->insert (pair.first->end(), pair.second->begin(), pair.second->end());

            // The reported maxima are the block's largest traces.
            EXPECT_EQ (maxGlue, *std::max_element (glue.begin(), glue.end()));
            // The reported maxima must equal the largest trace samples of this block.
            EXPECT_EQ (maxSmash, *std::max_element (smash.begin(), smash.end()));
            done += n;
        }
    }

    return out;
}

void expectSame (const std::vector<float>& a, const std::vector<float>& b, const char* what)
{
    // ASSERT returns at the first mismatch, so a failure names one sample instead of flooding the
    // log.
    ASSERT_EQ (a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ (a[i], b[i]) << what << " differs at sample " << i;
}

// One second at the 48 kHz rate. Cases divide it into half and quarter stretches.
constexpr int second = 48000;
} // namespace

TEST (GlueSmashStage, HowTheHostSplitsTheBlocksChangesNoSample)
{
    struct Case
    {
        const char* name;
        std::vector<Stretch> stretches;
    };
    // Each case plays its stretches back to back: defaults, glue with makeup, smash at two tone
    // settings, both compressors keyed from the sidechain with the key high-pass at 20 Hz, and
    // both turned up, then glue switched off.
    const Case cases[] = {
        {"defaults", {{[] (EngineParams&) {}, second}}},
        {"glue with auto release and makeup",
         {{[] (EngineParams& p)
           {
               p.glue = 60.0f;
               p.glueMakeup = 3.0f;
           },
           second}}},
        {"smash, its tone at 0 and fully dark",
         {{[] (EngineParams& p)
           {
               p.smash = 70.0f;
               p.smashTone = 0.0f;
           },
           second / 2},
          {[] (EngineParams& p)
           {
               p.smash = 70.0f;
               p.smashTone = -100.0f;
           },
           second / 2}}},
        {"both from the sidechain with the key filters off",
         {{[] (EngineParams& p)
           {
               p.glue = 40.0f;
               p.glueRatio = 3;
               p.glueRelease = 1;
               p.smash = 40.0f;
               p.glueKey = 1;
               p.smashKey = 1;
               p.keyHpf = 20.0f;
           },
           second}}},
        {"glue and smash turned up, then off again",
         {{[] (EngineParams&) {}, second / 4},
          {[] (EngineParams& p)
           {
               p.glue = 50.0f;
               p.smash = 50.0f;
               p.smashCrush = 24.0f;
           },
           second / 2},
          {[] (EngineParams& p) { p.glueOn = false; }, second / 2}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The reference uses 512-sample blocks. Blocks of 1, 37, 256, 257 and 2048 must reproduce
        // it bit for bit.
        const auto reference = run (c.stretches, 512);

        // One sample at a time, odd sizes, exactly one piece, just over one, the largest block.
        for (const auto block : {1, 37, 256, 257, 2048})
        {
            SCOPED_TRACE ("block " + std::to_string (block));
            const auto split = run (c.stretches, block);
            expectSame (split.left, reference.left, "left");
            expectSame (split.right, reference.right, "right");
            expectSame (split.glueTrace, reference.glueTrace, "glue trace");
            expectSame (split.smashTrace, reference.smashTrace, "smash trace");
        }
    }
}
} // namespace knock::test
