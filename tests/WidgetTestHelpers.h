#pragma once

#include "plugin/KnockProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace knock::test
{
/** Counts a parameter's gesture starts and ends and its value changes, as a host sees them. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p)
    {
        parameter.addListener (this);
    }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override
    {
        ++(starting ? begins : ends);
        if (!starting && begins == ends && changes > 0)
            changesInsideGestures = changes;
    }

    juce::AudioProcessorParameter& parameter;
    int begins = 0;
    int ends = 0;
    int changes = 0;
    int changesInsideGestures = 0;
};

/** A mouse event at a position of a component, with the main mouse source. */
inline juce::MouseEvent mouseAt (juce::Component& component,
                                 juce::Point<float> position,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                 juce::Point<float> downPosition = {},
                                 bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &component,
                             &component,
                             now,
                             dragged ? downPosition : position,
                             now,
                             1,
                             dragged);
}

/** A press and release at one point, delivered straight to the component. */
inline void clickAt (juce::Component& component, juce::Point<float> position)
{
    component.mouseDown (mouseAt (component, position));
    component.mouseUp (mouseAt (component, position, juce::ModifierKeys()));
}

/** The parameter's value in its own units. */
inline float plainValue (KnockProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

/** Whether two colours match within a tolerance per channel (anti-aliasing, alpha rounding). */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance &&
           std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance &&
           std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

inline std::string describe (juce::Colour c) { return c.toDisplayString (true).toStdString(); }

/** A component drawn on an opaque background, as it appears in the editor. */
inline juce::Image snapshotOn (juce::Component& component, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.drawImageAt (component.createComponentSnapshot (component.getLocalBounds()), 0, 0);
    return image;
}
} // namespace knock::test

namespace knock::test
{
/** Counts the repaints a component asks for, without a window: installed as its cached image,
    which every repaint of a visible component invalidates. */
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++repaints;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++repaints;
        return true;
    }
    void releaseResources() override {}

    int repaints = 0;
};

/** Whether any pixel of an area differs from a colour by more than a tolerance. */
inline bool anyPixelDiffers (const juce::Image& image,
                             juce::Rectangle<int> area,
                             juce::Colour colour,
                             int tolerance = 10)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (!near (image.getPixelAt (x, y), colour, tolerance))
                return true;
    return false;
}
} // namespace knock::test
