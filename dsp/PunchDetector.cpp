#include "dsp/PunchDetector.h"

#include "dsp/Coefficient.h"
#include "dsp/SourceTable.h"

#include <algorithm>
#include <cmath>

namespace knock
{
namespace
{
constexpr int neverTriggered = 1 << 20;
constexpr float envelopeFloor = 1.0e-7f;

float toDb (float x) noexcept { return 20.0f * std::log10 (std::max (x, envelopeFloor)); }
} // namespace

void PunchDetector::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    lastSource = -1;
    setSource (0, 50.0f);
    reset();
}

void PunchDetector::reset() noexcept
{
    sinceTrigger = neverTriggered;
    rearm.reset();
    band.reset();
    fastEnv = slowEnv = shortEnv = longEnv = 0.0f;
    peak = 0.0f;
    gainDb = 0.0f;
}

void PunchDetector::setSource (int source, float punchSpeed) noexcept
{
    if (source == lastSource && std::abs (punchSpeed - lastSpeed) < 0.01f)
        return;

    lastSource = source;
    lastSpeed = punchSpeed;
    const auto& row = sourceTuning (source);
    band.setBandPass (sampleRate, row.lowEdgeHz, row.highEdgeHz);

    // A wider punch window lets the slow envelope lag more, so more of each hit counts as attack.
    const auto speed = std::pow (2.0, (static_cast<double> (punchSpeed) - 50.0) / 30.0);
    const auto c = [this] (double ms) { return coefficientLimited (ms * 0.001, sampleRate); };

    attackCoeff = c (0.2);
    fastRelease = c (row.fastReleaseMs);
    slowAttack = c (speed * row.slowAttackMs);
    slowRelease = c (std::max (speed, 1.0) * row.fastReleaseMs);
    shortRelease = c (row.shortReleaseMs);
    longRelease = c (row.longReleaseMs);
    gainCoeff = c (0.4);
    holdSamples = static_cast<int> (row.holdMs * 0.001 * sampleRate);
    peakDecay = static_cast<float> (std::pow (10.0, -0.3 / sampleRate)); // 6 dB per second
}

float PunchDetector::process (
    float left, float right, float punchAmount, float sustainAmount, float& trigger) noexcept
{
    const auto a = std::abs (band.process ((left + right) * 0.5f)) + 1.0e-9f;

    fastEnv += (a - fastEnv) * (fastEnv < a ? attackCoeff : fastRelease);
    slowEnv += (a - slowEnv) * (a > slowEnv ? slowAttack : slowRelease);
    shortEnv += (a - shortEnv) * (a > shortEnv ? attackCoeff : shortRelease);
    longEnv += (a - longEnv) * (a > longEnv ? attackCoeff : longRelease);

    const auto level = toDb (fastEnv);
    const auto transient = std::clamp (level - toDb (slowEnv), 0.0f, 30.0f);
    peak = std::max (peak * peakDecay, fastEnv);

    trigger = 0.0f;

    // Held at the marker so that a long run without hits cannot overflow the count.
    if (sinceTrigger < neverTriggered)
        ++sinceTrigger;

    // Grows while a hit dies away.
    const auto tail = std::clamp (toDb (longEnv) - toDb (shortEnv), 0.0f, 36.0f);

    const auto holdOver = sinceTrigger > holdSamples;
    if (rearm.update (fastEnv, holdOver) && holdOver && transient > 7.0f && level > -54.0f &&
        fastEnv > 0.25f * peak)
    {
        trigger = std::clamp (fastEnv * 1.6f, 0.05f, 1.0f);
        sinceTrigger = 0;
        rearm.triggered (fastEnv);
    }

    const auto attackWeight = 1.0f - std::exp (-std::max (transient - 1.5f, 0.0f) / 8.0f);
    const auto tailWeight = 1.0f - std::exp (-std::max (tail - 1.5f, 0.0f) / 10.0f);
    const auto levelWeight = std::clamp ((level + 66.0f) / 12.0f, 0.0f, 1.0f);

    const auto attackRange = punchAmount > 0.0f ? 14.0f : 16.0f;
    const auto target = std::clamp (
        (attackWeight * punchAmount * attackRange + tailWeight * sustainAmount * 14.0f) *
            levelWeight,
        -36.0f,
        36.0f);

    gainDb += (target - gainDb) * gainCoeff;
    return std::pow (10.0f, gainDb * 0.05f);
}
} // namespace knock
