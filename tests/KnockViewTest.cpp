/*
 * Exercises the editor's main view: its layout at 1240×820, child order, texts and tooltips,
 * parameter bindings and the saved panel index. It also covers toasts, status lines, the bypass
 * veil, the meters, arrow keys and preset-folder rescans. The timer is driven by hand through
 * tick(), pixels are read from snapshot(), and RepaintRecorder collects the areas the view asks to
 * repaint. A replaceable clock sets toast ages exactly. Several checks line up with tickCount
 * modulo 3 or modulo 60, the ticks on which the master column, the toast region and the preset
 * rescan are checked.
 */
#include "EditorFixture.h"

#include "editor/Palette.h"
#include "plugin/FactoryPresets.h"
#include "plugin/StateProperties.h"

#include <cmath>
#include <functional>

using knock::Palette;
using knock::test::brightestRed;
using knock::test::EditorFixture;
using knock::test::RepaintRecorder;
using knock::test::setParameter;

namespace
{
bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    // Each colour channel is compared on its own, and alpha is ignored. For example, (100, 50, 0)
    // and (102, 49, 1) match at the default tolerance of 2.
    return std::abs (a.getRed() - b.getRed()) <= tolerance &&
           std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

struct KnockViewTest : EditorFixture
{
};

TEST_F (KnockViewTest, LaysOutEveryPartAtTheDesignSize)
{
    auto& v = view();
    ASSERT_EQ (v.getBounds(), juce::Rectangle<int> (0, 0, 1240, 820));

    struct Case
    {
        const char* name;
        juce::Rectangle<int> actual, expected;
    };
    const Case cases[] = {
        {"sourcePills", v.sourcePills.getBounds(), {404, 14, 346, 30}},
        {"prevButton", v.prevButton.getBounds(), {774, 14, 30, 30}},
        {"presetBox", v.presetBox.getBounds(), {809, 14, 330, 30}},
        {"nextButton", v.nextButton.getBounds(), {1144, 14, 30, 30}},
        {"bypassButton", v.bypassButton.getBounds(), {1194, 14, 30, 30}},
        {"scope", v.scope.getBounds(), {16, 58, 1046, 208}},
        {"masterArea", v.masterArea, {1074, 58, 150, 404}},
        {"inKnob", v.inKnob.getBounds(), {1084, 98, 96, 82}},
        {"outKnob", v.outKnob.getBounds(), {1084, 180, 96, 82}},
        {"mixKnob", v.mixKnob.getBounds(), {1084, 262, 96, 82}},
        {"meterArea", v.meterArea, {1184, 104, 30, 232}},
        {"autoLevelPills", v.autoLevelPills.getBounds(), {1086, 344, 126, 28}},
        {"clipPills", v.clipPills.getBounds(), {1086, 392, 126, 28}},
        {"detail", v.detail.getBounds(), {16, 474, 1208, 330}},
        {"presetOverlay", v.presetOverlay.getBounds(), {0, 0, 1240, 820}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;

    // Cards step 176 px and are 166 px wide, leaving 10 px gaps. Card 5 starts at 896 and ends at
    // 1062, the same right edge as the scope (16 + 1046).
    ASSERT_EQ (v.cards.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (v.cards[i]->getBounds(), juce::Rectangle<int> (16 + 176 * i, 278, 166, 184))
            << "card " << i;
}

TEST_F (KnockViewTest, ChildrenLieInTheirOrderWithTheirTextsAndTooltips)
{
    auto& v = view();
    // The tooltip window keeps itself in front of its siblings.
    EXPECT_EQ (v.tooltips.getParentComponent(), &v);
    // Children are listed back to front. presetOverlay therefore lies beneath bypassButton, the
    // scope, the cards and every control after them.
    std::vector<juce::Component*> expected {&v.sourcePills,
                                            &v.presetBox,
                                            &v.prevButton,
                                            &v.nextButton,
                                            &v.presetOverlay,
                                            &v.bypassButton,
                                            &v.scope};
    for (auto* card : v.cards)
        expected.push_back (card);
    for (juce::Component* c : {(juce::Component*) &v.detail,
                               (juce::Component*) &v.inKnob,
                               (juce::Component*) &v.outKnob,
                               (juce::Component*) &v.mixKnob,
                               (juce::Component*) &v.autoLevelPills,
                               (juce::Component*) &v.clipPills,
                               (juce::Component*) &v.tooltips})
        expected.push_back (c);

    ASSERT_EQ (v.getNumChildComponents(), int (expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (v.getChildComponent (int (i)), expected[i]) << "child " << i;

    EXPECT_FALSE (v.presetOverlay.isVisible());
    EXPECT_TRUE (v.getWantsKeyboardFocus());
    bool scopeClicks = true, scopeChildClicks = true;
    // Since the scope takes no clicks, presses on it fall through to the view itself.
    v.scope.getInterceptsMouseClicks (scopeClicks, scopeChildClicks);
    EXPECT_FALSE (scopeClicks);
    EXPECT_FALSE (scopeChildClicks);

    EXPECT_EQ (v.presetBox.getTextWhenNothingSelected(), "Choose a preset");
    EXPECT_EQ (v.prevButton.getName(), "Previous");
    EXPECT_EQ (v.nextButton.getName(), "Next");
    EXPECT_EQ (v.bypassButton.getName(), "Bypass");
    EXPECT_FALSE (v.prevButton.pointsRight);
    EXPECT_TRUE (v.nextButton.pointsRight);
    EXPECT_EQ (v.inKnob.captionLabel.getText(), "INPUT");
    EXPECT_EQ (v.outKnob.captionLabel.getText(), "OUTPUT");
    EXPECT_EQ (v.mixKnob.captionLabel.getText(), "MIX");
    ASSERT_EQ (v.autoLevelPills.buttons.size(), 1);
    EXPECT_EQ (v.autoLevelPills.buttons[0]->getButtonText(), "AUTO LEVEL");
    ASSERT_EQ (v.clipPills.buttons.size(), 1);
    EXPECT_EQ (v.clipPills.buttons[0]->getButtonText(), "CLIP");

    struct Tip
    {
        juce::SettableTooltipClient& client;
        const char* text;
    };
    const Tip tips[] = {
        {v.presetBox, "Factory presets and your own. Up/down arrow keys step through them."},
        {v.prevButton, "Previous preset"},
        {v.nextButton, "Next preset"},
        {v.bypassButton, "Bypass Knockwell to hear the drums untouched"},
        {v.inKnob.slider,
         "Level into Knockwell. Drive, Glue and Smash react to it, so it's like turning up the "
         "tape."},
        {v.outKnob.slider, "Output level (before the clipper)"},
        {v.mixKnob.slider, "Blend the processed drums with the untouched drums"},
        {*v.autoLevelPills.buttons[0],
         "Keeps Knockwell's output as loud as its input (measured slowly, above 90 Hz), so you "
         "hear what the "
         "settings do to the sound and not just 'louder'. Turn it off to let it get louder."},
        {*v.clipPills.buttons[0],
         "The clipper at the very end. Its settings are on the OUTPUT tab."},
    };
    for (const auto& t : tips)
        EXPECT_EQ (t.client.getTooltip(), t.text);
}

TEST_F (KnockViewTest, HeaderControlsAreBoundToTheirParameters)
{
    auto& v = view();
    v.bypassButton.setToggleState (true, juce::sendNotification);
    EXPECT_EQ (knock::test::plainValue (*processor, "bypass"), 1.0f);

    // Values are set in plain units. The sliders follow them: 50 for mix and -6 for inGain.
    setParameter (*processor, "mix", 50.0f);
    EXPECT_NEAR (v.mixKnob.slider.getValue(), 50.0, 1.0e-3);
    setParameter (*processor, "inGain", -6.0f);
    EXPECT_NEAR (v.inKnob.slider.getValue(), -6.0, 1.0e-3);
}

TEST_F (KnockViewTest, SavedPanelIsClampedAndWrittenBack)
{
    struct Case
    {
        const char* name;
        juce::var saved;
        int written;
    };
    // Saved values are clamped into 0 to 7 when the editor opens. A missing value becomes 0.
    const Case cases[] = {
        {"above the tabs", 9, 7},
        {"below the tabs", -1, 0},
        {"a tab", 4, 4},
        {"missing", juce::var(), 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& state = processor->apvts.state;
        if (c.saved.isVoid())
            state.removeProperty (knock::StateProperties::panel, nullptr);
        else
            state.setProperty (knock::StateProperties::panel, c.saved, nullptr);

        // readSavedPanelIndex returns the raw value, so 9 stays 9 and -1 stays -1. The clamp
        // appears only in what the opened editor writes back. The -100 fallback shows up if
        // nothing was written.
        EXPECT_EQ (knock::readSavedPanelIndex (*processor), c.saved.isVoid() ? 0 : int (c.saved));
        openEditor();
        EXPECT_EQ (int (state.getProperty (knock::StateProperties::panel, -100)), c.written);
        closeEditor();
    }
}

TEST_F (KnockViewTest, SourceToastSaysWhatChanged)
{
    auto& v = view();
    // With -1 as the preset argument, the toast only names the new source.
    v.showSourceToast (1, -1);
    EXPECT_EQ (v.toastText, "SOURCE: KICK. The detectors now listen for kick.");
    v.showSourceToast (0, -1);
    EXPECT_EQ (v.toastText, "SOURCE: KIT. The detectors now listen for the whole kit.");

    const auto& table = knock::getFactoryPresets();
    int kickStarter = -1;
    // The loop stops at the first KICK starter in table order.
    for (size_t i = 0; i < table.size() && kickStarter < 0; ++i)
        if (table[i].isStarter && table[i].category == "KICK")
            kickStarter = int (i);
    ASSERT_GE (kickStarter, 0);

    processor->loadFactoryPreset (kickStarter);
    v.showSourceToast (1, kickStarter);
    EXPECT_EQ (v.toastText, "Loaded the KICK starter: " + table[size_t (kickStarter)].description);
    EXPECT_EQ (v.presetBox.getText(), table[size_t (kickStarter)].name);
}

TEST_F (KnockViewTest, StatusLinesFollowTheSwitchesAndMeters)
{
    auto& v = view();
    auto& engine = processor->engine;

    struct Case
    {
        float gainDb;
        const char* text;
    };
    // One decimal place, with a sign on non-zero values: 0.04 rounds to 0.0 with no sign, 0.06 to
    // +0.1, and -2.0 stays -2.0.
    for (const auto& c : {Case {0.04f, "Matching 0.0 dB"},
                          Case {0.06f, "Matching +0.1 dB"},
                          Case {-2.0f, "Matching -2.0 dB"}})
    {
        engine.autoLevelGain.store (c.gainDb);
        EXPECT_EQ (v.levelMatchText(), c.text);
    }
    setParameter (*processor, "autoLevel", 0.0f);
    EXPECT_EQ (v.levelMatchText(), "Level match off");

    engine.clipReduction.store (0.0f);
    EXPECT_EQ (v.clipperText(), "Ceiling -0.3 dB");
    // 1.26 dB of reduction is shown rounded to 1.3.
    engine.clipReduction.store (1.26f);
    EXPECT_EQ (v.clipperText(), "Clipping 1.3 dB");
    setParameter (*processor, "clipOn", 0.0f);
    EXPECT_EQ (v.clipperText(), "Clipper off");
}

TEST_F (KnockViewTest, MasterColumnRepaintsWhenItsLinesChange)
{
    auto& v = view();
    // At least one tick always runs, and then ticks continue until tickCount is a multiple of 3.
    auto thirdTick = [&]
    {
        tick();
        while (v.tickCount % 3 != 0)
            tick();
    };
    thirdTick();

    RepaintRecorder recorder (v);
    thirdTick();
    // With nothing changed, a third tick does not repaint the master column.
    EXPECT_FALSE (recorder.covered (v.masterArea));

    struct Change
    {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"level match", [&] { processor->engine.autoLevelGain.store (-1.0f); }},
        {"clipping", [&] { processor->engine.clipReduction.store (2.0f); }},
        {"sidechain", [&] { processor->engine.sidechainActive.store (true); }},
        {"auto level off", [&] { setParameter (*processor, "autoLevel", 0.0f); }},
    };
    // Each change repaints the column on the next third tick only. The tick after that finds the
    // text unchanged and repaints nothing.
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.name);
        c.apply();
        recorder.areas.clear();
        thirdTick();
        EXPECT_TRUE (recorder.covered (v.masterArea));
        recorder.areas.clear();
        thirdTick();
        EXPECT_FALSE (recorder.covered (v.masterArea));
    }
}

TEST_F (KnockViewTest, BypassDrawsTheVeilAndCardOverTheControls)
{
    auto& v = view();
    const auto before = snapshot();
    // The point (390, 20) lies in the header, left of the source pills that start at x 404.
    EXPECT_EQ (before.getPixelAt (390, 20), Palette::background);

    RepaintRecorder recorder (v);
    setParameter (*processor, "bypass", 1.0f);
    tick();
    EXPECT_TRUE (recorder.covered (v.getLocalBounds()));
    EXPECT_TRUE (v.bypassButton.getToggleState());

    const auto after = snapshot();
    // The header stays as it was; below it everything is veiled, the card darkest of all.
    EXPECT_EQ (after.getPixelAt (390, 20), before.getPixelAt (390, 20));
    const auto masterBefore = before.getPixelAt (1080, 70),
               masterAfter = after.getPixelAt (1080, 70);
    // The veil blends each pixel 153/255 (60%) toward the background. A channel of 200 over a
    // background channel of 20 gives 200 + (20 − 200) × 0.6 = 92.
    EXPECT_TRUE (sameColour (masterAfter,
                             masterBefore.interpolatedWith (Palette::background, 153.0f / 255.0f)))
        << masterAfter.toDisplayString (true).toStdString();

    // Card (455, 393, 340, 76): its title in text colour, its line in textDim.
    const juce::Rectangle<int> title (455, 401, 340, 42), line (455, 437, 340, 22);
    // The title band must reach text brightness. The line band must stay in the dimmer 0x60 to
    // 0x80 range.
    EXPECT_GE (brightestRed (after, title), 0xd0);
    const auto dimRed = brightestRed (after, line);
    EXPECT_GE (dimRed, 0x60);
    EXPECT_LE (dimRed, 0x80);
    EXPECT_TRUE (sameColour (after.getPixelAt (460, 396), Palette::background, 6));

    setParameter (*processor, "bypass", 0.0f);
    recorder.areas.clear();
    tick();
    EXPECT_TRUE (recorder.covered (v.getLocalBounds()));
    // Removing bypass repaints the whole view and restores the master pixel exactly.
    EXPECT_EQ (snapshot().getPixelAt (1080, 70), masterBefore);
}

TEST_F (KnockViewTest, ToastShowsFadesAndGoes)
{
    auto& v = view();
    double now = 1000.0;
    // The clock reads the local variable, so a toast's age is simply now minus the moment
    // showToast ran.
    v.clock = [&now] { return now; };
    const juce::Rectangle<int> strip (30, 240, 1018, 22);

    const auto untouched = brightestRed (snapshot(), strip);
    // The baseline is the strip's brightest red with no toast shown; later checks compare against
    // it.
    ASSERT_LT (untouched, 0x60);

    RepaintRecorder recorder (v);
    v.showToast ("Saved as \"Warm\" in your presets");
    EXPECT_TRUE (recorder.covered (v.getLocalBounds()));

    struct Case
    {
        double age;
        int lowest, highest;
    };
    // Full strength until 5.4 s, half way through the fade at 5.7 s, gone at 6 s.
    const Case cases[] = {{0.0, 0xe8, 0xff},
                          {5.3, 0xe8, 0xff},
                          {5.7, 0x70, 0xa0},
                          {6.0, untouched, untouched},
                          {30.0, untouched, untouched}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.age);
        // At 5.7 s the fade from 5.4 s to 6.0 s is half done, so red falls between 0x70 and 0xa0.
        now = 1000.0 + c.age;
        const auto red = brightestRed (snapshot(), strip);
        EXPECT_GE (red, c.lowest);
        EXPECT_LE (red, c.highest);
    }

    // A second toast starts a fresh 6 s.
    now = 1005.9;
    v.showToast ("Your preset: Warm");
    // The new toast is 5.3 s old here, so it is still at full strength. The strip 60 px above
    // stays dim, so only one toast line is drawn.
    now = 1011.2;
    EXPECT_GE (brightestRed (snapshot(), strip), 0xe8);
    EXPECT_LT (brightestRed (snapshot(), strip.withY (strip.getY() - 60)), 0xe8);
}

TEST_F (KnockViewTest, TimerRepaintsTheToastRegionWhileItLives)
{
    auto& v = view();
    double now = 50.0;
    v.clock = [&now] { return now; };
    v.showToast ("SOURCE: KICK. The detectors now listen for kick.");
    // The scope repaints itself on every tick; hold those back to see the view's own.
    RepaintRecorder scopeRepaints (v.scope);
    RepaintRecorder recorder (v);
    // The tick count is aligned so that each checked tick lands on a multiple of 3.
    while (v.tickCount % 3 != 2)
        tick();

    for (const auto& [age, repainted] : {std::pair {6.9, true}, std::pair {7.0, false}})
    {
        now = 50.0 + age;
        recorder.areas.clear();
        tick();
        ASSERT_EQ (v.tickCount % 3, 0);
        // At 6.9 s the toast region over the scope still repaints; at 7.0 s it no longer does.
        // tick(2) then brings the count back to 2 modulo 3.
        EXPECT_EQ (recorder.covered (v.scope.getBounds()), repainted) << age;
        tick (3 - 1);
    }
}

TEST_F (KnockViewTest, MetersHoldPeaksAndFallEachTick)
{
    auto& v = view();
    // Opening the view has already ticked once.
    EXPECT_EQ (v.tickCount, 1);
    EXPECT_EQ (v.inLevel, 0.0f);

    RepaintRecorder recorder (v);
    processor->inputPeak.store (0.5f);
    processor->outputPeak.store (0.25f);
    // Each tick takes the peaks and resets the shared values to zero.
    tick();
    EXPECT_EQ (v.inLevel, 0.5f);
    EXPECT_EQ (v.outLevel, 0.25f);
    EXPECT_EQ (processor->inputPeak.load(), 0.0f);
    EXPECT_EQ (processor->outputPeak.load(), 0.0f);
    EXPECT_TRUE (recorder.covered (v.meterArea.expanded (8)));

    tick();
    // Held levels fall by a factor of 0.88 per tick, so 0.5 becomes 0.44.
    EXPECT_FLOAT_EQ (v.inLevel, 0.5f * 0.88f);
    EXPECT_FLOAT_EQ (v.outLevel, 0.25f * 0.88f);

    // A new peak above the held one replaces it at once; one below it changes nothing.
    processor->inputPeak.store (0.9f);
    processor->outputPeak.store (0.1f);
    // 0.9 beats the held 0.44 and replaces it. 0.1 is below the held 0.22, so that meter just
    // falls again to 0.1936.
    tick();
    EXPECT_EQ (v.inLevel, 0.9f);
    EXPECT_FLOAT_EQ (v.outLevel, 0.25f * 0.88f * 0.88f);

    // Once both meters rest below their floor, the ticks stop repainting them.
    tick (120);
    recorder.areas.clear();
    tick();
    EXPECT_FALSE (recorder.covered (v.meterArea));
}

TEST_F (KnockViewTest, TimerDrainsTheScopeFeed)
{
    auto& v = view();
    juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, c < 2 ? 0.5f * std::sin (0.05f * float (i)) : 0.0f);
        // Eight 512-sample blocks put a sine on the two main channels and silence on the rest.
        processor->processBlock (buffer, midi);
    }

    const auto before = v.scope.count;
    tick();
    EXPECT_GT (v.scope.count, before);
    knock::ScopeFrame rest[4];
    // One tick drains every queued frame, so a later read gets none.
    EXPECT_EQ (processor->engine.readScopeFrames (rest, 4), 0);
}

TEST_F (KnockViewTest, MeterBarSpansMinusSixtyToPlusSix)
{
    auto& v = view();
    // IN bar (1184, 104, 9, 216): 0 dB sits 60/66 of the way up.
    const auto bar = juce::Rectangle<int> (1184, 104, 9, 216);
    // 216 × 60/66 ≈ 196.4, so zeroY = 320 − 196.4 = 123.6, which rounds to 124.
    const auto zeroY = juce::roundToInt (104 + 216 - 216 * 60.0 / 66.0);

    struct Case
    {
        const char* name;
        float level;
        int probeY;
        juce::Colour colour;
    };
    // lowY is 310 and nearTop is 108.
    const auto lowY = bar.getBottom() - 10, nearTop = bar.getY() + 4;
    const Case cases[] = {
        {"silence: empty", 0.0f, lowY, Palette::track},
        {"0 dB: red to the mark", 1.0f, zeroY + 4, Palette::red},
        {"0 dB: nothing above the mark", 1.0f, nearTop, Palette::track},
        {"+6 dB: full", 2.0f, nearTop, Palette::red},
        {"-0.12 dB: teal", std::pow (10.0f, -0.12f / 20.0f), lowY, Palette::teal},
        {"-30 dB: teal half way", std::pow (10.0f, -30.0f / 20.0f), lowY, Palette::teal},
        {"-30 dB: empty above", std::pow (10.0f, -30.0f / 20.0f), bar.getY() + 100, Palette::track},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        v.inLevel = c.level;
        const auto image = snapshot();
        EXPECT_TRUE (sameColour (image.getPixelAt (bar.getCentreX(), c.probeY), c.colour))
            << image.getPixelAt (bar.getCentreX(), c.probeY).toDisplayString (true).toStdString();
    }
}

TEST_F (KnockViewTest, ArrowKeysStepPresetsUnlessTheCardIsOpen)
{
    auto& v = view();
    const auto last = int (knock::getFactoryPresets().size()) - 1;
    ASSERT_EQ (processor->currentPreset.load(), 0);

    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool handled;
        int preset;
    };
    // Down and right step +1; up and left step −1. A modifier or any other key is not handled and
    // leaves the preset unchanged.
    const Case cases[] = {
        {"down", juce::KeyPress (juce::KeyPress::downKey), true, 1},
        {"right", juce::KeyPress (juce::KeyPress::rightKey), true, 2},
        {"up", juce::KeyPress (juce::KeyPress::upKey), true, 1},
        {"left", juce::KeyPress (juce::KeyPress::leftKey), true, 0},
        {"left wraps", juce::KeyPress (juce::KeyPress::leftKey), true, last},
        {"shift",
         juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0),
         false,
         last},
        {"ctrl",
         juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::ctrlModifier, 0),
         false,
         last},
        {"alt",
         juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::altModifier, 0),
         false,
         last},
        {"other key", juce::KeyPress ('a'), false, last},
        {"right wraps", juce::KeyPress (juce::KeyPress::rightKey), true, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (v.keyPressed (c.key), c.handled);
        EXPECT_EQ (processor->currentPreset.load(), c.preset);
    }

    // The last case wrapped back to 0. With the card open, arrows are not handled and the preset
    // stays there.
    v.presetOverlay.setVisible (true);
    EXPECT_FALSE (v.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (processor->currentPreset.load(), 0);
}

