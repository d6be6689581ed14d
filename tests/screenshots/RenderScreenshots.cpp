// Renders the editor's views into PNG files, to be looked at next to the design.
// Usage: knockwell_screenshots OUTPUT_FOLDER
// Runs under a throwaway HOME so no preset or settings file of the user is read or written.
#include "../DrumSignal.h"

#include "editor/KnockEditor.h"
#include "plugin/FactoryPresets.h"
#include "plugin/KnockProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <vector>

namespace
{
// One PNG per entry: name becomes the file name, and scale is the snapshot's scale factor.
struct Shot
{
    const char* name;
    float scale;
    // Runs on a fresh processor and editor after both are built and before the snapshot.
    std::function<void (KnockProcessor&, knock::KnockView&)> setUp;
    // What to draw; the whole view when empty.
    std::function<juce::Component&(knock::KnockView&)> subject = nullptr;
};

/** Drums, then module tab `index` shown, as the user would look at it. */
std::function<void (KnockProcessor&, knock::KnockView&)> showTab (int index);

/** The same with some of the module's settings away from their defaults. */
std::function<void (KnockProcessor&, knock::KnockView&)>
showTabWith (int index, std::vector<std::pair<const char*, float>> settings);

// Converts a value in the parameter's own range to the 0 to 1 form; the id must name a parameter.
void setPlain (KnockProcessor& processor, const juce::String& id, float plain)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// Four seconds of drums through the processor, the view ticking along as in a host, then the
// meters and status lines as they stand at the last hit.
void playSomething (KnockProcessor& processor, knock::KnockView& view)
{
    // Set before the audio runs, so the four seconds pass through these modules away from their
    // defaults.
    setPlain (processor, "punch", 60.0f);
    setPlain (processor, "glue", 55.0f);
    setPlain (processor, "smash", 35.0f);

    constexpr int block = 512;
    // The loop writes channels 0 and 1, so the processor needs at least two input channels.
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), block);
    juce::MidiBuffer midi;
    knock::test::DrumSignal drums (3, 48000.0);

    // 4 × 48000 / 512 = 375 blocks, which is 192000 samples, four seconds at 48 kHz.
    for (int n = 0; n < 4 * 48000 / block; ++n)
    {
        buffer.clear();
        for (int i = 0; i < block; ++i)
        {
            // The same sample goes to both channels, scaled down to 0.8.
            const auto x = 0.8f * drums.next();
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        processor.processBlock (buffer, midi);
        // Ticked after each block, as a host's timer would, so the view follows the audio.
        view.timerCallback();
    }

    // Fixed peaks replace whatever the audio left, and one more tick draws them.
    processor.inputPeak.store (0.7f);
    processor.outputPeak.store (0.95f);
    view.timerCallback();
}

