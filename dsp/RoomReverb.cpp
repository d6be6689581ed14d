/*
 * A stereo-in, stereo-out reverb built on an eight-line feedback delay network, run in chunks.
 * diffuse sends the mono sum through a pre-delay, input filters and a chain of allpass diffusers
 * into diffused. runLines then handles runs short enough that no read reaches a sample written in
 * the same run: it reads every line, low-passes the lines, mixes them through a scaled Hadamard
 * matrix and writes them back. It uses xsimd batches of four lanes. processChunk sums the
 * per-sample output terms and updates quietRun, which counts quiet samples up to quietNeeded.
 * prepare sets the sizes and masks that setType and processing depend on, and skip moves the
 * positions and the modulation forward without computing anything.
 */
#include "dsp/RoomReverb.h"

#include "dsp/OnePole.h"

#include <xsimd/xsimd.hpp>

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

// The network runs as two batches of four lines: the even lines, then the odd ones.
using Floats = xsimd::batch<float>;
// The lane layout needs batches of exactly four floats, so a target with wider batches does not
// compile.
static_assert (Floats::size == RoomReverb::numLines / 2, "two batches of four lines");

constexpr size_t laneOf (size_t line) noexcept { return line / 2 + (line % 2) * 4; }

template <uint32_t a, uint32_t b, uint32_t c, uint32_t d> Floats shuffled (Floats x) noexcept
{
    // Lane k of the result is lane a, b, c or d of x, for k = 0..3.
    return xsimd::swizzle (x, xsimd::batch_constant<xsimd::batch<uint32_t>, a, b, c, d> {});
}

// The eight-point Hadamard butterflies: across the two batches, then between neighbouring lanes,
// then between the halves of each batch. Every sum and difference is the one a plain butterfly
// over the lines would form.
void hadamard (Floats& even, Floats& odd) noexcept
{
    const Floats signsNeighbours {1.0f, -1.0f, 1.0f, -1.0f};
    const Floats signsHalves {1.0f, 1.0f, -1.0f, -1.0f};

    const auto sum = even + odd;
    const auto difference = even - odd;
    // After the cross-batch step, each batch forms the pair butterflies: lanes 0 and 1 become s0 +
    // s1 and s0 - s1, and lanes 2 and 3 become s2 + s3 and s2 - s3.
    even = shuffled<0, 0, 2, 2> (sum) + shuffled<1, 1, 3, 3> (sum) * signsNeighbours;
    odd = shuffled<0, 0, 2, 2> (difference) + shuffled<1, 1, 3, 3> (difference) * signsNeighbours;
    // Lanes 0 and 1 then add their partners two lanes on, and lanes 2 and 3 subtract them. No
    // normalisation happens here: runLines applies hadamardScale afterwards.
    even = shuffled<0, 1, 0, 1> (even) + shuffled<2, 3, 2, 3> (even) * signsHalves;
    odd = shuffled<0, 1, 0, 1> (odd) + shuffled<2, 3, 2, 3> (odd) * signsHalves;
}

// Four rows of four become four columns.
void transpose (Floats& r0, Floats& r1, Floats& r2, Floats& r3) noexcept
{
    using Pairs = xsimd::batch<double>;
    static_assert (Pairs::size == 2, "a pair of floats per double");
    const auto pairs = [] (Floats x) { return xsimd::bitwise_cast<Pairs> (x); };
    const auto floats = [] (Pairs x) { return xsimd::bitwise_cast<Floats> (x); };

    // zip_lo (r0, r1) holds r0[0], r1[0], r0[1], r1[1]. Seen as doubles, each float pair moves as
    // a unit, so zipping the pairs of rows 0 and 1 with those of rows 2 and 3 gives whole columns.
    const auto low01 = pairs (xsimd::zip_lo (r0, r1));
    const auto high01 = pairs (xsimd::zip_hi (r0, r1));
    const auto low23 = pairs (xsimd::zip_lo (r2, r3));
    const auto high23 = pairs (xsimd::zip_hi (r2, r3));
    r0 = floats (xsimd::zip_lo (low01, low23));
    r1 = floats (xsimd::zip_hi (low01, low23));
    r2 = floats (xsimd::zip_lo (high01, high23));
    r3 = floats (xsimd::zip_hi (high01, high23));
}

