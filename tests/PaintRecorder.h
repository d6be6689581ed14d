#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace knock::test
{
/** Paints a component into an image while noting every filled shape's colour and whether any
    coordinate that reached the renderer was not finite (JUCE asserts on those in debug builds). */
struct PaintRecorder : juce::LowLevelGraphicsSoftwareRenderer
{
    explicit PaintRecorder (const juce::Image& image)
        : juce::LowLevelGraphicsSoftwareRenderer (image)
    {
    }

    void setFill (const juce::FillType& fill) override
    {
        colour = fill.colour;
        juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
    {
        for (juce::Path::Iterator it (path); it.next();)
            for (const auto v : {it.x1, it.y1, it.x2, it.y2, it.x3, it.y3})
                finite = finite && std::isfinite (v);

        colours.push_back (colour);
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
    }

    void fillRect (const juce::Rectangle<float>& r) override
    {
        finite = finite && r.isFinite();
        colours.push_back (colour);
        juce::LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }

    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        colours.push_back (colour);
        juce::LowLevelGraphicsSoftwareRenderer::fillRect (r, replace);
    }

    void drawGlyph (int glyph, const juce::AffineTransform& t) override
    {
        finite =
            finite && std::isfinite (t.getTranslationX()) && std::isfinite (t.getTranslationY());
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t);
    }

    juce::Colour colour;
    std::vector<juce::Colour> colours;
    bool finite = true;
};

/** Paints the component at its current size and returns what was drawn. */
struct PaintRecord
{
    std::vector<juce::Colour> colours;
    bool finite = true;

    bool usedHue (juce::Colour c) const
    {
        for (const auto& used : colours)
            if (used.withAlpha (1.0f) == c.withAlpha (1.0f))
                return true;
        return false;
    }

    bool used (juce::Colour c) const
    {
        return std::find (colours.begin(), colours.end(), c) != colours.end();
    }
};

inline PaintRecord recordPaint (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB,
                       std::max (1, component.getWidth()),
                       std::max (1, component.getHeight()),
                       true);
    PaintRecorder recorder (image);
    juce::Graphics g (recorder);
    component.paint (g);
    return {recorder.colours, recorder.finite};
}

/** Counts the repaints a visible component asks for, without a window. */
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }
    void releaseResources() override {}

    int count = 0;
};

/** Makes the component visible and counts its repaints from now on; the component owns the
    counter. */
inline RepaintCounter& countRepaints (juce::Component& component)
{
    component.setVisible (true);
    auto* counter = new RepaintCounter();
    component.setCachedComponentImage (counter);
    counter->count = 0;
    return *counter;
}
} // namespace knock::test