// Each entry is rendered with its own new processor and editor. showTab and showTabWith are
// declared above because this table is built before their definitions.
const Shot shots[] = {
    {"main", 1.0f, playSomething},
    {"main-1.6", 1.6f, playSomething},
    {"bypassed",
     1.0f,
     [] (KnockProcessor& processor, knock::KnockView& view)
     {
         // Bypass is on before the audio runs, so the whole four seconds play bypassed.
         setPlain (processor, "bypass", 1.0f);
         playSomething (processor, view);
     }},
    {"toast",
     1.0f,
     [] (KnockProcessor&, knock::KnockView& view)
     { view.showToast ("SOURCE: KICK. The detectors now listen for kick."); }},
    {"save-card",
     1.0f,
     [] (KnockProcessor&, knock::KnockView& view)
     {
         // Synchronous notifications, so the view has reacted to both selections before the
         // snapshot is taken.
         view.presetBox.setSelectedId (3, juce::sendNotificationSync); // Console Glue
         view.presetBox.setSelectedId (9001, juce::sendNotificationSync);
     }},
    {"scope-2x",
     2.0f,
     playSomething,
     [] (knock::KnockView& view) -> juce::Component& { return view.scope; }},
    {"tab-punch", 1.0f, showTab (0)},
    {"tab-glue", 1.0f, showTab (1)},
    {"tab-smash", 1.0f, showTab (2)},
    {"tab-drive", 1.0f, showTab (3)},
    {"tab-boom", 1.0f, showTab (4)},
    {"tab-room", 1.0f, showTab (5)},
    {"tab-tone", 1.0f, showTab (6)},
    {"tab-output", 1.0f, showTab (7)},
    {"tab-drive-tube", 1.0f, showTabWith (3, {{"drive", 14.0f}, {"driveMode", 1.0f}})},
    {"tab-boom-sub-snapped",
     1.0f,
     showTabWith (4, {{"boomMode", 1.0f}, {"boomSnap", 1.0f}, {"boomFreq", 56.0f}})},
    {"tab-room-gated", 1.0f, showTabWith (5, {{"roomMode", 2.0f}, {"room", 30.0f}})},
    {"tab-tone-shaped",
     1.0f,
     showTabWith (6,
                  {{"lowCut", 40.0f}, {"midGain", -4.0f}, {"highGain", 3.0f}, {"toneOn", 0.0f}})},
    {"tab-punch-kick-shaped",
     1.0f,
     showTabWith (0, {{"source", 1.0f}, {"punch", 80.0f}, {"sustain", -50.0f}})},
    {"tab-drive-tape", 1.0f, showTabWith (3, {{"drive", 14.0f}, {"driveMode", 0.0f}})},
    {"tab-drive-crunch", 1.0f, showTabWith (3, {{"drive", 14.0f}, {"driveMode", 2.0f}})},
    {"tab-drive-fuzz", 1.0f, showTabWith (3, {{"drive", 14.0f}, {"driveMode", 3.0f}})},
    {"tab-drive-fold", 1.0f, showTabWith (3, {{"drive", 14.0f}, {"driveMode", 4.0f}})},
    {"tab-boom-resonate-long",
     1.0f,
     showTabWith (4, {{"boomMode", 0.0f}, {"boomDecay", 90.0f}, {"boomFreq", 120.0f}})},
    {"tab-room-studio", 1.0f, showTabWith (5, {{"roomMode", 1.0f}, {"roomDecay", 1.5f}})},
    {"tab-room-reverse", 1.0f, showTabWith (5, {{"roomMode", 3.0f}, {"roomPre", 20.0f}})},
    {"tab-tone-busy",
     1.0f,
     showTabWith (6,
                  {{"lowCut", 60.0f},
                   {"lowGain", 6.0f},
                   {"lowFreq", 120.0f},
                   {"midGain", -9.0f},
                   {"midFreq", 800.0f},
                   {"midQ", 2.0f},
                   {"highGain", -4.0f},
                   {"highFreq", 6000.0f},
                   {"highCut", 12000.0f}})},
    {"detail-2x",
     2.0f,
     showTab (2),
     [] (knock::KnockView& view) -> juce::Component& { return view.detail; }},
};

std::function<void (KnockProcessor&, knock::KnockView&)> showTab (int index)
{
    // Plays first, then stores the tab and ticks once more so the view updates after the index
    // change.
    return [index] (KnockProcessor& processor, knock::KnockView& view)
    {
        playSomething (processor, view);
        view.storePanelIndex (index);
        view.timerCallback();
    };
}

std::function<void (KnockProcessor&, knock::KnockView&)>
showTabWith (int index, std::vector<std::pair<const char*, float>> settings)
{
    // The settings are copied into the closure; they are applied before showTab plays, so the
    // audio runs through them.
    return [index, settings] (KnockProcessor& processor, knock::KnockView& view)
    {
        for (const auto& [id, value] : settings)
            setPlain (processor, id, value);
        showTab (index) (processor, view);
    };
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // Deleted first because a FileOutputStream on an existing file appends.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    // False if the file could not be opened or the encoding failed; only a success prints the path
    // and size.
    if (!out.openedOk() || !png.writeImageToStream (image, out))
        return false;

    std::cout << file.getFullPathName() << " " << image.getWidth() << " x " << image.getHeight()
              << "\n";
    return true;
}

