/*
 * Keeps a software RGB image of a logical area at physical pixel size and writes traces straight
 * into its pixel data. begin must come first on each paint: it sizes and clears the image and
 * records the pixel pointer, strides, size, logical area and scale that every fill relies on. The
 * fills sample lines at each column's centre and blend one antialiased vertical span per column.
 * toPicture lets ordinary Graphics drawing share the image, and drawTo puts it back with the
 * inverse transform.
 */
#include "editor/panels/ScopeCanvas.h"

#include <cmath>

namespace knock
{
bool ScopeCanvas::Line::at (float x, float& y) const noexcept
{
    const auto t = x - x0;
    // The negated test also rejects a NaN x. Worked: count 5, x0 10 and x 13.25 give t 3.25, i 3
    // and f 0.25. At x 14, t is 4 but i is held at 3 with f 1, which gives the last vertex without
    // reading past the array.
    if (count < 2 || !(t >= 0.0f) || t > static_cast<float> (count - 1))
        return false;

    const auto i = std::min (static_cast<int> (t), count - 2);
    const auto f = t - static_cast<float> (i);
    const auto a = ys[i];
    y = a + f * (ys[i + 1] - a);
    return true;
}

void ScopeCanvas::begin (juce::Rectangle<float> area, float scale, juce::Colour background)
{
    logical = area;
    // A zero, negative, NaN or infinite scale falls back to 1. At 1.5, a 200 by 100 area becomes a
    // 300 by 150 image.
    pixelScale = scale > 0.0f && std::isfinite (scale) ? scale : 1.0f;
    const auto w = std::max (0, juce::roundToInt (area.getWidth() * pixelScale));
    const auto h = std::max (0, juce::roundToInt (area.getHeight() * pixelScale));

    if (w == 0 || h == 0)
    {
        // With no pixels, the fills and drawTo do nothing until a later begin has a size to work
        // with.
        image = {};
        pixels = nullptr;
        width = height = 0;
        return;
    }

    // Opaque, so that drawing it is a plain copy.
    if (image.getWidth() != w || image.getHeight() != h)
        image = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());

    image.clear (image.getBounds(), background);

    // A software image keeps its pixels where they are while it lives.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    pixels = data.data;
    lineStride = data.lineStride;
    pixelStride = data.pixelStride;
    width = w;
    height = h;
}

juce::AffineTransform ScopeCanvas::toPicture() const noexcept
{
    // Worked: at scale 2, a point 10 units right of the area's left edge maps to x 20 in the
    // image.
    return juce::AffineTransform::translation (-logical.getX(), -logical.getY())
        .scaled (pixelScale);
}

template <typename ColourAt>
void ScopeCanvas::span (int column, float top, float bottom, float coverage, ColourAt colourAt)
{
    // Physical rows; a row is covered by the share of it that lies inside top..bottom.
    top = std::max (top, 0.0f);
    bottom = std::min (bottom, static_cast<float> (height));
    if (!(bottom > top) || coverage <= 0.0f)
        return;

    // Worked with coverage 1: top 2.3 and bottom 5.6 give rows 2 to 5. Row 2 has 0.7 of its height
    // inside, for alpha 179; rows 3 and 4 take 255; row 5 has 0.6 inside, for alpha 153.
    const auto first = static_cast<int> (top);
    const auto last = std::min (static_cast<int> (std::ceil (bottom)) - 1, height - 1);
    const auto full =
        static_cast<juce::uint32> (juce::jlimit (0.0f, 1.0f, coverage) * 255.0f + 0.5f);
    auto* pixel = pixels + first * lineStride + column * pixelStride;

    for (int row = first; row <= last; ++row, pixel += lineStride)
    {
        auto alpha = full;
        if (row == first || row == last)
        {
            const auto inside = std::min (bottom, static_cast<float> (row + 1)) -
                                std::max (top, static_cast<float> (row));
            alpha = static_cast<juce::uint32> (
                juce::jlimit (0.0f, 1.0f, inside * coverage) * 255.0f + 0.5f);
        }
        if (alpha > 0)
            reinterpret_cast<juce::PixelRGB*> (pixel)->blend (colourAt (column, row), alpha);
    }
}

