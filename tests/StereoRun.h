#pragma once

#include <cstddef>
#include <vector>

namespace knock::test
{
struct Stereo
{
    std::vector<float> left, right;
};

/** Feeds a mono signal to both inputs of a stereo processor with process (inL, inR, outL, outR). */
template <typename Processor>
Stereo runStereoProcessor (Processor& processor, const std::vector<float>& in)
{
    Stereo out { std::vector<float> (in.size()), std::vector<float> (in.size()) };
    for (size_t i = 0; i < in.size(); ++i)
        processor.process (in[i], in[i], out.left[i], out.right[i]);
    return out;
}

inline int firstNonZero (const std::vector<float>& v)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != 0.0f)
            return static_cast<int> (i);
    return -1;
}
} // namespace knock::test
