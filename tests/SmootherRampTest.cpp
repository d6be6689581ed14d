#include "dsp/SmootherRamp.h"
#include "dsp/Coefficient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (SmootherRamp, GivesTheStepsOfTheSmootherExactly)
{
    // Gliding, at its target, stuck one step short of it (a step too small to move the value),
    // and arriving at its target within the block.
    struct Case
    {
        const char* name;
        float start, target, coefficient;
    };
    const Case cases[] = {
        {"gliding", 0.0f, 1.0f, knock::coefficient (0.02, 192000.0)},
        {"at its target", 0.7f, 0.7f, 0.01f},
        {"stuck below its target", 1.0f, std::nextafter (1.0f, 2.0f), 0.01f},
        {"arriving", 0.5f, 0.5001f, 0.5f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        knock::Smoother ramped {c.start, c.coefficient}, stepped {c.start, c.coefficient};
        std::vector<float> values (300);

        for (int block = 0; block < 3; ++block)
        {
            knock::smootherRamp (ramped, c.target, values.data(), static_cast<int> (values.size()));

            for (size_t i = 0; i < values.size(); ++i)
                ASSERT_EQ (values[i], stepped.step (c.target))
                    << "block " << block << ", step " << i;

            ASSERT_EQ (ramped.value, stepped.value);
        }
    }
}
