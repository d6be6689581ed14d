// Renders every widget of the editor's kit in its states into PNG files, to be looked at next to
// the design. Usage: knockwell_kit_screenshots OUTPUT_FOLDER
#include "editor/ArrowButton.h"
#include "editor/Captioned.h"
#include "editor/Column.h"
#include "editor/Knob.h"
#include "editor/KnockLook.h"
#include "editor/ModeTiles.h"
#include "editor/Note.h"
#include "editor/Palette.h"
#include "editor/Pills.h"
#include "editor/PowerButton.h"
#include "editor/SectionLed.h"
#include "editor/Segmented.h"
#include "editor/Toggle.h"
#include "editor/panels/ModulePictures.h"
#include "plugin/KnockProcessor.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <iostream>

namespace
{
// Scale passed to every snapshot, so an 80 by 120 knob comes out as a 160 by 240 image.
constexpr float zoom = 2.0f;
// Gap in sheet pixels, added after zooming, between shots and around the sheet's edges.
constexpr int margin = 12;

// Converts a value in the parameter's own range to the 0 to 1 form the host call takes; the id
// must name a parameter of the processor's state.
void setPlain (KnockProcessor& processor, const juce::String& id, float plain)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

/** Lays widgets out left to right on one sheet, each with a margin, and writes it at 2x. */
struct Sheet
{
    // Nothing is drawn here; shots pile up through add and go to disk only in write.
    Sheet (juce::File folderToUse, juce::String sheetName, juce::Colour backgroundColour)
        : folder (folderToUse), name (sheetName), background (backgroundColour)
    {
    }

    // The snapshot is taken at once, so one component can be added several times, and each
    // `before` step changes what the next shot shows. The look is only set for the snapshot, so
    // the component keeps no pointer to this sheet's look after the call.
    void add (juce::Component& c, int w, int h, std::function<void()> before = nullptr)
    {
        c.setLookAndFeel (&look);
        c.setBounds (0, 0, w, h);
        c.setVisible (true);
        // Runs after the look, bounds and visibility are set, so what it changes is drawn in this
        // shot and stays in place for any later shot of the same component.
        if (before)
            before();
        shots.push_back (c.createComponentSnapshot (c.getLocalBounds(), true, zoom));
        c.setLookAndFeel (nullptr);
    }

    // For two shots 160 and 400 wide, the sheet is 12 + 160 + 12 + 400 + 12 = 596 wide, and the
    // tallest shot plus 24 high.
    void write()
    {
        int width = margin, height = 0;
        for (auto& shot : shots)
        {
            width += shot.getWidth() + margin;
            height = std::max (height, shot.getHeight());
        }
        // Cleared to transparent, then filled with the background below.
        juce::Image sheet (juce::Image::ARGB, width, height + 2 * margin, true);
        {
            // Kept in its own block so drawing is finished before the image is encoded.
            juce::Graphics g (sheet);
            g.fillAll (background);
            int x = margin;
            for (auto& shot : shots)
            {
                g.drawImageAt (shot, x, margin);
                x += shot.getWidth() + margin;
            }
        }
        auto file = folder.getChildFile (name + ".png");
        // A FileOutputStream on an existing file appends, so an old sheet is deleted first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (sheet, out);
        std::cout << file.getFullPathName() << "\n";
    }