TEST_F (KnockViewTest, RescanWaitsWhileTheChooserListOrTheCardIsOpen)
{
    auto& v = view();
    writeFile (presets.getChildFile ("Warm.knockwellpreset"),
               "<KnockPreset name=\"Warm\" version=\"0.1\"/>");
    ASSERT_EQ (KnockProcessor::listUserPresets().size(), 1);
    ASSERT_TRUE (v.userPresetFiles.isEmpty());

    // Ticks run until the count is 59 modulo 60, then one more tick reaches the rescan tick.
    auto runTo60th = [&]
    {
        while (v.tickCount % 60 != 59)
            tick();
        tick();
    };

    // Return on the chooser opens its list (the list itself shows on the next message).
    v.presetBox.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The popup counts as active at once, so the rescan tick skips scanning.
    ASSERT_TRUE (v.presetBox.isPopupActive());
    runTo60th();
    EXPECT_TRUE (v.userPresetFiles.isEmpty());
    v.presetBox.hidePopup();

    v.presetOverlay.setVisible (true);
    runTo60th();
    EXPECT_TRUE (v.userPresetFiles.isEmpty());
    v.presetOverlay.setVisible (false);

    // The previous run left the count at 0 modulo 60. Fifty-nine more ticks stop just short of the
    // next rescan tick, and one more tick performs the rescan.
    tick (59);
    EXPECT_TRUE (v.userPresetFiles.isEmpty());
    tick();
    EXPECT_EQ (v.tickCount % 60, 0);
    EXPECT_EQ (v.userPresetFiles.size(), 1);
}

