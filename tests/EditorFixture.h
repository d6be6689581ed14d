#pragma once

// A processor with its editor, built headless under a throwaway HOME (presets and the editor
// settings file land there). Views draw into images with createComponentSnapshot.
#include "PresetTestHelpers.h"
#include "ProcessorFixture.h"

#include "editor/KnockEditor.h"
#include "editor/KnockView.h"
#include "plugin/KnockProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace knock::test
{
/** Records what a component asks to repaint, in its own coordinates, while it lives. The
    component's own snapshots still draw normally; only its parent would see a blank. */
struct RepaintRecorder
{
    explicit RepaintRecorder (juce::Component& c) : component (c)
    {
        component.setCachedComponentImage (new Sink (*this));
        areas.clear();
    }
    ~RepaintRecorder() { component.setCachedComponentImage (nullptr); }

    /** How many repaints were asked for. */
    int count() const { return static_cast<int> (areas.size()); }

    /** True when one recorded repaint covers the whole of `area`. */
    bool covered (juce::Rectangle<int> area) const
    {
        for (const auto& a : areas)
            if (a.contains (area))
                return true;
        return false;
    }

    // Owned by the component, which deletes it when the recorder detaches.
    struct Sink : juce::CachedComponentImage
    {
        explicit Sink (RepaintRecorder& r) : recorder (r) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            recorder.areas.push_back (recorder.component.getLocalBounds());
            return false;
        }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            recorder.areas.push_back (area);
            return false;
        }
        void releaseResources() override {}
        RepaintRecorder& recorder;
    };

    juce::Component& component;
    std::vector<juce::Rectangle<int>> areas;
};

/** Makes a lone component visible, as it would be in its panel; hidden ones never repaint. */
inline juce::Component& shown (juce::Component& component)
{
    component.setVisible (true);
    return component;
}

struct EditorFixture : TemporaryHome
{
    void SetUp() override
    {
        TemporaryHome::SetUp();
        processor = std::make_unique<KnockProcessor>();
        processor->prepareToPlay (48000.0, 512);
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
        TemporaryHome::TearDown();
    }

    KnockEditor& openEditor()
    {
        editor = std::make_unique<KnockEditor> (*processor);
        return *editor;
    }

    void closeEditor() { editor.reset(); }

    knock::KnockView& view()
    {
        if (editor == nullptr)
            openEditor();
        return editor->view;
    }

    /** The view at its design size, drawn at scale 1. */
    juce::Image snapshot()
    {
        return view().createComponentSnapshot (view().getLocalBounds(), true, 1.0f);
    }

    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            view().timerCallback();
    }

    juce::File settingsFile() const
    {
        return home.getChildFile (".config")
            .getChildFile ("Cindervale Audio")
            .getChildFile ("Knockwell.settings");
    }

    /** Writes the editor settings file with "scale" holding `text` as written. */
    void storeScaleText (const juce::String& text) const
    {
        writeFile (settingsFile(),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE "
                   "name=\"scale\" val=\"" +
                       text + "\"/>\n</PROPERTIES>\n");
    }

    std::unique_ptr<KnockProcessor> processor;
    std::unique_ptr<KnockEditor> editor;
};

/** The largest value of one colour channel over an area of an image. */
inline int brightestRed (const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max (best, int (image.getPixelAt (x, y).getRed()));
    return best;
}
} // namespace knock::test