    juce::File folder;
    juce::String name;
    juce::Colour background;
    // Each sheet has its own look, lent to a component only while it is snapped.
    knock::KnockLook look;
    std::vector<juce::Image> shots;
};

void renderAll (const juce::File& folder)
{
    using knock::Palette;
    // One processor backs every widget on every sheet, so a value set for one shot stays set for
    // all later shots.
    KnockProcessor processor;
    auto& state = processor.apvts;

    {
        Sheet sheet (folder, "knobs", Palette::panel);
        knock::Knob bipolar (state, "outGain", "Output", Palette::textBright);
        sheet.add (bipolar, 80, 120, [&] { setPlain (processor, "outGain", 6.0f); });
        // The same knob at +6, -6 and 0, drawn in that order.
        sheet.add (bipolar, 80, 120, [&] { setPlain (processor, "outGain", -6.0f); });
        sheet.add (bipolar, 80, 120, [&] { setPlain (processor, "outGain", 0.0f); });
        knock::Knob unipolar (state, "boomFreq", "Freq", knock::accentColour (4));
        sheet.add (unipolar, 80, 120, [&] { setPlain (processor, "boomFreq", 120.0f); });
        // Still at 120, as the shot before left it, now drawn disabled.
        sheet.add (unipolar, 80, 120, [&] { unipolar.setEnabled (false); });
        knock::Knob captioned (state, "sustain", "Sustain", knock::accentColour (0));
        captioned.setRangeCaptions ("Soften", "Punch");
        sheet.add (captioned, 80, 120, [&] { setPlain (processor, "sustain", 40.0f); });
        knock::Knob wide (state, "mix", "Mix", Palette::textBright);
        sheet.add (wide, 200, 60);
        knock::Knob big (state, "punch", "Punch", knock::accentColour (0));
        sheet.add (big, 140, 170, [&] { setPlain (processor, "punch", 120.0f); });
        sheet.write();
    }
    {
        Sheet sheet (folder, "pills", Palette::panel);
        knock::Pills choice (state, "boomMode", knock::accentColour (4), "Mode");
        sheet.add (choice, 200, 42);
        knock::Pills clipOn (state, "clipOn", Palette::red, "CLIP");
        sheet.add (clipOn, 80, 30);
        // The first shot keeps the parameter's current value; this one turns it off.
        sheet.add (clipOn, 80, 30, [&] { setPlain (processor, "clipOn", 0.0f); });
        knock::Pills squeezed (state, "glueRatio", knock::accentColour (1), "Ratio");
        sheet.add (squeezed, 150, 42);
        knock::Pills disabled (state, "driveMode", knock::accentColour (3), "");
        sheet.add (disabled, 280, 26, [&] { disabled.setEnabled (false); });
        sheet.write();
    }
    {
        Sheet sheet (folder, "buttons", Palette::panel);
        knock::PowerButton power ("Bypass");
        sheet.add (power, 32, 32);
        // Stays toggled on after this shot.
        sheet.add (power, 32, 32, [&] { power.setToggleState (true, juce::dontSendNotification); });
        knock::ArrowButton left ("Previous", false), right ("Next", true);
        sheet.add (left, 28, 28);
        sheet.add (right, 28, 28);
        knock::SectionLed on (state, "punchOn", knock::accentColour (0));
        sheet.add (on, 24, 24);
        knock::SectionLed off (state, "roomOn", knock::accentColour (5));
        // The first LED shows its parameter as it stands; this one turns its own parameter off.
        sheet.add (off, 24, 24, [&] { setPlain (processor, "roomOn", 0.0f); });
        juce::TextButton text ("SAVE");
        sheet.add (text, 70, 24);
        sheet.add (text, 70, 24, [&] { text.setToggleState (true, juce::dontSendNotification); });
        juce::ComboBox combo;
        combo.addItem ("Default", 1);
        combo.setSelectedId (1, juce::dontSendNotification);
        sheet.add (combo, 220, 28);
        juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        fader.setRange (-12.0, 12.0);
        fader.setValue (5.0);
        fader.setColour (juce::Slider::rotarySliderFillColourId, knock::accentColour (6));
        sheet.add (fader, 40, 140);
        sheet.write();
    }
    {
        Sheet sheet (folder, "choices", Palette::section);
        knock::Segmented attack (state, "glueAttack", knock::accentColour (1), {});
        sheet.add (attack, 260, 30);
        sheet.add (attack, 260, 30, [&] { attack.setEnabled (false); });
        knock::Segmented narrow (state, "glueRelease", knock::accentColour (1), {});
        sheet.add (narrow, 120, 30);
        knock::Toggle snap (state, "boomSnap", knock::accentColour (4), "Snap to note");
        sheet.add (snap, 150, 30);
        sheet.add (snap, 150, 30, [&] { setPlain (processor, "boomSnap", 1.0f); });
        // Shown disabled while still switched on from the shot before.
        sheet.add (snap, 150, 30, [&] { snap.setEnabled (false); });
        sheet.write();
    }
    {
        Sheet sheet (folder, "tiles", Palette::section);
        knock::ModeTiles drive (
            state, "driveMode", knock::accentColour (3), 3, {}, knock::driveTileCurve);
        sheet.add (drive, 300, 98, [&] { setPlain (processor, "driveMode", 2.0f); });
        knock::ModeTiles boom (
            state, "boomMode", knock::accentColour (4), 2, {}, knock::boomTileCurve);
        sheet.add (boom, 200, 46);
        knock::ModeTiles room (
            state, "roomMode", knock::accentColour (5), 2, {}, knock::roomTileCurve);
        sheet.add (room, 200, 98, [&] { setPlain (processor, "roomMode", 3.0f); });
        sheet.write();
    }
    {
        Sheet sheet (folder, "layout", Palette::section);
        knock::Segmented key (state, "glueKey", knock::accentColour (1), {});
        knock::Captioned captionedKey ("Detector key", key);
        knock::Toggle snap (state, "boomSnap", knock::accentColour (4), "Snap to note");
        knock::Note note ("GLUE holds the kit together: slow attacks let the hits through, "
                          "fast ones tuck them in.",
                          11.0f,
                          juce::Justification::topLeft);
        knock::Column column (6);
        // Stacked top to bottom in the order added, with a 6-pixel gap passed to the column.
        column.add (captionedKey, 46).add (snap, 30).add (note, 0);
        sheet.add (column, 220, 170);
        sheet.write();
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Set up before anything else and kept for the whole run, since the components, look and
    // snapshots need JUCE's GUI side.
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc < 2)
    {
        std::cerr << "usage: knockwell_kit_screenshots OUTPUT_FOLDER\n";
        return 2;
    }
    // A relative argument is resolved against the working directory; an absolute one is used as
    // given.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();
    renderAll (folder);
    return 0;
}