// One block of four rows of four, fromStride apart, becomes four columns, toStride apart.
void transposeFour (const float* from, int fromStride, float* to, int toStride) noexcept
{
    // All four rows and all four destinations must be 16-byte aligned for these loads and stores.
    auto r0 = Floats::load_aligned (from);
    auto r1 = Floats::load_aligned (from + fromStride);
    auto r2 = Floats::load_aligned (from + 2 * fromStride);
    auto r3 = Floats::load_aligned (from + 3 * fromStride);
    transpose (r0, r1, r2, r3);
    r0.store_aligned (to);
    r1.store_aligned (to + toStride);
    r2.store_aligned (to + 2 * toStride);
    r3.store_aligned (to + 3 * toStride);
}

// Reading at write - delay lands ceil (delay) back, then that far towards the next sample.
int wholeDelay (double delay) noexcept
{
    // For example, 3.2 gives 4 and the read then goes 0.8 of the way towards the next sample,
    // while 3.0 gives 3 with no step.
    const auto whole = static_cast<int> (delay);
    return static_cast<double> (whole) < delay ? whole + 1 : whole;
}

// Signs per line (0..7) of the input into the lines and of the lines into each output side.
constexpr std::array<float, RoomReverb::numLines> inputSigns {
    1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f};
constexpr std::array<float, RoomReverb::numLines> leftSigns {
    1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f};
constexpr std::array<float, RoomReverb::numLines> rightSigns {
    1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f};

// A per-line table in lane order, as two batches.
struct LaneTable
{
    Floats even, odd;
};

LaneTable inLaneOrder (const std::array<float, RoomReverb::numLines>& perLine) noexcept
{
    // The 16-byte alignment is needed for the aligned loads below.
    alignas (16) std::array<float, RoomReverb::numLines> lanes {};
    for (size_t i = 0; i < perLine.size(); ++i)
        lanes[laneOf (i)] = perLine[i];
    return {Floats::load_aligned (lanes.data()), Floats::load_aligned (lanes.data() + 4)};
}

struct Voicing
{
    // Only the ids 0, 1 and 4 are matched; voicingFor sends every other id to the room voicing.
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

// Unknown types fall back to the room voicing, and setType stores that voicing's type, so a
// request for type 2 reads back as 0.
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
    // A NaN fails every comparison, so it lands here as lo.
    if (!(x >= lo))
        return lo;
    return x > hi ? hi : x;
}
} // namespace

void RoomReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // At 48 kHz: 64 + 5760 rounds up to 8192 samples per line, the allpass size 968 rounds up to
    // 1024 (or chunkSize if that is larger), and the pre-delay 12488 rounds up to 16384. The
    // longest studio line, 18.1 ms x 2.8, is 50.7 ms.
    const auto lineSize = powerOfTwoAtLeast (64 + static_cast<int> (0.12 * sampleRate));
    const auto allpassSize =
        std::max (chunkSize, powerOfTwoAtLeast (8 + static_cast<int> (0.02 * sampleRate)));
    const auto preSize = powerOfTwoAtLeast (8 + static_cast<int> (0.26 * sampleRate));

    // The guard, then a cache line, keeps the lines' same-index writes out of one cache set.
    lineStride = lineSize + guardSize + 16;
    lineData.assign (static_cast<size_t> (numLines * lineStride), 0.0f);
    for (auto& allpassLine : allpassLines)
        allpassLine.assign (static_cast<size_t> (allpassSize), 0.0f);
    preDelayLine.assign (static_cast<size_t> (preSize), 0.0f);

    lineMask = lineSize - 1;
    allpassMask = allpassSize - 1;
    preMask = preSize - 1;
    // A run of quiet writes this long means every slot of even the largest buffer has been
    // overwritten with quiet values since the last loud one.
    quietNeeded = std::max ({lineSize, allpassSize, preSize}) + 64;

    for (size_t j = 0; j < numModulated; ++j)
    {
        const auto angle =
            twoPi * (1.0 + 0.31 * static_cast<double> (2 * j)) * modRateHz / sampleRate;
        modulation[j].setStep (angle);
    }

    reset();
}

