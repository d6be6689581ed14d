/*
 * Header-only generators and level measures shared by the tests. The generators return fresh
 * vectors of a given length: an impulse, a sine, or seeded uniform noise, which is the same for
 * the same seed. The measures read either a vector or a raw pointer with a length.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace knock::test
{
// Nothing checks position, so it must lie in [0, length).
inline std::vector<float> impulse (int length, int position = 0, float height = 1.0f)
{
    std::vector<float> v (static_cast<size_t> (length), 0.0f);
    v[static_cast<size_t> (position)] = height;
    return v;
}

// The phase is zero at sample 0, so the first sample is always 0.
inline std::vector<float> sine (int length, double frequencyHz, double sampleRate, float amplitude = 1.0f)
{
    std::vector<float> v (static_cast<size_t> (length));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = amplitude
               * static_cast<float> (std::sin (2.0 * 3.14159265358979323846 * frequencyHz
                                               * static_cast<double> (i) / sampleRate));
    return v;
}

// A fixed-seed mt19937 makes the noise identical from run to run, which lets tests compare outputs
// exactly.
inline std::vector<float> noise (int length, uint32_t seed, float amplitude = 1.0f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> v (static_cast<size_t> (length));
    for (auto& x : v)
        x = dist (rng);
    return v;
}

// The largest absolute sample; it returns 0 for an empty range.
inline float peak (const float* data, int length)
{
    float p = 0.0f;
    for (int i = 0; i < length; ++i)
        p = std::max (p, std::abs (data[i]));
    return p;
}

inline float peak (const std::vector<float>& v) { return peak (v.data(), static_cast<int> (v.size())); }

// Mean power in dB. max(length, 1) avoids dividing by zero on empty input, and the 1e-30 floor
// turns silence into −300 dB instead of −infinity.
inline double rmsDb (const float* data, int length)
{
    double sum = 0.0;
    for (int i = 0; i < length; ++i)
        sum += static_cast<double> (data[i]) * data[i];
    return 10.0 * std::log10 (std::max (sum / std::max (length, 1), 1.0e-30));
}

inline double rmsDb (const std::vector<float>& v) { return rmsDb (v.data(), static_cast<int> (v.size())); }
} // namespace knock::test
