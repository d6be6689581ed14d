#include "editor/panels/ModulePictures.h"

#include "dsp/DriveShape.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace knock
{
namespace
{
constexpr float pi = 3.14159265358979f;

// How hard each drive tile pushes its test sine (TAPE, TUBE, CRUNCH, FUZZ, FOLD).
constexpr std::array<float, 5> driveTileGains {2.5f, 2.5f, 2.2f, 2.0f, 4.0f};

// Below this the decay would divide zero by zero; a thousandth of a second is already instant.
constexpr float shortestDecaySeconds = 0.001f;

// The gate, once shut, lets the level fall by 1/e every 4 ms.
float closedGate (float sinceGateMs) { return std::exp (-sinceGateMs / 4.0f); }
} // namespace

float driveTileCurve (int mode, float x)
{
    if (mode < 0 || mode > 4)
        mode = 0;

    const auto gain = driveTileGains[static_cast<size_t> (mode)];

    // The shaper's peak over one cycle, so every tile fills its height whatever the curve.
    auto peak = 0.001f;
    for (int i = 0; i < 64; ++i)
        peak = std::max (peak,
                         std::abs (driveShape (
                             mode, std::sin (6.283f * static_cast<float> (i) / 64.0f) * gain)));

    return driveShape (mode, std::sin (4.0f * pi * x) * gain) / peak;
}

float boomTileCurve (int mode, float x)
{
    if (mode == 0)
        return std::exp (-3.0f * x) * std::sin (12.0f * pi * x);

    const auto cycles = (1.0f - std::exp (-x / 0.05f)) * 1.2f + 6.0f * x;
    return std::sin (2.0f * pi * cycles) * std::exp (-1.6f * x);
}

float roomEnvelope (int type, float timeMs, float preDelayMs, float decaySeconds, float gateMs)
{
    const auto a = timeMs - preDelayMs;
    if (a < 0.0f)
        return 0.0f;

    const auto decay = std::max (decaySeconds, shortestDecaySeconds);
    float decayMs = 0.0f;
    float fadeIn = 1.0f;

    switch (type)
    {
        case 0:
            decayMs = 1000.0f * decay;
            fadeIn = a < 4.0f ? a / 4.0f : 1.0f;
            break;
        case 1:
            decayMs = 1300.0f * decay;
            fadeIn = a < 10.0f ? a / 10.0f : 1.0f;
            break;
        case 2:
            if (a >= gateMs)
                return closedGate (a - gateMs);
            decayMs = 1000.0f * std::max (2.5f * decay, 1.6f);
            fadeIn = a < 6.0f ? a / 6.0f : 1.0f;
            break;
        default:
            if (a >= gateMs)
                return closedGate (a - gateMs);
            return std::pow (a / gateMs, 1.6f);
    }

    return std::pow (10.0f, -3.0f * a / decayMs) * fadeIn;
}

float roomTileCurve (int type, float x)
{
    const auto decaySeconds = type == 1 ? 0.06f : 0.035f;
    const auto v = roomEnvelope (type, 100.0f * x, 4.0f, decaySeconds, 60.0f);
    return std::clamp (v, 0.0f, 1.0f) * 1.8f - 0.9f;
}
} // namespace knock