void RoomReverb::reset() noexcept
{
    std::fill (lineData.begin(), lineData.end(), 0.0f);
    for (auto& allpassLine : allpassLines)
        std::fill (allpassLine.begin(), allpassLine.end(), 0.0f);
    std::fill (preDelayLine.begin(), preDelayLine.end(), 0.0f);

    dampingState.fill (0.0f);
    inputLowCut.reset();
    inputHighCut.reset();

    // Each ring restarts at slot 0.
    lineWrite = allpassWrite = preWrite = 0;
    modPhase = 0.0;
    // With sinceSeed at the interval, the first modulated sample reseeds the sines from modPhase.
    sinceSeed = seedInterval;
    // A cleared network counts as fully quiet from the start.
    quietRun = quietNeeded;
}

void RoomReverb::skip (int numSamples) noexcept
{
    // The modulation keeps its course, so a tail that comes back sounds as if it never stopped.
    for (int k = 0; k < numSamples; ++k)
    {
        // Stepping one sample at a time gives the phase exactly the same rounding as it gets in
        // modulate.
        modPhase += modRateHz / sampleRate;
        if (modPhase > 1.0)
            modPhase -= 1.0;
    }
    // The sines were not advanced, so the next chunk reseeds them from the phase.
    sinceSeed = seedInterval;

    // The pre-delay position wraps on its own mask; the others wrap on positionWrap and are masked
    // by their ring size when they are used.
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
                          float modulationAmount) noexcept
{
    const auto& voicing = voicingFor (newType);
    // The resolved voicing's type is stored, not the requested one.
    type = voicing.type;

    // At size 0.5, the room voicing gives m = 1.6 + 2.4 x 0.5 = 2.8.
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
        laneGains[laneOf (i)] = gains[i];

        // Odd lines keep a fixed delay, so their whole part and fraction are worked out once here.
        // The fraction is whole - length, in 0..1.
        if ((i & 1) != 0)
        {
            const auto whole = wholeDelay (lengths[i]);
            oddOffsets[i / 2] = whole;
            oddFractions[i / 2] = static_cast<float> (static_cast<double> (whole) - lengths[i]);
        }
    }

    const auto meanGain = gainSum / static_cast<float> (numLines);
    // With a mean gain of 0.97, sqrt (1 - 0.941) = 0.243, and / 0.3 x 0.75 makes outGain about
    // 0.61. Longer decays push the mean gain up and the output gain down.
    outGain = std::sqrt (1.0f - meanGain * meanGain) / 0.3f * 0.75f;

    const auto cutoffHz = static_cast<double> (limited (dampingHz, 500.0f, 20000.0f));
    OnePole damper;
    // The OnePole serves only to compute the coefficient; runLines applies the same update per
    // lane, four lanes at a time.
    damper.setCutoff (cutoffHz, sampleRate);
    dampingCoefficient = static_cast<float> (damper.coefficient);
    // The input low-pass sits at 1.6 times the damping cutoff, but never above 16 kHz.
    inputHighCut.setLowPass (sampleRate, std::min (1.6 * cutoffHz, 16000.0), 0.7);
    inputLowCut.setHighPass (sampleRate, static_cast<double> (lowCut), 0.7);

    for (size_t j = 0; j < allpassDelays.size(); ++j)
        allpassDelays[j] = static_cast<int> (voicing.diffuserMs[j] * 0.001 * sampleRate);
    allpassGain = voicing.diffuserGain;

    // An amount of 0.3 gives voicing.modulationScale samples of swing at 48 kHz, and the swing
    // grows with the rate: the room voicing at 96 kHz swings by 5 samples.
    modDepth = static_cast<double> (limited (modulationAmount, 0.0f, 1.0f)) / 0.3 *
               voicing.modulationScale * sampleRate / 48000.0;

    const auto shortest = *std::min_element (lengths.begin(), lengths.end()) - modDepth;
    // A run may not read past the shortest possible delay: at 414.1 samples the run is 413
    // samples, which the clamp then cuts to chunkSize. The minimum of 1 keeps the run loop moving.
    readAhead = std::clamp (static_cast<int> (shortest) - 1, 1, chunkSize);

    const auto preSamples = static_cast<double> (preDelayMs) * 0.001 * sampleRate;
    // The pre-delay stays at least two slots inside its ring, and a NaN time becomes 0.
    preDelay = static_cast<int> (limited (preSamples, 0.0, static_cast<double> (preMask + 1 - 2)));
}

