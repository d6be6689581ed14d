#include "dsp/RoomReverb.h"

#include <algorithm>
#include <cmath>

namespace knock
{
namespace
{
constexpr double twoPi = 6.283185307179586476925;
constexpr int positionWrap =
    0x7fffffff; // write positions run modulo 2^31; every line size divides it
constexpr double modRateHz = 0.37;
constexpr float hadamardScale = 0.35355338f; // 1 / sqrt (8) keeps the feedback matrix orthogonal
constexpr std::array<float, RoomReverb::numLines> inputSigns {
    1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f};

struct Voicing
{
    int type;
    std::array<double, RoomReverb::numLines> lineMs;
    double sizeBase, sizeSpan; // m = sizeBase + sizeSpan x size
    std::array<double, RoomReverb::numDiffusers> diffuserMs;
    float diffuserGain;
    double modulationScale;
};

constexpr Voicing roomVoicing {
    0, {3.1, 4.3, 5.3, 6.7, 7.9, 9.1, 10.3, 11.9}, 1.6, 2.4, {1.7, 2.9, 4.3, 6.1}, 0.72f, 2.5};
constexpr Voicing gatedVoicing {
    1, {4.3, 5.9, 7.3, 8.9, 10.7, 12.1, 13.9, 15.7}, 1.4, 1.6, {1.7, 2.9, 4.3, 6.1}, 0.72f, 2.5};
constexpr Voicing studioVoicing {4,
                                 {6.1, 7.7, 9.3, 10.9, 12.7, 14.3, 16.1, 18.1},
                                 1.2,
                                 1.6,
                                 {2.21, 3.77, 5.59, 7.93},
                                 0.68f,
                                 4.0};

const Voicing& voicingFor (int type) noexcept
{
    if (type == gatedVoicing.type)
        return gatedVoicing;
    if (type == studioVoicing.type)
        return studioVoicing;
    return roomVoicing;
}

int powerOfTwoAtLeast (int n) noexcept
{
    int size = 1;
    while (size < n)
        size <<= 1;
    return size;
}

// Limits x to lo..hi; a value that is not a number becomes lo.
template <typename T> T limited (T x, T lo, T hi) noexcept
{
    if (!(x >= lo))
        return lo;
    return x > hi ? hi : x;
}
} // namespace

void RoomReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    const auto lineSize = powerOfTwoAtLeast (64 + static_cast<int> (0.12 * sampleRate));
    const auto allpassSize = powerOfTwoAtLeast (8 + static_cast<int> (0.02 * sampleRate));
    const auto preSize = powerOfTwoAtLeast (8 + static_cast<int> (0.26 * sampleRate));

    for (auto& line : lines)
        line.assign (static_cast<size_t> (lineSize), 0.0f);
    for (auto& line : allpassLines)
        line.assign (static_cast<size_t> (allpassSize), 0.0f);
    preDelayLine.assign (static_cast<size_t> (preSize), 0.0f);

    lineMask = lineSize - 1;
    allpassMask = allpassSize - 1;
    preMask = preSize - 1;
    quietNeeded = std::max ({lineSize, allpassSize, preSize}) + 64;

    reset();
}

void RoomReverb::reset() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    for (auto& line : allpassLines)
        std::fill (line.begin(), line.end(), 0.0f);
    std::fill (preDelayLine.begin(), preDelayLine.end(), 0.0f);

    for (auto& filter : damping)
        filter.reset();
    inputLowCut.reset();
    inputHighCut.reset();

    lineWrite = allpassWrite = preWrite = 0;
    modPhase = 0.0;
    quietRun = quietNeeded;
}

void RoomReverb::skip (int numSamples) noexcept
{
    // The modulation keeps its course, so a tail that comes back sounds as if it never stopped.
    for (int k = 0; k < numSamples; ++k)
    {
        modPhase += modRateHz / sampleRate;
        if (modPhase > 1.0)
            modPhase -= 1.0;
    }

    preWrite = (preWrite + numSamples) & preMask;
    allpassWrite = (allpassWrite + numSamples) & positionWrap;
    lineWrite = (lineWrite + numSamples) & positionWrap;
}

