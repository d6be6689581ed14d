#include "dsp/RoomReverb.h"

#include "dsp/OnePole.h"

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
    const auto allpassSize =
        std::max (chunkSize, powerOfTwoAtLeast (8 + static_cast<int> (0.02 * sampleRate)));
    const auto preSize = powerOfTwoAtLeast (8 + static_cast<int> (0.26 * sampleRate));

    // A cache line between the lines keeps their same-index writes out of one cache set.
    lineStride = lineSize + 16;
    lineData.assign (static_cast<size_t> (numLines * lineStride), 0.0f);
    for (auto& allpassLine : allpassLines)
        allpassLine.assign (static_cast<size_t> (allpassSize), 0.0f);
    preDelayLine.assign (static_cast<size_t> (preSize), 0.0f);

    lineMask = lineSize - 1;
    allpassMask = allpassSize - 1;
    preMask = preSize - 1;
    quietNeeded = std::max ({lineSize, allpassSize, preSize}) + 64;

    for (size_t j = 0; j < numModulated; ++j)
    {
        const auto angle =
            twoPi * (1.0 + 0.31 * static_cast<double> (2 * j)) * modRateHz / sampleRate;
        stepSin[j] = std::sin (angle);
        stepCos[j] = std::cos (angle);
    }

    reset();
}

void RoomReverb::reset() noexcept
{
    std::fill (lineData.begin(), lineData.end(), 0.0f);
    for (auto& allpassLine : allpassLines)
        std::fill (allpassLine.begin(), allpassLine.end(), 0.0f);
    std::fill (preDelayLine.begin(), preDelayLine.end(), 0.0f);

    dampingState.fill (0.0);
    inputLowCut.reset();
    inputHighCut.reset();

    lineWrite = allpassWrite = preWrite = 0;
    modPhase = 0.0;
    sinceSeed = seedInterval;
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
    sinceSeed = seedInterval;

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
    for (size_t i = 0; i < numLines; ++i)
    {
        const auto delaySeconds = m * voicing.lineMs[i] * 0.001;
        lengths[i] = delaySeconds * sampleRate;
        // Each pass through a line loses its share of 60 dB per decay time.
        gains[i] = static_cast<float> (std::pow (10.0, -3.0 * delaySeconds / decaySeconds));
        gainSum += gains[i];

        // Reading at write - delay lands ceil (delay) back, then that far towards the next one.
        const auto whole = static_cast<int> (std::ceil (lengths[i]));
        fixedOffsets[i] = whole;
        fixedFractions[i] = static_cast<float> (whole - lengths[i]);
    }

    const auto meanGain = gainSum / static_cast<float> (numLines);
    outGain = std::sqrt (1.0f - meanGain * meanGain) / 0.3f * 0.75f;

    const auto cutoffHz = static_cast<double> (limited (dampingHz, 500.0f, 20000.0f));
    OnePole damper;
    damper.setCutoff (cutoffHz, sampleRate);
    dampingCoefficient = damper.coefficient;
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

void RoomReverb::seedModulation() noexcept
{
    for (size_t j = 0; j < numModulated; ++j)
    {
        const auto i = static_cast<double> (2 * j);
        const auto angle = twoPi * ((1.0 + 0.31 * i) * modPhase + 0.17 * i);
        modSin[j] = std::sin (angle);
        modCos[j] = std::cos (angle);
    }
    sinceSeed = 0;
}

void RoomReverb::advanceModulation() noexcept
{
    modPhase += modRateHz / sampleRate;
    if (modPhase > 1.0)
    {
        // The wrap jumps the faster sines, so they restart from the phase.
        modPhase -= 1.0;
        seedModulation();
        return;
    }

    if (++sinceSeed >= seedInterval)
    {
        seedModulation();
        return;
    }

    for (size_t j = 0; j < numModulated; ++j)
    {
        const auto s = modSin[j] * stepCos[j] + modCos[j] * stepSin[j];
        const auto c = modCos[j] * stepCos[j] - modSin[j] * stepSin[j];
        modSin[j] = s;
        modCos[j] = c;
    }
}

void RoomReverb::process (const float* inLeft,
                          const float* inRight,
                          float* outLeft,
                          float* outRight,
                          int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += chunkSize)
        processChunk (inLeft + start,
                      inRight + start,
                      outLeft + start,
                      outRight + start,
                      std::min (chunkSize, numSamples - start));
}