void RoomReverb::seedModulation() noexcept
{
    for (size_t j = 0; j < numModulated; ++j)
    {
        const auto i = static_cast<double> (2 * j);
        const auto angle = twoPi * ((1.0 + 0.31 * i) * modPhase + 0.17 * i);
        modulation[j].seed (angle);
    }
    sinceSeed = 0;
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
    // The start positions are kept so that lastLoudSample can look at exactly the slots this chunk
    // writes.
    const auto preStart = preWrite;
    const auto allpassStart = allpassWrite;
    const auto lineStart = lineWrite;

    // The input of the whole chunk first, so the outputs may overwrite it.
    diffuse (inLeft, inRight, numSamples);

    // The chunk is split into runs no longer than readAhead, each handled by runLines.
    for (int offset = 0; offset < numSamples;)
    {
        const auto n = std::min (readAhead, numSamples - offset);
        runLines (offset, n);
        offset += n;
    }

    // Four samples' terms summed across at once.
    const Floats gain (outGain);
    int k = 0;
    for (; k + 4 <= numSamples; k += 4)
    {
        const auto* l = termsLeft.data() + 4 * k;
        const auto* r = termsRight.data() + 4 * k;
        const Floats rowsLeft[4] = {Floats::load_aligned (l),
                                    Floats::load_aligned (l + 4),
                                    Floats::load_aligned (l + 8),
                                    Floats::load_aligned (l + 12)};
        const Floats rowsRight[4] = {Floats::load_aligned (r),
                                     Floats::load_aligned (r + 4),
                                     Floats::load_aligned (r + 8),
                                     Floats::load_aligned (r + 12)};
        (xsimd::haddp (rowsLeft) * gain).store_unaligned (outLeft + k);
        (xsimd::haddp (rowsRight) * gain).store_unaligned (outRight + k);
    }
    // The samples left over when numSamples is not a multiple of 4.
    for (; k < numSamples; ++k)
    {
        const auto* l = termsLeft.data() + 4 * k;
        const auto* r = termsRight.data() + 4 * k;
        outLeft[k] = (l[0] + l[1] + l[2] + l[3]) * outGain;
        outRight[k] = (r[0] + r[1] + r[2] + r[3]) * outGain;
    }

    const auto lastLoud = lastLoudSample (preStart, allpassStart, lineStart, numSamples);
    // A loud sample at k leaves the samples after it as the quiet count. With none, the whole
    // chunk adds to the count, which is capped at quietNeeded.
    quietRun = lastLoud >= 0 ? std::min (numSamples - 1 - lastLoud, quietNeeded)
                             : std::min (quietRun + numSamples, quietNeeded);
}

void RoomReverb::diffuse (const float* inLeft, const float* inRight, int numSamples) noexcept
{
    // Pre-delay, input filters and diffusers.
    const auto gain = allpassGain;
    for (int k = 0; k < numSamples; ++k)
    {
        // The read follows the write, so a pre-delay of 0 returns the current sample.
        preDelayLine[static_cast<size_t> (preWrite)] = (inLeft[k] + inRight[k]) * 0.5f;
        const auto delayed = preDelayLine[static_cast<size_t> ((preWrite - preDelay) & preMask)];
        preWrite = (preWrite + 1) & preMask;

        auto x = static_cast<float> (
            inputHighCut.process (inputLowCut.process (static_cast<double> (delayed))));

        // Every diffuser writes at the same index. w = x + g d goes into the line and d - g w
        // comes out, giving an allpass with gain g.
        const auto writeIndex = allpassWrite & allpassMask;
        for (size_t j = 0; j < numDiffusers; ++j)
        {
            auto* allpassLine = allpassLines[j].data();
            const auto d = allpassLine[(allpassWrite - allpassDelays[j]) & allpassMask];
            const auto w = x + gain * d;
            allpassLine[writeIndex] = w;
            x = d - gain * w;
        }
        allpassWrite = (allpassWrite + 1) & positionWrap;
        // Stored for runLines, which feeds each sample into every line with its input sign.
        diffused[static_cast<size_t> (k)] = x;
    }
}

