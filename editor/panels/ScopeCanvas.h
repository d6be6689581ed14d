#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace knock
{
/** Where the scope draws its traces: an image of the plot in physical pixels, filled column by
    column. The traces have one point per pixel column, so each of them is a vertical span per
    column; drawing those directly is several times cheaper than rasterising the same shapes as
    paths, and looks the same (coverage at a span's ends is antialiased). */
class ScopeCanvas
{
public:
    /** Starts an opaque picture of the logical area at this physical scale: sizes the image
        (only when the size changed) and fills it with the background. */
    void begin (juce::Rectangle<float> area, float scale, juce::Colour background);

    /** Maps logical coordinates onto the picture, for drawing into it with juce::Graphics. */
    juce::AffineTransform toPicture() const noexcept;

    /** A polyline with vertex i at x = x0 + i (logical), as drawn by the span functions. */
    struct Line
    {
        const float* ys = nullptr;
        int count = 0;
        float x0 = 0.0f;

        /** y at logical x on the line; false outside it. */
        bool at (float x, float& y) const noexcept;
    };

    /** Fills between two lines that share their x positions. */
    void fillBetween (const Line& upper, const Line& lower, juce::Colour colour);

    /** The same with a radial gradient, as the framework's gradient fill paints it. */
    void fillBetween (const Line& upper, const Line& lower, const juce::ColourGradient& gradient);

    /** A vertical bar over logical x - thickness / 2 .. x + thickness / 2. */
    void fillBar (float x, float thickness, float top, float bottom, juce::Colour colour);

    /** Draws the picture at its logical area. */
    void drawTo (juce::Graphics& g) const;

    juce::Image& picture() noexcept { return image; }

private:
    template <typename ColourAt>
    void spans (const Line& upper, const Line& lower, ColourAt colourAt);
    template <typename ColourAt>
    void span (int column, float top, float bottom, float coverage, ColourAt colourAt);

    juce::Image image;
    juce::Rectangle<float> logical;
    float pixelScale = 1.0f;
    juce::uint8* pixels = nullptr;
    int lineStride = 0, pixelStride = 0;
    int width = 0, height = 0;
    juce::ColourGradient tableGradient; // the gradient gradientTable was made for
    juce::HeapBlock<juce::PixelARGB> gradientTable;
    int gradientEntries = 0;
};
} // namespace knock