template <typename ColourAt>
void ScopeCanvas::spans (const Line& upper, const Line& lower, ColourAt colourAt)
{
    if (pixels == nullptr)
        return;

    for (int column = 0; column < width; ++column)
    {
        // Each physical column shows the lines where they cross its centre.
        const auto x = logical.getX() + (static_cast<float> (column) + 0.5f) / pixelScale;
        float top = 0.0f, bottom = 0.0f;
        // Columns where either line has no value are left untouched, so lines may cover only part
        // of the picture.
        if (!upper.at (x, top) || !lower.at (x, bottom))
            continue;

        span (column,
              (top - logical.getY()) * pixelScale,
              (bottom - logical.getY()) * pixelScale,
              1.0f,
              colourAt);
    }
}

void ScopeCanvas::fillBetween (const Line& upper, const Line& lower, juce::Colour colour)
{
    const auto solid = colour.getPixelARGB();
    spans (upper, lower, [solid] (int, int) { return solid; });
}

void ScopeCanvas::fillBetween (const Line& upper,
                               const Line& lower,
                               const juce::ColourGradient& gradient)
{
    // The same gradient comes on every paint of a size: its table is made when it changes.
    if (!(gradient == tableGradient))
    {
        gradientEntries = gradient.createLookupTable (juce::AffineTransform(), gradientTable);
        tableGradient = gradient;
    }
    // The gradient is taken as radial, centred on point1, with its distance to point2 as the
    // radius. How far a pixel lies out picks the table entry: halfway out in a 256-entry table
    // reads entry 127.
    const auto centre = gradient.point1;
    const auto radius = gradient.point1.getDistanceFrom (gradient.point2);
    const auto* table = gradientTable.get();
    const auto last = gradientEntries - 1;

    spans (
        upper,
        lower,
        [&] (int column, int row)
        {
            const auto dx =
                logical.getX() + (static_cast<float> (column) + 0.5f) / pixelScale - centre.x;
            const auto dy =
                logical.getY() + (static_cast<float> (row) + 0.5f) / pixelScale - centre.y;
            // Beyond the radius, as most of a wide plot is, the colour is the last one.
            const auto squared = dx * dx + dy * dy;
            if (!(radius > 0.0f) || squared >= radius * radius)
                return table[last];
            const auto d = std::sqrt (squared) / radius;
            return table[juce::jlimit (0, last, static_cast<int> (d * static_cast<float> (last)))];
        });
}

void ScopeCanvas::fillBar (float x, float thickness, float top, float bottom, juce::Colour colour)
{
    if (pixels == nullptr)
        return;

    const auto solid = colour.getPixelARGB();
    const auto left = (x - thickness * 0.5f - logical.getX()) * pixelScale;
    const auto right = (x + thickness * 0.5f - logical.getX()) * pixelScale;

    // Worked at scale 1 with the area's left edge at 0: x 10 and thickness 1 span 9.5 to 10.5, so
    // columns 9 and 10 each get half coverage.
    for (int column = std::max (0, static_cast<int> (std::floor (left)));
         column < std::min (width, static_cast<int> (std::ceil (right)));
         ++column)
    {
        const auto share = std::min (right, static_cast<float> (column + 1)) -
                           std::max (left, static_cast<float> (column));
        span (column,
              (top - logical.getY()) * pixelScale,
              (bottom - logical.getY()) * pixelScale,
              share,
              [solid] (int, int) { return solid; });
    }
}

void ScopeCanvas::drawTo (juce::Graphics& g) const
{
    if (image.isNull())
        return;

    g.drawImageTransformed (image, toPicture().inverted());
}
} // namespace knock