void RoomReverb::runLines (int offset, int numSamples) noexcept
{
    // Every read of these samples lies before the first of them is written, so all reads can
    // go first, line by line, then the feedback sample by sample, then all writes.
    const auto start = lineWrite & lineMask;
    modulate (numSamples);
    for (int j = 0; j < numModulated; ++j)
        readModulated (j, start, numSamples);
    for (int j = 0; j < numModulated; ++j)
        readFixed (numModulated + j,
                   oddOffsets[static_cast<size_t> (j)],
                   oddFractions[static_cast<size_t> (j)],
                   start,
                   numSamples);

    // From samples per lane to lanes per sample, four by four.
    const auto rows = (numSamples + 3) & ~3;
    // byLine holds one row of chunkSize per lane, in lane order (the modulated even lines first,
    // then the odd lines), which matches the lane order in bySample.
    for (int k = 0; k < rows; k += 4)
        for (int group = 0; group < numLines; group += 4)
            transposeFour (byLine.data() + group * chunkSize + k,
                           chunkSize,
                           bySample.data() + numLines * k + group,
                           numLines);

    const Floats coefficient (dampingCoefficient);
    const Floats scale (hadamardScale);
    const auto gainsEven = Floats::load_aligned (laneGains.data());
    const auto gainsOdd = Floats::load_aligned (laneGains.data() + 4);
    const auto input = inLaneOrder (inputSigns);
    const auto left = inLaneOrder (leftSigns);
    const auto right = inLaneOrder (rightSigns);
    auto stateEven = Floats::load_aligned (dampingState.data());
    auto stateOdd = Floats::load_aligned (dampingState.data() + 4);

    for (int k = 0; k < numSamples; ++k)
    {
        auto* lanes = bySample.data() + numLines * k;

        // The feedback low-pass of each line.
        const auto vEven = (Floats::load_aligned (lanes) - stateEven) * coefficient;
        const auto vOdd = (Floats::load_aligned (lanes + 4) - stateOdd) * coefficient;
        auto even = stateEven + vEven;
        auto odd = stateOdd + vOdd;
        stateEven = stateEven + (vEven + vEven);
        stateOdd = stateOdd + (vOdd + vOdd);

        // The damped lines, before the matrix, weighted by each side's signs. Four floats per
        // sample are stored at offset + k, so processChunk finds the whole chunk's terms together.
        const auto term = static_cast<size_t> (4 * (offset + k));
        (even * left.even + odd * left.odd).store_aligned (termsLeft.data() + term);
        (even * right.even + odd * right.odd).store_aligned (termsRight.data() + term);

        // The mixed lines, scaled by 1 / sqrt (8) and each line's decay gain, plus the signed
        // input, replace the lanes; they become the values that are written back.
        hadamard (even, odd);

        const Floats x (diffused[static_cast<size_t> (offset + k)]);
        (even * scale * gainsEven + input.even * x).store_aligned (lanes);
        (odd * scale * gainsOdd + input.odd * x).store_aligned (lanes + 4);
    }

    // The damping state carries over to the next run.
    stateEven.store_aligned (dampingState.data());
    stateOdd.store_aligned (dampingState.data() + 4);

    for (int k = 0; k < rows; k += 4)
        for (int group = 0; group < numLines; group += 4)
            transposeFour (bySample.data() + numLines * k + group,
                           numLines,
                           byLine.data() + group * chunkSize + k,
                           chunkSize);
    writeLines (start, numSamples);
    // This runs only after writeLines, since the reads of the next run are measured from the new
    // position.
    lineWrite = (lineWrite + numSamples) & positionWrap;
}
void RoomReverb::modulate (int numSamples) noexcept
{
    for (int k = 0; k < numSamples; ++k)
    {
        modPhase += modRateHz / sampleRate;
        // A phase wrap always reseeds; otherwise the sines reseed every seedInterval samples, and
        // in between they only advance.
        if (modPhase > 1.0)
        {
            // The wrap jumps the faster sines, so they restart from the phase.
            modPhase -= 1.0;
            seedModulation();
        }
        else if (++sinceSeed >= seedInterval)
        {
            seedModulation();
        }
        else
        {
            for (auto& rotation : modulation)
                rotation.advance();
        }

        for (size_t j = 0; j < numModulated; ++j)
            modulatedDelays[j][static_cast<size_t> (k)] =
                lengths[2 * j] + modulation[j].sine * modDepth;
    }
}