// The chooser's list as its pop-up draws it, with the look's own item drawing, in columns as a
// screen too short for it would show it. The current preset is ticked.
juce::Image drawChooserList (juce::ComboBox& box, int columns)
{
    auto& look = box.getLookAndFeel();
    const auto options =
        juce::PopupMenu::Options().withTargetComponent (&box).withStandardItemHeight (
            box.getHeight() - 2);
    const auto border = look.getPopupMenuBorderSizeWithOptions (options);

    struct Placed
    {
        juce::PopupMenu::Item item;
        juce::Rectangle<int> area;
    };

    std::vector<Placed> placed;
    auto columnWidth = box.getWidth();

    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
    {
        auto item = it.getItem();
        int w = 0, h = 0;
        look.getIdealPopupMenuItemSizeWithOptions (item.text,
                                                   item.isSeparator,
                                                   item.isSectionHeader ? -1 : box.getHeight() - 2,
                                                   w,
                                                   h,
                                                   options);

        if (item.isSectionHeader)
        {
            // Headers are enlarged; 20 high and 80 wide becomes 30 high and 100 wide.
            h += h / 2;
            w += w / 4;
        }

        // getSelectedId is 0 when nothing is selected, so the id-0 check keeps headers and
        // separators from ever being ticked.
        item.isTicked = item.itemID != 0 && item.itemID == box.getSelectedId();
        // Every column takes the widest item's width, never less than the box.
        columnWidth = std::max (columnWidth, w);
        placed.push_back ({item, {0, 0, w, h}});
    }

    int total = 0;
    for (const auto& p : placed)
        total += p.area.getHeight();

    // Rounded up, so 250 pixels over 2 columns gives 125 per column.
    const auto perColumn = (total + columns - 1) / columns;
    int x = border, y = border, height = 0, column = 0;

    for (auto& p : placed)
    {
        // A new column starts when the item would run past the share, unless this is the last
        // column or the column is still empty. An item taller than the share therefore still gets
        // placed, and any overflow stays in the last column.
        if (y - border + p.area.getHeight() > perColumn && column < columns - 1 && y > border)
        {
            // One pixel between columns.
            x += columnWidth + 1;
            y = border;
            ++column;
        }

        p.area = {x, y, columnWidth, p.area.getHeight()};
        y += p.area.getHeight();
        height = std::max (height, y);
    }

    // Width runs to the right edge of the last column plus the border; height is the tallest
    // column plus the border.
    juce::Image image (juce::Image::ARGB, x + columnWidth + border, height + border, true);
    juce::Graphics g (image);
    look.drawPopupMenuBackgroundWithOptions (g, image.getWidth(), image.getHeight(), options);

    for (const auto& p : placed)
    {
        if (p.item.isSectionHeader)
            look.drawPopupMenuSectionHeaderWithOptions (g, p.area, p.item.text, options);
        else
            look.drawPopupMenuItemWithOptions (g, p.area, false, p.item, options);
    }

    return image;
}

// The list with three user presets saved, "Console Glue" current.
bool renderChooserList (const juce::File& folder)
{
    // The presets saved here go under the HOME that main set.
    KnockProcessor processor;
    KnockEditor editor (processor);
    auto& view = editor.view;

    // Saved with the processor's default settings; only their names matter in the list.
    for (const auto* name : {"Big Room Kit", "Kick hard", "Warm"})
        processor.saveUserPreset (name);

    processor.loadFactoryPreset (2);
    // The list is rebuilt so it holds the saved presets and the current selection before being
    // drawn.
    view.refreshPresetList();
    return writePng (drawChooserList (view.presetBox, 2), folder.getChildFile ("chooser-list.png"));
}

bool render (const Shot& shot, const juce::File& folder)
{
    KnockProcessor processor;
    // Prepared at the rate and block size playSomething feeds it, 48 kHz and 512 samples.
    processor.prepareToPlay (48000.0, 512);
    KnockEditor editor (processor);
    auto& view = editor.view;
    shot.setUp (processor, view);

    auto& subject =
        shot.subject != nullptr ? shot.subject (view) : static_cast<juce::Component&> (view);
    // Child components are drawn too, at the shot's scale.
    const auto image = subject.createComponentSnapshot (subject.getLocalBounds(), true, shot.scale);
    return writePng (image, folder.getChildFile (juce::String (shot.name) + ".png"));
}
} // namespace

int main (int argc, char** argv)
{
    // Exactly one argument; anything else is a usage error, before JUCE is started.
    if (argc != 2)
    {
        std::cerr << "usage: knockwell_screenshots OUTPUT_FOLDER\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("knockwell-shots-" + juce::Uuid().toString());
    // Either folder failing stops the run before anything is rendered.
    if (!folder.createDirectory() || !home.createDirectory())
        return 1;
    // Replaced before any processor exists, so every preset and settings path resolves under the
    // temporary home.
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    auto ok = true;
    for (const auto& shot : shots)
        ok = render (shot, folder) && ok;
    ok = renderChooserList (folder) && ok;

    // Only the temporary home is removed; the PNGs stay in the output folder.
    home.deleteRecursively();
    return ok ? 0 : 1;
}
