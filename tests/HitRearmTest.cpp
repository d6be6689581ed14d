/*
 * Checks that the punch and boom hit detectors fire once per hit for each of the six sources. The
 * cases are a lone short hit, a flam whose second hit starts 5 ms after the source's hold, a roll
 * every 100 ms, and a second hit inside the hold, which must not fire. Hits are tone-plus-noise
 * bursts written at 48 kHz, and the DetectorRuns helpers collect trigger positions.
 */
#include "dsp/SourceTable.h"
#include "tests/DetectorRuns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// A pitch inside each source's detector band (KIT, KICK, SNARE, HATS, TOMS, ROOM).
double toneFor (int source)
{
    constexpr double hz[] = {100.0, 60.0, 200.0, 8000.0, 150.0, 100.0};
    return hz[source];
}

/** Adds a tight drum hit: tone and noise at full level for lengthMs - 5 ms, then a 5 ms fade. */
void addShortHit (std::vector<float>& x, double startMs, int source, double lengthMs = 30.0)
{
    // The noise is seeded from the start time, so each hit differs from the others but reproduces
    // on every run. A hit at 100 ms uses seed 1017.
    std::mt19937 rng (static_cast<unsigned> (startMs * 10.0) + 17u);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const auto start = static_cast<int> (startMs * 0.001 * rate);
    const auto length = static_cast<int> (lengthMs * 0.001 * rate);
    const auto fade = static_cast<int> (0.005 * rate);
    for (int i = 0; i < length && start + i < static_cast<int> (x.size()); ++i)
    {
        // A 30 ms hit is 1440 samples. The gain stays at 1 up to sample 1200, then falls linearly
        // over the last 240 samples (5 ms) to 1/240.
        const auto gain = i < length - fade ? 1.0f : static_cast<float> (length - i) / fade;
        const auto tone = static_cast<float> (std::sin (2.0 * pi * toneFor (source) * i / rate));
        // Tone and noise weights sum to 1, so a sample adds at most 0.7 in magnitude.
        x[static_cast<size_t> (start + i)] += 0.7f * gain * (0.6f * tone + 0.4f * noise (rng));
    }
}

double holdMs (int source) { return knock::sourceTuning (source).holdMs; }

const char* const sourceNames[] = {"KIT", "KICK", "SNARE", "HATS", "TOMS", "ROOM"};

std::string describe (const std::vector<int>& positions)
{
    std::string s;
    // Converts a position to milliseconds and keeps six characters. Position 4800 reads "100.00
    // ms".
    for (auto p : positions)
        s += " " + std::to_string (p * 1000.0 / rate).substr (0, 6) + " ms";
    return s;
}

/** Checks that each detector fires exactly once within the first 10 ms of every onset. */
void expectOneTriggerPerHit (const std::vector<float>& x,
                             const std::vector<double>& onsetsMs,
                             int source)
{
    for (const auto& [name, positions] :
         {std::pair {"punch", knock::test::punchTriggers (x, source, rate).positions},
          std::pair {"boom", knock::test::boomTriggers (x, source, rate).positions}})
    {
        SCOPED_TRACE (std::string (name) + " " + sourceNames[source] + ":" + describe (positions));
        // Stops before indexing when a detector fired too often or too rarely.
        ASSERT_EQ (positions.size(), onsetsMs.size());
        for (size_t i = 0; i < onsetsMs.size(); ++i)
        {
            const auto ms = positions[i] * 1000.0 / rate;
            EXPECT_GE (ms, onsetsMs[i]);
            EXPECT_LT (ms, onsetsMs[i] + 10.0);
        }
    }
}
} // namespace

TEST (HitRearm, AShortHitTriggersOnceForEverySourceHold)
{
    for (int source = 0; source < 6; ++source)
    {
        std::vector<float> x (static_cast<size_t> (rate), 0.0f);
        addShortHit (x, 100.0, source);
        expectOneTriggerPerHit (x, {100.0}, source);
    }
}

TEST (HitRearm, AFlamJustAfterTheHoldAndARollStillTriggerOnEveryHit)
{
    for (int source = 0; source < 6; ++source)
    {
        SCOPED_TRACE ("flam");
        std::vector<float> flam (static_cast<size_t> (rate), 0.0f);
        // The second hit starts 5 ms after the hold measured from the first onset. The first hit
        // is shortened to 15 ms.
        const auto second = 100.0 + holdMs (source) + 5.0;
        addShortHit (flam, 100.0, source, 15.0);
        addShortHit (flam, second, source);
        expectOneTriggerPerHit (flam, {100.0, second}, source);

        SCOPED_TRACE ("roll");
        std::vector<float> roll (static_cast<size_t> (rate), 0.0f);
        std::vector<double> onsets;
        // Eight hits, from 100 to 800 ms, 100 ms apart.
        for (double t = 100.0; t < 900.0; t += 100.0)
        {
            addShortHit (roll, t, source);
            onsets.push_back (t);
        }
        expectOneTriggerPerHit (roll, onsets, source);
    }
}

TEST (HitRearm, AHitInsideTheHoldNeverTriggers)
{
    for (int source = 0; source < 6; ++source)
    {
        std::vector<float> x (static_cast<size_t> (rate), 0.0f);
        // The second hit starts halfway through the hold from the first onset. Both hits are
        // short, so only the first onset may trigger.
        const auto inside = 100.0 + holdMs (source) * 0.5;
        addShortHit (x, 100.0, source, 10.0);
        addShortHit (x, inside, source, 6.0);
        expectOneTriggerPerHit (x, {100.0}, source);
    }
}