void RoomReverb::processChunk (const float* inLeft,
                               const float* inRight,
                               float* outLeft,
                               float* outRight,
                               int numSamples) noexcept
{
    const auto preStart = preWrite;
    const auto allpassStart = allpassWrite;
    const auto lineStart = lineWrite;

    // Pre-delay, input filters and diffusers: all of the chunk before the network, so the
    // outputs may overwrite the inputs.
    for (int k = 0; k < numSamples; ++k)
    {
        preDelayLine[static_cast<size_t> (preWrite)] = (inLeft[k] + inRight[k]) * 0.5f;
        const auto delayed = preDelayLine[static_cast<size_t> ((preWrite - preDelay) & preMask)];
        preWrite = (preWrite + 1) & preMask;

        auto x = static_cast<float> (
            inputHighCut.process (inputLowCut.process (static_cast<double> (delayed))));

        const auto writeIndex = allpassWrite & allpassMask;
        for (size_t j = 0; j < numDiffusers; ++j)
        {
            auto* allpassLine = allpassLines[j].data();
            const auto d = allpassLine[(allpassWrite - allpassDelays[j]) & allpassMask];
            const auto w = x + allpassGain * d;
            allpassLine[writeIndex] = w;
            x = d - allpassGain * w;
        }
        allpassWrite = (allpassWrite + 1) & positionWrap;
        diffused[static_cast<size_t> (k)] = x;
    }

    float* lineStarts[numLines];
    for (int i = 0; i < numLines; ++i)
        lineStarts[i] = line (i);

    const auto c = dampingCoefficient;

    for (int k = 0; k < numSamples; ++k)
    {
        advanceModulation();

        std::array<int, numLines> offsets = fixedOffsets;
        std::array<float, numLines> fractions = fixedFractions;
        for (size_t j = 0; j < numModulated; ++j)
        {
            const auto delay = lengths[2 * j] + modSin[j] * modDepth;
            auto whole = static_cast<int> (delay);
            whole += static_cast<double> (whole) < delay ? 1 : 0;
            offsets[2 * j] = whole;
            fractions[2 * j] = static_cast<float> (static_cast<double> (whole) - delay);
        }

        const auto writeIndex = lineWrite & lineMask;
        std::array<float, numLines> a, b;
        for (size_t i = 0; i < numLines; ++i)
        {
            const auto index = (writeIndex - offsets[i]) & lineMask;
            a[i] = lineStarts[i][index];
            b[i] = lineStarts[i][(index + 1) & lineMask];
        }

        std::array<float, numLines> y;
        for (size_t i = 0; i < numLines; ++i)
        {
            const auto in = static_cast<double> (a[i] + fractions[i] * (b[i] - a[i]));
            const auto v = (in - dampingState[i]) * c;
            y[i] = static_cast<float> (dampingState[i] + v);
            dampingState[i] += 2.0 * v;
        }

        outLeft[k] = (y[0] + y[1] - y[2] + y[3] - y[4] - y[5] + y[6] - y[7]) * outGain;
        outRight[k] = (y[0] - y[1] + y[2] + y[3] - y[4] + y[5] - y[6] - y[7]) * outGain;

        for (size_t stride = 1; stride < numLines; stride <<= 1)
            for (size_t first = 0; first < numLines; first += 2 * stride)
                for (size_t i = first; i < first + stride; ++i)
                {
                    const auto p = y[i];
                    const auto q = y[i + stride];
                    y[i] = p + q;
                    y[i + stride] = p - q;
                }

        const auto x = diffused[static_cast<size_t> (k)];
        for (size_t i = 0; i < numLines; ++i)
            lineStarts[i][writeIndex] = y[i] * hadamardScale * gains[i] + inputSigns[i] * x;

        lineWrite = (lineWrite + 1) & positionWrap;
    }

    const auto lastLoud = lastLoudSample (preStart, allpassStart, lineStart, numSamples);
    quietRun = lastLoud >= 0 ? std::min (numSamples - 1 - lastLoud, quietNeeded)
                             : std::min (quietRun + numSamples, quietNeeded);
}

int RoomReverb::lastLoudSample (int preStart,
                                int allpassStart,
                                int lineStart,
                                int numSamples) const noexcept
{
    // From the end back, so a ringing network stops at its last sample.
    for (int k = numSamples - 1; k >= 0; --k)
    {
        auto loudest = std::abs (preDelayLine[static_cast<size_t> ((preStart + k) & preMask)]);
        const auto lineIndex = (lineStart + k) & lineMask;
        for (int i = 0; i < numLines; ++i)
            loudest = std::max (loudest, std::abs (line (i)[lineIndex]));
        const auto allpassIndex = static_cast<size_t> ((allpassStart + k) & allpassMask);
        for (const auto& allpassLine : allpassLines)
            loudest = std::max (loudest, std::abs (allpassLine[allpassIndex]));
        if (loudest > quietLevel)
            return k;
    }
    return -1;
}
} // namespace knock
