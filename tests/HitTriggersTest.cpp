#include "dsp/BoomVoice.h"
#include "dsp/PunchDetector.h"
#include "dsp/SourceTable.h"
#include "tests/DrumSignal.h"

#include <gtest/gtest.h>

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
// KNOCKWELL_RECORD_TRIGGERS=1 (writes tests/data/hit-triggers.txt in the source tree).

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

// Decaying sine hits of mixed pitch and level every 100 to 400 ms: full-length drums.
std::vector<float> longHits (int seconds)
{
    std::vector<float> x (static_cast<size_t> (seconds * rate), 0.0f);
    int start = 0;
    for (int n = 0; start < static_cast<int> (x.size()); ++n)
    {
        const double hz[] = {60.0, 200.0, 1000.0, 7000.0};
        const auto f = hz[n % 4];
        const auto amp = 0.2f + 0.15f * static_cast<float> ((n * 7) % 5);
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
    knock::test::DrumSignal signal (20261216u, rate);
    std::vector<float> x (static_cast<size_t> (seconds * rate));
    signal.fill (x.data(), static_cast<int> (x.size()));
    return x;
}

std::vector<int> punchTriggers (const std::vector<float>& x, int source)
{
    knock::PunchDetector detector;
    detector.prepare (rate);
    detector.setSource (source, 50.0f);
    std::vector<int> positions;
    for (size_t i = 0; i < x.size(); ++i)
    {
        float trigger = 0.0f;
        detector.process (x[i], x[i], 0.5f, 0.0f, trigger);
        if (trigger > 0.0f)
            positions.push_back (static_cast<int> (i));
    }
    return positions;
}

std::vector<int> boomTriggers (const std::vector<float>& x, int source)
{
    knock::BoomVoice voice;
    voice.prepare (rate);
    voice.update (knock::BoomVoice::subMode, 55.0f, 10.0f, source);
    std::vector<int> positions;
    for (size_t i = 0; i < x.size(); ++i)
    {
        voice.process (x[i]);
        if (voice.sinceTrigger == 0)
            positions.push_back (static_cast<int> (i));
    }
    return positions;
}

using Table = std::map<std::string, std::vector<int>>;

Table currentTriggers()
{
    const std::pair<const char*, std::vector<float>> signals[] = {{"long", longHits (20)},
                                                                  {"drums", drums (30)}};
    Table table;
    for (const auto& [name, x] : signals)
        for (int source = 0; source < 6; ++source)
        {
            table["punch " + std::string (name) + " " + std::to_string (source)] =
                punchTriggers (x, source);
            table["boom " + std::string (name) + " " + std::to_string (source)] =
                boomTriggers (x, source);
        }
    return table;
}

std::string recordPath()
{
    return std::string (KNOCKWELL_SOURCE_DIR) + "/tests/data/hit-triggers.txt";
}

Table readRecorded()
{
    Table table;
    std::ifstream in (recordPath());
    std::string line;
    while (std::getline (in, line))
    {
        const auto colon = line.find (':');
        if (colon == std::string::npos)
            continue;
        std::istringstream values (line.substr (colon + 1));
        auto& positions = table[line.substr (0, colon)];
        for (int p; values >> p;)
            positions.push_back (p);
    }
    return table;
}
} // namespace

TEST (HitTriggers, EveryHitTriggersOnTheSameSampleAsBeforeAndOnlyRetriggersAreGone)
{
    const auto now = currentTriggers();

    if (std::getenv ("KNOCKWELL_RECORD_TRIGGERS") != nullptr)
    {
        std::ofstream out (recordPath());
        for (const auto& [key, positions] : now)
        {
            out << key << ":";
            for (auto p : positions)
                out << ' ' << p;
            out << '\n';
        }
        GTEST_SKIP() << "recorded " << recordPath();
    }

    const auto before = readRecorded();
    ASSERT_EQ (before.size(), now.size()) << "missing or stale " << recordPath();

    for (const auto& [key, positions] : now)
    {
        const auto& old = before.at (key);
        const std::set<int> oldSet (old.begin(), old.end());
        const auto source = key.back() - '0';
        const auto holdSamples =
            static_cast<int> (knock::sourceTuning (source).holdMs * 0.001 * rate);

        for (auto p : positions)
            EXPECT_TRUE (oldSet.count (p) == 1) << key << ": new trigger at " << p;

        // A trigger that went away fired on the decay of the hit before it, right after the hold.
        const std::set<int> kept (positions.begin(), positions.end());
        for (size_t i = 1; i < old.size(); ++i)
            if (kept.count (old[i]) == 0)
                EXPECT_LE (old[i] - old[i - 1], holdSamples + static_cast<int> (0.002 * rate))
                    << key << ": the hit at " << old[i] << " no longer triggers";

        if (key.find ("long") != std::string::npos)
            EXPECT_EQ (positions, old) << key;
    }
}