void RoomReverb::readModulated (int laneIndex, int start, int numSamples) noexcept
{
    const auto* delays = modulatedDelays[static_cast<size_t> (laneIndex)].data();
    const auto* from = lane (laneIndex);
    auto* to = byLine.data() + laneIndex * chunkSize;

    auto shortest = delays[0], longest = delays[0];
    for (int k = 1; k < numSamples; ++k)
    {
        shortest = delays[k] < shortest ? delays[k] : shortest;
        longest = delays[k] > longest ? delays[k] : longest;
    }

    const auto whole = wholeDelay (shortest);
    // ceil never decreases, so when both the shortest and the longest delay share a whole part,
    // every delay in the run does too, and the reads walk forward from one base.
    if (wholeDelay (longest) == whole)
    {
        // The common case: the delay stays between the same two samples for the whole run.
        const auto* a = from + ((start - whole) & lineMask);
        const auto w = static_cast<double> (whole);
        for (int k = 0; k < numSamples; ++k)
        {
            const auto fraction = static_cast<float> (w - delays[k]);
            // a[k + 1] can run past the ring's end into the guard, which writeLines keeps equal to
            // the start.
            to[k] = a[k] + fraction * (a[k + 1] - a[k]);
        }
        return;
    }

    for (int k = 0; k < numSamples; ++k)
    {
        // When the run crosses a whole-sample boundary, each sample finds its own base and
        // fraction.
        const auto sampleWhole = wholeDelay (delays[k]);
        const auto fraction = static_cast<float> (static_cast<double> (sampleWhole) - delays[k]);
        const auto* a = from + ((start + k - sampleWhole) & lineMask);
        to[k] = a[0] + fraction * (a[1] - a[0]);
    }
}

void RoomReverb::readFixed (
    int laneIndex, int whole, float fraction, int start, int numSamples) noexcept
{
    // The base is masked once and then read contiguously, with the guard covering the a[k + 1]
    // reads past the end.
    const auto* a = lane (laneIndex) + ((start - whole) & lineMask);
    auto* to = byLine.data() + laneIndex * chunkSize;
    for (int k = 0; k < numSamples; ++k)
        to[k] = a[k] + fraction * (a[k + 1] - a[k]);
}

void RoomReverb::writeLines (int start, int numSamples) noexcept
{
    const auto lineSize = lineMask + 1;
    // The samples that fit before the ring's end; the rest wrap to slot 0.
    const auto first = std::min (numSamples, lineSize - start);

    for (int i = 0; i < numLines; ++i)
    {
        const auto* from = byLine.data() + i * chunkSize;
        auto* to = lane (i);
        std::copy (from, from + first, to + start);
        std::copy (from + first, from + numSamples, to);

        // Keep the guard after the end equal to the start.
        if (start < guardSize)
            std::copy (to + start, to + std::min (start + first, guardSize), to + lineSize + start);
        // Samples that wrapped to the start are copied into the guard as well.
        if (first < numSamples)
            std::copy (to, to + numSamples - first, to + lineSize);
    }
}

int RoomReverb::lastLoudSample (int preStart,
                                int allpassStart,
                                int lineStart,
                                int numSamples) const noexcept
{
    // From the end back, so a ringing network stops at its last sample.
    for (int k = numSamples - 1; k >= 0; --k)
    {
        // Only the slots written during this chunk are checked, on the pre-delay, each line and
        // each diffuser.
        auto loudest = std::abs (preDelayLine[static_cast<size_t> ((preStart + k) & preMask)]);
        const auto lineIndex = (lineStart + k) & lineMask;
        for (int i = 0; i < numLines; ++i)
            loudest = std::max (loudest, std::abs (lane (i)[lineIndex]));
        const auto allpassIndex = static_cast<size_t> ((allpassStart + k) & allpassMask);
        for (const auto& allpassLine : allpassLines)
            loudest = std::max (loudest, std::abs (allpassLine[allpassIndex]));
        if (loudest > quietLevel)
            return k;
    }
    return -1;
}
} // namespace knock
