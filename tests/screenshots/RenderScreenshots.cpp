// Renders the editor's views into PNG files, to be looked at next to the design.
// Usage: knockwell_screenshots OUTPUT_FOLDER
// Runs under a throwaway HOME so no preset or settings file of the user is read or written.
#include "../DrumSignal.h"

#include "editor/KnockEditor.h"
#include "plugin/KnockProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <functional>
#include <iostream>

namespace
{
struct Shot
{
    const char* name;
    float scale;
    std::function<void (KnockProcessor&, knock::KnockView&)> setUp;
};

void setPlain (KnockProcessor& processor, const juce::String& id, float plain)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// Four seconds of drums through the processor, the view ticking along as in a host, then the
// meters and status lines as they stand at the last hit.
void playSomething (KnockProcessor& processor, knock::KnockView& view)
{
    setPlain (processor, "punch", 60.0f);
    setPlain (processor, "glue", 55.0f);
    setPlain (processor, "smash", 35.0f);

    constexpr int block = 512;
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), block);
    juce::MidiBuffer midi;
    knock::test::DrumSignal drums (3, 48000.0);

    for (int n = 0; n < 4 * 48000 / block; ++n)
    {
        buffer.clear();
        for (int i = 0; i < block; ++i)
        {
            const auto x = 0.8f * drums.next();
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        processor.processBlock (buffer, midi);
        view.timerCallback();
    }

    processor.inputPeak.store (0.7f);
    processor.outputPeak.store (0.95f);
    view.timerCallback();
}

const Shot shots[] = {
    {"main", 1.0f, playSomething},
    {"main-1.6", 1.6f, playSomething},
    {"bypassed",
     1.0f,
     [] (KnockProcessor& processor, knock::KnockView& view)
     {
         setPlain (processor, "bypass", 1.0f);
         playSomething (processor, view);
     }},
    {"toast",
     1.0f,
     [] (KnockProcessor&, knock::KnockView& view)
     { view.showToast ("SOURCE: KICK. The detectors now listen for kick."); }},
};

bool render (const Shot& shot, const juce::File& folder)
{
    KnockProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    KnockEditor editor (processor);
    auto& view = editor.view;
    shot.setUp (processor, view);

    const auto image = view.createComponentSnapshot (view.getLocalBounds(), true, shot.scale);
    const auto file = folder.getChildFile (juce::String (shot.name) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream (image, out))
        return false;

    std::cout << file.getFullPathName() << " " << image.getWidth() << " x " << image.getHeight()
              << "\n";
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: knockwell_screenshots OUTPUT_FOLDER\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("knockwell-shots-" + juce::Uuid().toString());
    if (!folder.createDirectory() || !home.createDirectory())
        return 1;
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    auto ok = true;
    for (const auto& shot : shots)
        ok = render (shot, folder) && ok;

    home.deleteRecursively();
    return ok ? 0 : 1;
}
