#pragma once

#include "editor/ArrowButton.h"
#include "editor/Knob.h"
#include "editor/MacroCard.h"
#include "editor/Pills.h"
#include "editor/PowerButton.h"
#include "editor/PresetFilesDiffer.h"
#include "editor/PresetOverlay.h"
#include "editor/SourcePills.h"
#include "editor/UserPresetExists.h"
#include "editor/panels/DetailPanel.h"
#include "editor/panels/ScopeView.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class KnockProcessor;

namespace knock
{
/** The one component that fills the editor: header, scope, macro cards, MASTER column, detail
    area, preset overlay and the toast. Laid out at 1240 x 820; the editor scales it. */
class KnockView : public juce::Component, public juce::Timer
{
public:
    explicit KnockView (KnockProcessor& processor);
    ~KnockView() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void resized() override;
    void timerCallback() override;

    /** A one-line message along the bottom of the scope, shown for 6 s. */
    void showToast (const juce::String& text);

    /** Selects module tab `index`, remembers it in the host state and outlines its card. */
    void storePanelIndex (int index);

    /** After a source pill click: says what the detectors now listen for, or which starter
        preset (factory index `loadedPreset`) was loaded. */
    void showSourceToast (int source, int loadedPreset);

    /** The MASTER column's status lines under AUTO LEVEL and CLIP. */
    juce::String levelMatchText() const;
    juce::String clipperText() const;

    // Preset browsing and the save and delete card (KnockViewPresets.cpp).
    void refreshPresetList();
    void showCurrentPreset();
    void handlePresetChoice();
    void stepPreset (int delta);
    void loadFactoryPreset (int index);
    void loadUserPreset (int index);
    void handleSavePreset (const juce::String& name);
    void handleDeletePreset();

    KnockProcessor& processor;
    SourcePills sourcePills;
    juce::ComboBox presetBox;
    ArrowButton prevButton {"Previous", false};
    ArrowButton nextButton {"Next", true};
    PowerButton bypassButton {"Bypass"};
    PresetOverlay presetOverlay;
    juce::Array<juce::File> userPresetFiles;
    std::unique_ptr<juce::ButtonParameterAttachment> bypassAttachment;
    ScopeView scope;
    juce::OwnedArray<MacroCard> cards;
    DetailPanel detail {processor};
    juce::Rectangle<int> masterArea;
    juce::Rectangle<int> meterArea;
    Knob inKnob;
    Knob outKnob;
    Knob mixKnob;
    Pills autoLevelPills;
    Pills clipPills;
    float inLevel = 0.0f;
    float outLevel = 0.0f;
    int shownPresetId = -2;
    juce::String toastText;
    double toastTime = -100.0;
    bool shownBypass = false;
    int tickCount = 0;

    /** Seconds of the high-resolution counter; tests replace it to age the toast. */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };

    juce::TooltipWindow tooltips {this, 600};

private:
    bool isOn (const juce::String& parameterId) const;
    void drawMeter (juce::Graphics& g,
                    juce::Rectangle<int> r,
                    float level,
                    const juce::String& label) const;
    void rescanPresetFiles();

    // What the level meters and MASTER column showed when last repainted.
    float shownInDb = -60.0f;
    float shownOutDb = -60.0f;
    juce::String shownStatus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnockView)
};

/** The saved module tab ("panel" of the host state) as an integer, 0 when missing; not clamped. */
int readSavedPanelIndex (KnockProcessor& processor);
} // namespace knock
