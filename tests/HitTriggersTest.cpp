/*
 * Compares where the punch and boom detectors trigger on two long signals, for every source, with
 * positions stored in HitTriggers.txt. Each line of that file holds a key such as "boom drums 3",
 * a colon, and space-separated sample positions. With the record variable set, the file is
 * rewritten and the test skips. Otherwise a trigger may vanish, and on the long hits only when it
 * lies within the hold plus 2 ms of the previous recorded trigger. Every new trigger must fall
 * within the hold after one that vanished.
 */
#include "dsp/SourceTable.h"
#include "tests/DetectorRuns.h"
#include "tests/DrumSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Trigger positions of both hit detectors on long drum-like material, compared with the positions
// recorded before the detectors learnt to re-arm. Re-record with
// KNOCKWELL_RECORD_TRIGGERS=1 (rewrites tests/HitTriggers.txt).

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// Decaying sine hits of mixed pitch and level every 100 to 400 ms: full-length drums.
std::vector<float> longHits (int seconds)
{
    std::vector<float> x (static_cast<size_t> (seconds * rate), 0.0f);
    int start = 0;
    // The gap cycles every five hits through 100, 325, 175, 400 and 250 ms. Levels cycle through
    // 0.2, 0.5, 0.8, 0.35 and 0.65, and pitches through the four frequencies.
    for (int n = 0; start < static_cast<int> (x.size()); ++n)
    {
        const double hz[] = {60.0, 200.0, 1000.0, 7000.0};
        const auto f = hz[n % 4];
        const auto amp = 0.2f + 0.15f * static_cast<float> ((n * 7) % 5);
        // Each hit lasts up to 300 ms with a 50 ms decay, so hits overlap and add when the gap is
        // shorter.
        for (int i = 0;
             i < static_cast<int> (0.3 * rate) && start + i < static_cast<int> (x.size());
             ++i)
        {
            const auto t = i / rate;
            x[static_cast<size_t> (start + i)] +=
                amp * static_cast<float> (std::sin (2.0 * pi * f * t) * std::exp (-t / 0.05));
        }
        start += static_cast<int> ((0.1 + 0.075 * ((n * 3) % 5)) * rate);
    }
    return x;
}

std::vector<float> drums (int seconds)
{
    // A fixed seed keeps the drum material identical between recording and checking.
    knock::test::DrumSignal signal (20261216u, rate);
    std::vector<float> x (static_cast<size_t> (seconds * rate));
    signal.fill (x.data(), static_cast<int> (x.size()));
    return x;
}

using Table = std::map<std::string, knock::test::Triggers>;

Table currentTriggers()
{
    // 20 seconds of sine hits and 30 seconds of drums, each run through both detectors for the six
    // sources.
    const std::pair<const char*, std::vector<float>> signals[] = {{"long", longHits (20)},
                                                                  {"drums", drums (30)}};
    Table table;
    for (const auto& [name, x] : signals)
        for (int source = 0; source < 6; ++source)
        {
            // Keys like "punch long 0" match the lines written to the file, so std::map orders
            // both the same way.
            table["punch " + std::string (name) + " " + std::to_string (source)] =
                knock::test::punchTriggers (x, source, rate);
            table["boom " + std::string (name) + " " + std::to_string (source)] =
                knock::test::boomTriggers (x, source, rate);
        }
    return table;
}

std::string recordPath() { return std::string (KNOCKWELL_TESTS_DIR) + "/HitTriggers.txt"; }

Table readRecorded()
{
    Table table;
    std::ifstream in (recordPath());
    std::string line;
    while (std::getline (in, line))
    {
        // Lines without a colon are skipped. The key is the text before the colon, and integers
        // after it become positions up to the first non-number. A key with no positions still gets
        // an empty entry.
        const auto colon = line.find (':');
        if (colon == std::string::npos)
            continue;
        std::istringstream values (line.substr (colon + 1));
        auto& positions = table[line.substr (0, colon)].positions;
        for (int p; values >> p;)
            positions.push_back (p);
    }
    return table;
}
} // namespace

TEST (HitTriggers, HitsTriggerOnTheSameSampleAsBeforeAndOnlyRetriggersAreGone)
{
    const auto now = currentTriggers();

    if (std::getenv ("KNOCKWELL_RECORD_TRIGGERS") != nullptr)
    {
        std::ofstream out (recordPath());
        for (const auto& [key, triggers] : now)
        {
            out << key << ":";
            for (auto p : triggers.positions)
                out << ' ' << p;
            out << '\n';
        }
        GTEST_SKIP() << "recorded " << recordPath();
    }

    const auto before = readRecorded();
    // Equal counts alone do not prove the keys match; at throws below if a key is absent.
    ASSERT_EQ (before.size(), now.size()) << "missing or stale " << recordPath();

    for (const auto& [key, triggers] : now)
    {
        SCOPED_TRACE (key);
        const auto& old = before.at (key).positions;
        // The hold comes from the current run, in samples.
        const auto hold = triggers.holdSamples;
        const std::set<int> oldSet (old.begin(), old.end());
        const std::set<int> kept (triggers.positions.begin(), triggers.positions.end());

        std::vector<int> gone;
        for (size_t i = 0; i < old.size(); ++i)
            if (kept.count (old[i]) == 0)
            {
                gone.push_back (old[i]);
                // On full-length hits only the retriggers on a hit's own decay, right at the end of
                // its hold, may go.
                if (key.find ("long") != std::string::npos)
                {
                    // A vanished trigger must lie within the hold plus 96 samples (2 ms) of the
                    // previous recorded trigger. So the first recorded trigger must never vanish.
                    EXPECT_TRUE (i > 0 &&
                                 old[i] - old[i - 1] <= hold + static_cast<int> (0.002 * rate))
                        << "the hit at " << old[i] << " no longer triggers";
                }
            }

        // A trigger that is new is a hit that a removed retrigger's hold used to hide, or one that
        // took the place of a stale trigger.
        for (auto p : triggers.positions)
        {
            if (oldSet.count (p) == 0)
            {
                // A new trigger p needs a vanished q with q < p <= q + hold + 1. With a hold of
                // 4800 samples, a trigger gone at 10000 permits new ones from 10001 to 14801.
                EXPECT_TRUE (std::any_of (gone.begin(),
                                          gone.end(),
                                          [p, hold] (int q) { return q < p && p <= q + hold + 1; }))
                    << "new trigger at " << p;
            }
        }
    }
}