TEST_F (KnockViewTest, APressOnTheChooserListsThePresetFolderAgain)
{
    auto& v = view();
    writeFile (presets.getChildFile ("Warm.knockwellpreset"),
               "<KnockPreset name=\"Warm\" version=\"0.1\"/>");

    auto pressOn = [&] (juce::Component& target)
    {
        const auto now = juce::Time::getCurrentTime();
        // A left-button press at (5, 5), with the target as both the event component and the
        // originator, is handed straight to the view's mouseDown.
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(),
                                      {5.0f, 5.0f},
                                      juce::ModifierKeys::leftButtonModifier,
                                      juce::MouseInputSource::defaultPressure,
                                      0.0f,
                                      0.0f,
                                      0.0f,
                                      0.0f,
                                      &target,
                                      &target,
                                      now,
                                      {5.0f, 5.0f},
                                      now,
                                      1,
                                      false);
        v.mouseDown (press);
    };

    pressOn (v.scope);
    // A press on the scope does not scan the presets folder.
    EXPECT_TRUE (v.userPresetFiles.isEmpty());

    // The chooser's own text label lies inside it.
    ASSERT_GT (v.presetBox.getNumChildComponents(), 0);
    // A press on the chooser's child label counts as a press on the chooser.
    pressOn (*v.presetBox.getChildComponent (0));
    ASSERT_EQ (v.userPresetFiles.size(), 1);
    EXPECT_EQ (v.userPresetFiles[0].getFileName(), "Warm.knockwellpreset");
}