void RoomReverb::setType (int newType,
                          float size,
                          float decay,
                          float dampingHz,
                          float preDelayMs,
                          float lowCut,
                          float modulation) noexcept
{
    const auto& voicing = voicingFor (newType);
    type = voicing.type;

    const auto m =
        voicing.sizeBase + voicing.sizeSpan * static_cast<double> (limited (size, 0.0f, 1.0f));
    const auto decaySeconds = static_cast<double> (limited (decay, 0.1f, 30.0f));

    float gainSum = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const auto delaySeconds = m * voicing.lineMs[i] * 0.001;
        lengths[i] = delaySeconds * sampleRate;
        // Each pass through a line loses its share of 60 dB per decay time.
        gains[i] = static_cast<float> (std::pow (10.0, -3.0 * delaySeconds / decaySeconds));
        gainSum += gains[i];
    }

    const auto meanGain = gainSum / static_cast<float> (numLines);
    outGain = std::sqrt (1.0f - meanGain * meanGain) / 0.3f * 0.75f;

    const auto cutoffHz = static_cast<double> (limited (dampingHz, 500.0f, 20000.0f));
    for (auto& filter : damping)
        filter.setCutoff (cutoffHz, sampleRate);
    inputHighCut.setLowPass (sampleRate, std::min (1.6 * cutoffHz, 16000.0), 0.7);
    inputLowCut.setHighPass (sampleRate, static_cast<double> (lowCut), 0.7);

    for (size_t j = 0; j < allpassDelays.size(); ++j)
        allpassDelays[j] = static_cast<int> (voicing.diffuserMs[j] * 0.001 * sampleRate);
    allpassGain = voicing.diffuserGain;

    modDepth = static_cast<double> (limited (modulation, 0.0f, 1.0f)) / 0.3 *
               voicing.modulationScale * sampleRate / 48000.0;

    const auto preSamples = static_cast<double> (preDelayMs) * 0.001 * sampleRate;
    preDelay = static_cast<int> (limited (preSamples, 0.0, static_cast<double> (preMask + 1 - 2)));
}

void RoomReverb::process (float inLeft, float inRight, float& outLeft, float& outRight) noexcept
{
    const auto in = (inLeft + inRight) * 0.5f;
    preDelayLine[static_cast<size_t> (preWrite)] = in;
    auto loudest = std::abs (in);
    const auto delayed = preDelayLine[static_cast<size_t> ((preWrite - preDelay) & preMask)];
    preWrite = (preWrite + 1) & preMask;

    auto x = static_cast<float> (
        inputHighCut.process (inputLowCut.process (static_cast<double> (delayed))));

    for (size_t j = 0; j < allpassLines.size(); ++j)
    {
        auto& line = allpassLines[j];
        const auto d = line[static_cast<size_t> ((allpassWrite - allpassDelays[j]) & allpassMask)];
        const auto w = x + allpassGain * d;
        line[static_cast<size_t> (allpassWrite & allpassMask)] = w;
        x = d - allpassGain * w;
    }
    const auto allpassWriteBefore = allpassWrite;
    allpassWrite = (allpassWrite + 1) & positionWrap;

    modPhase += modRateHz / sampleRate;
    if (modPhase > 1.0)
        modPhase -= 1.0;

    const auto lineSize = static_cast<double> (lineMask + 1);
    const auto writeIndex = lineWrite & lineMask;
    std::array<float, numLines> y {};

    for (size_t i = 0; i < lines.size(); ++i)
    {
        auto delay = lengths[i];
        if ((i & 1) == 0)
        {
            const auto di = static_cast<double> (i);
            delay += std::sin (twoPi * ((1.0 + 0.31 * di) * modPhase + 0.17 * di)) * modDepth;
        }

        auto r = static_cast<double> (writeIndex) - delay;
        if (r < 0.0)
            r += lineSize;

        const auto whole = static_cast<int> (r);
        const auto frac = static_cast<float> (r - whole);
        const auto& line = lines[i];
        const auto a = line[static_cast<size_t> (whole & lineMask)];
        const auto b = line[static_cast<size_t> ((whole + 1) & lineMask)];
        y[i] = static_cast<float> (
            damping[i].processLowPass (static_cast<double> (a + frac * (b - a))));
    }

    outLeft = (y[0] + y[1] - y[2] + y[3] - y[4] - y[5] + y[6] - y[7]) * outGain;
    outRight = (y[0] - y[1] + y[2] + y[3] - y[4] + y[5] - y[6] - y[7]) * outGain;

    for (size_t stride = 1; stride < y.size(); stride <<= 1)
        for (size_t start = 0; start < y.size(); start += 2 * stride)
            for (size_t k = start; k < start + stride; ++k)
            {
                const auto a = y[k];
                const auto b = y[k + stride];
                y[k] = a + b;
                y[k + stride] = a - b;
            }

    for (size_t i = 0; i < lines.size(); ++i)
    {
        const auto written = y[i] * hadamardScale * gains[i] + inputSigns[i] * x;
        lines[i][static_cast<size_t> (writeIndex)] = written;
        loudest = std::max (loudest, std::abs (written));
    }

    for (const auto& line : allpassLines)
        loudest = std::max (
            loudest, std::abs (line[static_cast<size_t> (allpassWriteBefore & allpassMask)]));

    quietRun = loudest > quietLevel ? 0 : std::min (quietRun + 1, quietNeeded);

    lineWrite = (lineWrite + 1) & positionWrap;
}
} // namespace knock
