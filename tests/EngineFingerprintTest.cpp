#include "DrumSignal.h"

#include "bench/EngineSettings.h"
#include "dsp/Engine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The engine's sound, held still while its code changes: per 10 ms window the RMS and peak of every
// output channel, for each benchmark setting and a few host variants. To re-record after a change
// of sound that is meant, run the suite with KNOCKWELL_RECORD_FINGERPRINT=1 and review the diff.

namespace knock::test
{
namespace
{
const std::string fingerprintFile = std::string (KNOCKWELL_TESTS_DIR) + "/EngineFingerprint.txt";

constexpr double windowSeconds = 0.01;
constexpr double toleranceDb = 0.01;
// Below this level a window is compared on an absolute scale instead.
constexpr double quietDb = -90.0;
constexpr double quietTolerance = 1.0e-5; // -100 dBFS
constexpr double floorDb = -200.0;

/** One stretch of a run: a setting played for a while on drums or on silence. */
struct Stretch
{
    const char* setting;
    double seconds;
    bool silent;
};

struct Case
{
    std::string name;
    double rate;
    int channels;
    bool sidechain;
    int block;
    std::vector<Stretch> stretches;
};

std::vector<Case> cases()
{
    std::vector<Case> all;

    // Every benchmark setting as the benchmark plays it: 48 kHz stereo, drums on the sidechain.
    for (const auto& s : bench::settings)
        all.push_back ({s.name, 48000.0, 2, true, 512, {{s.name, 1.0, false}}});

    for (const auto* name : {"defaults", "engaged", "everyModuleTape", "everyModuleFoldReverse"})
    {
        const auto base = std::string (name);
        all.push_back ({base + "/mono", 48000.0, 1, true, 512, {{name, 1.0, false}}});
        all.push_back ({base + "/noSidechain", 48000.0, 2, false, 512, {{name, 1.0, false}}});
        all.push_back ({base + "/44k1", 44100.0, 2, true, 441, {{name, 1.0, false}}});
        all.push_back ({base + "/96k", 96000.0, 2, true, 1024, {{name, 1.0, false}}});
    }

    // Tails dying into silence and the modules coming back afterwards.
    for (const auto* name : {"defaults", "everyModuleTape", "everyModuleFoldReverse"})
        all.push_back ({std::string (name) + "/tail",
                        48000.0,
                        2,
                        true,
                        512,
                        {{name, 0.5, false}, {name, 2.5, true}, {name, 0.5, false}}});

    // Every amount back to zero while the drums go on, then on again, in odd host blocks.
    all.push_back ({"everyModuleTape/offAndOn",
                    48000.0,
                    2,
                    true,
                    97,
                    {{"everyModuleTape", 0.5, false},
                     {"defaults", 2.5, false},
                     {"defaults", 0.5, true},
                     {"everyModuleTape", 0.5, false}}});
    return all;
}

double toDb (double linear)
{
    return linear > 0.0 ? std::max (20.0 * std::log10 (linear), floorDb) : floorDb;
}

/** Runs a case and returns, per window, RMS and peak (dB) of each output channel in turn. */
std::vector<double> fingerprintOf (const Case& c)
{
    juce::ScopedNoDenormals noDenormals;
    auto engine = std::make_unique<Engine>();
    engine->prepare (c.rate, c.block);

    DrumSignal left (1, c.rate), right (2, c.rate), key (3, c.rate);
    const auto window = static_cast<int> (std::lround (windowSeconds * c.rate));

    std::vector<std::vector<float>> out (static_cast<size_t> (c.channels));
    std::vector<float> l (static_cast<size_t> (c.block)), r (l.size()), k (l.size());

    for (const auto& stretch : c.stretches)
    {
        EngineParams params;
        bench::settingNamed (stretch.setting).apply (params);
        auto remaining = static_cast<int> (std::lround (stretch.seconds * c.rate));

        while (remaining > 0)
        {
            const auto n = std::min (remaining, c.block);
            for (int i = 0; i < n; ++i)
            {
                const auto idx = static_cast<size_t> (i);
                l[idx] = stretch.silent ? 0.0f : left.next();
                r[idx] = stretch.silent ? 0.0f : right.next();
                k[idx] = stretch.silent ? 0.0f : key.next();
            }

            float* io[2] = {l.data(), r.data()};
            const float* side[2] = {k.data(), k.data()};
            engine->process (
                params, io, c.channels, c.sidechain ? side : nullptr, c.sidechain ? 2 : 0, n);

            for (size_t ch = 0; ch < out.size(); ++ch)
                out[ch].insert (out[ch].end(), io[ch], io[ch] + n);
            remaining -= n;
        }
    }

    std::vector<double> values;
    const auto windows = out[0].size() / static_cast<size_t> (window);

    for (size_t w = 0; w < windows; ++w)
        for (const auto& channel : out)
        {
            double sum = 0.0, peak = 0.0;
            for (size_t i = w * static_cast<size_t> (window);
                 i < (w + 1) * static_cast<size_t> (window);
                 ++i)
            {
                sum += static_cast<double> (channel[i]) * channel[i];
                peak = std::max (peak, static_cast<double> (std::abs (channel[i])));
            }
            values.push_back (toDb (std::sqrt (sum / window)));
            values.push_back (toDb (peak));
        }

    return values;
}

std::map<std::string, std::vector<double>> readRecorded()
{
    std::map<std::string, std::vector<double>> recorded;
    std::ifstream in (fingerprintFile);
    std::string line, current;

    while (std::getline (in, line))
    {
        if (line.rfind ("case ", 0) == 0)
        {
            current = line.substr (5);
            recorded[current];
            continue;
        }

        std::istringstream values (line);
        for (double v; values >> v;)
            recorded[current].push_back (v);
    }

    return recorded;
}

void record (const std::vector<Case>& all)
{
    std::ofstream out (fingerprintFile);
    out << std::fixed;
    out.precision (3);

    for (const auto& c : all)
    {
        out << "case " << c.name << "\n";
        const auto values = fingerprintOf (c);
        // One window a line: RMS and peak of each channel.
        const auto perLine = static_cast<size_t> (2 * c.channels);
        for (size_t i = 0; i < values.size(); ++i)
            out << values[i] << ((i + 1) % perLine == 0 ? "\n" : " ");
    }
}

bool close (double recordedDb, double measuredDb)
{
    if (recordedDb >= quietDb && measuredDb >= quietDb)
        return std::abs (recordedDb - measuredDb) <=
               toleranceDb + 5.0e-4; // the file keeps 3 places

    const auto linear = [] (double db) { return db <= floorDb ? 0.0 : std::pow (10.0, db / 20.0); };
    return std::abs (linear (recordedDb) - linear (measuredDb)) <= quietTolerance;
}
} // namespace

TEST (EngineFingerprint, EverySettingSoundsAsRecorded)
{
    const auto all = cases();

    if (std::getenv ("KNOCKWELL_RECORD_FINGERPRINT") != nullptr)
    {
        record (all);
        GTEST_SKIP() << "recorded " << fingerprintFile;
    }

    const auto recorded = readRecorded();
    ASSERT_FALSE (recorded.empty()) << "no fingerprint at " << fingerprintFile;

    for (const auto& c : all)
    {
        SCOPED_TRACE (c.name);
        const auto found = recorded.find (c.name);
        ASSERT_NE (found, recorded.end()) << "not recorded";

        const auto measured = fingerprintOf (c);
        const auto& expected = found->second;
        ASSERT_EQ (measured.size(), expected.size());

        const auto perWindow = static_cast<size_t> (2 * c.channels);
        int misses = 0;

        for (size_t i = 0; i < measured.size() && misses < 5; ++i)
            if (!close (expected[i], measured[i]))
            {
                ++misses;
                ADD_FAILURE() << "window " << i / perWindow << ", channel " << (i % perWindow) / 2
                              << (i % 2 == 0 ? " RMS " : " peak ") << measured[i]
                              << " dB, recorded " << expected[i] << " dB";
            }
    }
}

TEST (EngineFingerprint, TellsAChangedSoundApart)
{
    // The comparison itself must bite: a hundredth of a dB off is off, a whisper below -90 dBFS is
    // not.
    EXPECT_TRUE (close (-12.0, -12.009));
    EXPECT_FALSE (close (-12.0, -12.02));
    EXPECT_TRUE (close (-150.0, -110.0));
    EXPECT_TRUE (close (floorDb, -105.0));
    EXPECT_FALSE (close (-95.0, -80.0));
}
} // namespace knock::test
