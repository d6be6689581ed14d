#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace knock
{
/** A live picture inside a module panel. The panel's tick lets it poll what it shows; it keeps a
    copy of what it drew and repaints only when that changed. */
class Live : public juce::Component
{
public:
    Live() = default;
    ~Live() override = default;

    /** Called once per editor timer tick while the view's panel is shown and the view visible. */
    virtual void tick() { repaint(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Live)
};

/** Meter readings pass through here: a non-finite value (a broken block) reads as 0. */
inline float finiteOrZero (float value) noexcept { return std::isfinite (value) ? value : 0.0f; }
} // namespace knock
