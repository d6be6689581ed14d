#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace knock::test
{
/** Seeded drum-like material: kicks, snares and hats of random level and spacing, each a decaying
    mix of a gliding sine and noise, over a noise floor that now and then gets louder. Peaks stay
    below about 1.6 (+4 dBFS), the hottest hits a mix bus may see. */
class DrumSignal
{
public:
    DrumSignal (uint32_t seed, double sampleRate) : rng (seed), rate (sampleRate) {}

    float next() noexcept
    {
        if (--untilNextHit <= 0)
            startHit();

        if (--untilFloorChange <= 0)
        {
            floorLevel = chance (0.2f) ? between (0.02f, 0.08f) : between (0.0005f, 0.005f);
            untilFloorChange = samples (between (0.2f, 1.5f));
        }

        frequency = glideTarget + (frequency - glideTarget) * glide;
        phase += 6.283185307f * frequency / static_cast<float> (rate);
        if (phase > 6.283185307f)
            phase -= 6.283185307f;

        const auto hit = envelope * ((1.0f - noiseShare) * std::sin (phase) + noiseShare * white());
        envelope *= decay;
        return level * hit + floorLevel * white();
    }

    void fill (float* destination, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            destination[i] = next();
    }

private:
    void startHit() noexcept
    {
        const auto kind = std::uniform_int_distribution<int> (0, 2) (rng);
        float decaySeconds = 0.1f;

        if (kind == 0) // kick: a low sine that drops from three times its pitch
        {
            glideTarget = between (45.0f, 90.0f);
            frequency = glideTarget * 3.0f;
            noiseShare = 0.08f;
            decaySeconds = between (0.12f, 0.4f);
        }
        else if (kind == 1) // snare: body plus a lot of noise
        {
            glideTarget = between (170.0f, 260.0f);
            frequency = glideTarget * 1.5f;
            noiseShare = 0.6f;
            decaySeconds = between (0.08f, 0.2f);
        }
        else // hat: short noise
        {
            glideTarget = frequency = 8000.0f;
            noiseShare = 0.95f;
            decaySeconds = between (0.015f, 0.06f);
        }

        glide = std::exp (-1.0f / (0.02f * static_cast<float> (rate)));
        decay = std::exp (-1.0f / (decaySeconds / 6.9f * static_cast<float> (rate)));
        envelope = 1.0f;
        level = chance (0.1f) ? between (1.0f, 1.5f) : between (0.05f, 1.0f);
        untilNextHit = samples (chance (0.15f) ? between (0.01f, 0.04f) : between (0.06f, 0.45f));
    }

    float white() noexcept { return std::uniform_real_distribution<float> (-1.0f, 1.0f) (rng); }
    float between (float low, float high) noexcept { return std::uniform_real_distribution<float> (low, high) (rng); }
    bool chance (float p) noexcept { return between (0.0f, 1.0f) < p; }
    int samples (float seconds) const noexcept { return std::max (1, static_cast<int> (seconds * static_cast<float> (rate))); }

    std::mt19937 rng;
    double rate;
    int untilNextHit = 0, untilFloorChange = 0;
    float envelope = 0.0f, decay = 0.0f, level = 0.0f, noiseShare = 0.0f;
    float frequency = 50.0f, glideTarget = 50.0f, glide = 0.0f, phase = 0.0f;
    float floorLevel = 0.001f;
};
} // namespace knock::test
