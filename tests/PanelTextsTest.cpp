// The module panels' words: descriptions, help notes and the live lines that follow the settings
// and the engine's meters.
#include "PanelRig.h"

#include "editor/Note.h"
#include "editor/panels/BoomPanel.h"
#include "editor/panels/DrivePanel.h"
#include "editor/panels/GainMeter.h"
#include "editor/panels/GluePanel.h"
#include "editor/panels/LiveText.h"
#include "editor/panels/MeterStrip.h"
#include "editor/panels/OutputPanel.h"
#include "editor/panels/PunchPanel.h"
#include "editor/panels/RoomPanel.h"
#include "editor/panels/ScStatus.h"
#include "editor/panels/SmashPanel.h"
#include "editor/panels/TonePanel.h"

#include <algorithm>
#include <atomic>

namespace knock::test
{
namespace
{
using PanelMaker = std::function<std::unique_ptr<Panel> (KnockProcessor&)>;

// Wraps a panel type's constructor in a PanelMaker, so one case table can build panels of
// different types. Each call builds a fresh panel on the processor it is given.
template <typename PanelType> PanelMaker maker()
{
    return [] (KnockProcessor& p) { return std::make_unique<PanelType> (p); };
}

// Gathers the text of every LiveText in the panel and sorts it, so comparisons don't depend on the
// order findAll returns widgets. An empty vector means the panel has none.
std::vector<juce::String> liveTexts (Panel& panel)
{
    std::vector<juce::String> texts;
    for (auto* text : findAll<LiveText> (panel))
        texts.push_back (text->text);
    std::sort (texts.begin(), texts.end());
    return texts;
}

// Same as liveTexts but for Note widgets. Callers sort their expected lists the same way before
// comparing.
std::vector<juce::String> notes (Panel& panel)
{
    std::vector<juce::String> texts;
    for (auto* note : findAll<Note> (panel))
        texts.push_back (note->text);
    std::sort (texts.begin(), texts.end());
    return texts;
}

// Returns the first MeterStrip whose caption matches exactly, or nullptr if none does, which the
// meter test asserts against before use.
MeterStrip* meterCalled (Panel& panel, const juce::String& caption)
{
    for (auto* meter : findAll<MeterStrip> (panel))
        if (meter->caption == caption)
            return meter;
    return nullptr;
}

// Shared expected texts, each used in more than one place. For example, tapeNote is DRIVE's
// default note and also mode 0 of the mode-note test, and askForSidechain is both GLUE's key text
// and a settings-case result.
const juce::String tapeNote {
    "Tape: soft and round. Takes the edge off the hits and thickens the body."};
const juce::String resonateNote {"Resonate: the drums' own low end rings on at Freq for Decay, so "
                                 "it follows exactly what's played."};
const juce::String subNote {"Sub: a sine at Freq on each hit, with a quick pitch drop. Like a deep "
                            "sub under the kick. What starts it depends on SOURCE."};
const juce::String roomNote {
    "Room: a tight live room. Makes a dry, close-miked kit sound like it was played somewhere."};
const juce::String askForSidechain {
    "Nothing on the sidechain yet: send a track to Knockwell's sidechain input."};
const juce::String sharedKeyFilter {"Key HPF is shared with SMASH and DUCK."};
const juce::String hostHint {
    "In Ableton: open Knockwell's sidechain section, pick the kick's track."};
} // namespace

// Cases sit on both sides of each boundary. Attack 1.49 ms is fast and 1.5 medium; 5.99 is medium
// and 6.0 slow. Release 79.9 ms is short and 80.0 medium; 299.9 is medium and 300.0 long. So the
// bands are: below 1.5, 1.5 to under 6, and 6 up for attack; below 80, 80 to under 300, and 300 up
// for release.
TEST (PanelTexts, SmashResponseNamesTheAttackAndReleaseRanges)
{
    const struct
    {
        float attackMs, releaseMs;
        const char* text;
    } cases[] {
        {0.8f, 90.0f, "Fast attack: flattens every hit. Medium release."},
        {1.49f, 79.9f, "Fast attack: flattens every hit. Short release: pumps and breathes."},
        {1.5f, 80.0f, "Medium attack: a little click gets through. Medium release."},
        {5.99f, 299.9f, "Medium attack: a little click gets through. Medium release."},
        {6.0f, 300.0f, "Slow attack: the click gets through on top. Long release: holds it down."},
        {30.0f,
         20.0f,
         "Slow attack: the click gets through on top. Short release: pumps and breathes."},
    };
    // The streamed values are printed with a failure, naming which case broke.
    for (const auto& c : cases)
        EXPECT_EQ (smashResponseText (c.attackMs, c.releaseMs), c.text)
            << c.attackMs << " " << c.releaseMs;
}

// 0.04 dB reads Clean even with mode 3 chosen, so below the threshold the mode is not shown at
// all. From 0.1 dB the level is printed with one decimal and the mode's name: mode 0 is TAPE, 1
// TUBE, 4 FOLD.
TEST (PanelTexts, DriveTextIsCleanBelowATwentiethOfADecibel)
{
    const struct
    {
        float driveDb;
        int mode;
        const char* text;
    } cases[] {
        {0.0f, 0, "Clean"},
        {0.04f, 3, "Clean"},
        {0.1f, 0, "0.1 dB into TAPE"},
        {12.0f, 1, "12.0 dB into TUBE"},
        {48.0f, 4, "48.0 dB into FOLD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (driveText (c.driveDb, c.mode), c.text) << c.driveDb;
}

// Unsnapped, the text gives the nearest note and the cents away from it: 56 Hz is 1200·log2(56/55)
// ≈ 31 cents above A1 at 55 Hz. Snapped, the frequency itself moves to the nearest note. The
// halfway point between A1 and A#1 is 55·2^(1/24) ≈ 56.61 Hz, so 56.6 stays on A1 and 56.7 goes to
// A#1 at 58.3 Hz.
TEST (PanelTexts, BoomTuningNamesTheNoteAndFrequency)
{
    const struct
    {
        float hz;
        bool snap;
        const char* text;
    } cases[] {
        {55.0f, false, "A1  55.0 Hz"},
        {56.0f, false, "A1 +31c  56.0 Hz"},
        {56.0f, true, "A1  55.0 Hz"},
        {56.6f, true, "A1  55.0 Hz"},
        {56.7f, true, "A#1  58.3 Hz"},
        {440.0f, false, "A4  440.0 Hz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (boomTuningText (c.hz, c.snap), c.text) << c.hz << " " << c.snap;
}

// Mode 0 shows the decay as is: 0.6 s gives 600 ms. Mode 1 stretches it by 1.3: 0.6 s gives 780
// ms, and 1.0 s gives 1.30 s, shown in seconds with two decimals. Modes 2 and 3 ignore decay and
// show the gate time rounded to whole ms: 40.4 gives 40, and 799.6 gives 800.
TEST (PanelTexts, RoomTextFollowsTheRoomType)
{
    const struct
    {
        int mode;
        float decaySeconds, gateMs;
        const char* text;
    } cases[] {
        {0, 0.6f, 260.0f, "Rings 600 ms"},
        {0, 0.5f, 260.0f, "Rings 500 ms"},
        {1, 1.0f, 260.0f, "Rings 1.30 s"},
        {1, 0.6f, 260.0f, "Rings 780 ms"},
        {2, 0.6f, 260.0f, "Open 260 ms after each hit"},
        {2, 0.6f, 40.4f, "Open 40 ms after each hit"},
        {3, 0.6f, 799.6f, "Swells over 800 ms"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (roomText (c.mode, c.decaySeconds, c.gateMs), c.text) << c.mode;
}

TEST (PanelTexts, ListeningTextNamesEachSourceBand)
{
    const std::vector<juce::String> expected {
        "Listening to the whole kit (SOURCE: KIT)",
        "Listening to below 300 Hz (the kick) (SOURCE: KICK)",
        "Listening to 150 Hz to 5 kHz (the snare) (SOURCE: SNARE)",
        "Listening to above 3 kHz (the hats) (SOURCE: HATS)",
        "Listening to 50 Hz to 2.5 kHz (the toms) (SOURCE: TOMS)",
        "Listening to the whole room, slowly (SOURCE: ROOM)",
    };
    // Source indices 0 to 5 name the bands in order: KIT, KICK, SNARE, HATS, TOMS, ROOM.
    for (int source = 0; source < 6; ++source)
        EXPECT_EQ (listeningText (source), expected[static_cast<size_t> (source)]);
}

TEST (PanelTexts, KeyTextAsksForASidechainOnlyWhileNoneHasArrived)
{
    // Only the pair (true, false) asks for a sidechain; each other pair shows the shared-filter
    // note. The sidechain test below turns glueKey on to reach the request, which matches the
    // first argument being the key switch.
    EXPECT_EQ (glueKeyText (false, false), sharedKeyFilter);
    EXPECT_EQ (glueKeyText (true, false), askForSidechain);
    EXPECT_EQ (glueKeyText (true, true), sharedKeyFilter);
    EXPECT_EQ (glueKeyText (false, true), sharedKeyFilter);
    // The hint tells the user how to route a track until a signal has arrived, then just confirms
    // one is coming in.
    EXPECT_EQ (sidechainHint (false), hostHint);
    EXPECT_EQ (sidechainHint (true), "Something's coming in on the sidechain.");
}

using PanelTextsRig = PanelRig;

// Each panel is built, sized to the rig's panel size and ticked once, so its live texts reflect
// the default settings. Then its description, live texts and notes are compared. SMASH and TONE
// have no notes, TONE also has no live text, and BOOM has two notes.
TEST_F (PanelTextsRig, EachPanelShowsItsWordsAtTheDefaults)
{
    struct Case
    {
        const char* name;
        PanelMaker make;
        const char* description;
        std::vector<juce::String> texts;
        std::vector<juce::String> notes;
    };
    const std::vector<Case> cases {
        {"PUNCH",
         maker<PunchPanel>(),
         "Shapes each hit: push the front forward or soften it, bring the ring up or cut it short.",
         {"Listening to the whole kit (SOURCE: KIT)"},
         {"The picture: grey is a hit as it comes in, gold is after PUNCH. The gold marks under "
          "the "
          "big display are the hits it hears."}},
        {"GLUE",
         maker<GluePanel>(),
         "A bus compressor that pulls the kit together. A slow attack lets the hits through on "
         "top.",
         {sharedKeyFilter},
         {"10 or 30 ms with AUTO is the classic bus glue. 0.1 ms flattens every hit."}},
        {"SMASH",
         maker<SmashPanel>(),
         "A squashed copy blended under the drums. It's kept at the bus's level, so Blend sets the "
         "density, not the volume.",
         {"Fast attack: flattens every hit. Medium release."},
         {}},
        {"DRIVE",
         maker<DrivePanel>(),
         "Saturation, run at 4x. The level stays about even, so Drive changes the colour, not the "
         "volume.",
         {"Clean"},
         {tapeNote}},
        {"BOOM",
         maker<BoomPanel>(),
         "Tuned low end added under the drums, in mono so the bottom stays centred.",
         {"A1  55.0 Hz"},
         {"Kick 45-65 Hz\nToms 80-150 Hz\nSnare 160-220 Hz", resonateNote}},
        {"ROOM",
         maker<RoomPanel>(),
         "Space for the drums, added before the compressors so they squeeze it along with the kit.",
         {"Rings 600 ms"},
         {roomNote}},
        {"TONE",
         maker<TonePanel>(),
         "EQ on the whole bus: cut the lows and highs, shelves at each end and a bell for the "
         "middle.",
         {},
         {}},
        {"OUTPUT",
         maker<OutputPanel>(),
         "The last stage: a clipper that shaves the peaks, and ducking from the sidechain.",
         {hostHint},
         {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto made = c.make (processor);
        made->setBounds (0, 0, panelWidth, panelHeight);
        made->tick();
        EXPECT_EQ (made->description, c.description);
        // The expected lists are sorted copies, because liveTexts and notes return sorted lists.
        auto expectedTexts = c.texts;
        auto expectedNotes = c.notes;
        std::sort (expectedTexts.begin(), expectedTexts.end());
        std::sort (expectedNotes.begin(), expectedNotes.end());
        EXPECT_EQ (liveTexts (*made), expectedTexts);
        EXPECT_EQ (notes (*made), expectedNotes);
    }
}

// Each case ticks once at the defaults, sets its parameters as a host would, then ticks once more.
// The panel's only live text must already show the new settings after that single tick.
TEST_F (PanelTextsRig, LiveTextsFollowTheSettingsWithinOneTick)
{
    const struct
    {
        const char* name;
        PanelMaker make;
        std::vector<std::pair<const char*, float>> settings;
        const char* text;
    } cases[] {
        {"source",
         maker<PunchPanel>(),
         {{"source", 2.0f}},
         "Listening to 150 Hz to 5 kHz (the snare) (SOURCE: SNARE)"},
        {"key", maker<GluePanel>(), {{"glueKey", 1.0f}}, askForSidechain.toRawUTF8()},
        {"response",
         maker<SmashPanel>(),
         {{"smashAttack", 10.0f}, {"smashRelease", 500.0f}},
         "Slow attack: the click gets through on top. Long release: holds it down."},
        {"drive",
         maker<DrivePanel>(),
         {{"drive", 12.0f}, {"driveMode", 1.0f}},
         "12.0 dB into TUBE"},
        {"unsnapped", maker<BoomPanel>(), {{"boomFreq", 56.0f}}, "A1 +31c  56.0 Hz"},
        {"snapped", maker<BoomPanel>(), {{"boomFreq", 56.0f}, {"boomSnap", 1.0f}}, "A1  55.0 Hz"},
        {"gated", maker<RoomPanel>(), {{"roomMode", 2.0f}}, "Open 260 ms after each hit"},
        {"studio", maker<RoomPanel>(), {{"roomMode", 1.0f}, {"roomDecay", 1.0f}}, "Rings 1.30 s"},
        {"reverse",
         maker<RoomPanel>(),
         {{"roomMode", 3.0f}, {"roomGate", 400.0f}},
         "Swells over 400 ms"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto made = c.make (processor);
        made->setBounds (0, 0, panelWidth, panelHeight);
        made->tick();
        for (const auto& [id, value] : c.settings)
            setFromHost (id, value);
        made->tick();
        EXPECT_EQ (liveTexts (*made), std::vector<juce::String> {c.text});
        // Every parameter goes back to its default, because all cases share the fixture's
        // processor and one case's settings would otherwise change the next case's text.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }
}

// Each moded panel has its mode stepped from the highest mode down to 0, ticking after each
// change. Starting at the top makes the first step a real change away from the default mode 0,
// whose note the defaults test shows. Ending at 0 leaves the parameter back at its default, so no
// reset is needed.
TEST_F (PanelTextsRig, ModeNotesFollowTheChosenModeWithinOneTick)
{
    const struct
    {
        PanelMaker make;
        const char* id;
        std::function<Note*(Panel&)> modeNote;
        std::vector<juce::String> notes;
    } cases[] {
        {maker<DrivePanel>(),
         "driveMode",
         [] (Panel& p) { return dynamic_cast<DrivePanel&> (p).modeNote; },
         {tapeNote,
          "Tube: thicker and warmer, with even harmonics. Lopsided when pushed.",
          "Crunch: flat-tops the hits, like an old 12-bit sampler run hot.",
          "Fuzz: lots of gain into a lopsided clip. Buzzy, almost gated.",
          "Fold: past the top the wave folds back over. Metallic and broken."}},
        {maker<BoomPanel>(),
         "boomMode",
         [] (Panel& p) { return dynamic_cast<BoomPanel&> (p).modeNote; },
         {resonateNote, subNote}},
        {maker<RoomPanel>(),
         "roomMode",
         [] (Panel& p) { return dynamic_cast<RoomPanel&> (p).modeNote; },
         {roomNote,
          "Studio: a bigger, warmer tracking room. Push SMASH to bring it up.",
          "Gated: the 80s sound. Each hit opens a big room for Gate Time, then it's cut dead.",
          "Reverse: each hit swells up backwards over Gate Time, then stops."}},
    };

    for (const auto& c : cases)
    {
        auto made = c.make (processor);
        made->tick();
        // The Note pointer is read once, before any change, so each tick must rewrite that same
        // Note's text rather than replace the widget.
        auto* modeNote = c.modeNote (*made);
        for (auto mode = static_cast<int> (c.notes.size()) - 1; mode >= 0; --mode)
        {
            SCOPED_TRACE (juce::String (c.id) + " " + juce::String (mode));
            setFromHost (c.id, static_cast<float> (mode));
            made->tick();
            EXPECT_EQ (modeNote->text, c.notes[static_cast<size_t> (mode)]);
        }
    }
}

// Mode 0 and mode 1 use size and decay, gated mode 2 uses all three knobs, and reverse mode 3 uses
// only the gate. Mode 3 is checked first and last, so its enabling is seen both straight after the
// default and after the other modes have turned knobs back on.
TEST_F (PanelTextsRig, RoomTypeEnablesOnlyTheKnobsItUses)
{
    auto& room = build<RoomPanel>();
    room.tick();

    const struct
    {
        int mode;
        bool size, decay, gate;
    } cases[] {
        {3, false, false, true},
        {2, true, true, true},
        {1, true, true, false},
        {0, true, true, false},
        {3, false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        setFromHost ("roomMode", static_cast<float> (c.mode));
        room.tick();
        EXPECT_EQ (room.sizeKnob->isEnabled(), c.size);
        EXPECT_EQ (room.decayKnob->isEnabled(), c.decay);
        EXPECT_EQ (room.gateKnob->isEnabled(), c.gate);
    }

    // A disabled knob still follows its parameter.
    setFromHost ("roomSize", 80.0f);
    EXPECT_NEAR (room.sizeKnob->slider.getValue(), 80.0, 1.0e-3);
}

// With the key on and no signal yet, GLUE asks for a sidechain, OUTPUT shows the host hint, and
// OUTPUT's status is inactive. One processed block with noise on the sidechain flips both panels'
// texts and statuses. Turning the key off afterwards still shows the shared-filter note rather
// than the request.
TEST_F (PanelTextsRig, SidechainSignalTurnsTheKeyTextAndStatusForGood)
{
    auto glue = std::make_unique<GluePanel> (processor);
    auto output = std::make_unique<OutputPanel> (processor);
    setFromHost ("glueKey", 1.0f);
    glue->tick();
    output->tick();
    EXPECT_EQ (liveTexts (*glue), std::vector<juce::String> {askForSidechain});
    EXPECT_EQ (liveTexts (*output), std::vector<juce::String> {hostHint});
    EXPECT_FALSE (findAll<ScStatus> (*output).front()->active);

    // One block with a sidechain signal on inputs 3 and 4.
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), 512);
    buffer.clear();
    // A fixed seed makes the noise repeat from run to run; each sample lies in -0.5 to 0.5.
    juce::Random random (7);
    // Starting at index 2 skips the main pair, so only the sidechain channels carry signal.
    for (int c = 2; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random.nextFloat() - 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    glue->tick();
    output->tick();
    EXPECT_EQ (liveTexts (*glue), std::vector<juce::String> {sharedKeyFilter});
    EXPECT_EQ (liveTexts (*output),
               std::vector<juce::String> {"Something's coming in on the sidechain."});
    EXPECT_TRUE (findAll<ScStatus> (*glue).front()->active);
    EXPECT_TRUE (findAll<ScStatus> (*output).front()->active);

    setFromHost ("glueKey", 0.0f);
    glue->tick();
    EXPECT_EQ (liveTexts (*glue), std::vector<juce::String> {sharedKeyFilter});
}

// Each case sets the duck target and finds the meter by caption. It checks the meter's range and
// that it is drawn in the panel's accent colour. Then it stores 6 in the engine value the meter
// reads and ticks. ROOM's DUCKING meter shows 6 only with duck target 1 and stays at 0 with 0.
// OUTPUT's shows 6 with either target.
TEST_F (PanelTextsRig, MetersFollowTheEnginesPublishedValues)
{
    const struct
    {
        const char* name;
        PanelMaker make;
        const char* caption;
        float range;
        // A pointer to a member of Engine lets each case pick which of the engine's atomics to
        // write.
        std::atomic<float> Engine::*meter;
        float duckTarget;
        float expected;
    } cases[] {
        {"glue", maker<GluePanel>(), "GAIN REDUCTION", 24.0f, &Engine::glueReduction, 0.0f, 6.0f},
        {"smash", maker<SmashPanel>(), "SMASHING", 40.0f, &Engine::smashReduction, 0.0f, 6.0f},
        {"clip", maker<OutputPanel>(), "CLIPPED", 12.0f, &Engine::clipReduction, 0.0f, 6.0f},
        {"bus ducking", maker<OutputPanel>(), "DUCKING", 30.0f, &Engine::duckDepth, 0.0f, 6.0f},
        {"room-only ducking",
         maker<OutputPanel>(),
         "DUCKING",
         30.0f,
         &Engine::duckDepth,
         1.0f,
         6.0f},
        {"room, bus ducking", maker<RoomPanel>(), "DUCKING", 30.0f, &Engine::duckDepth, 0.0f, 0.0f},
        {"room, room ducking",
         maker<RoomPanel>(),
         "DUCKING",
         30.0f,
         &Engine::duckDepth,
         1.0f,
         6.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto made = c.make (processor);
        setFromHost ("duckTarget", c.duckTarget);
        auto* meter = meterCalled (*made, c.caption);
        ASSERT_NE (meter, nullptr);
        EXPECT_EQ (meter->range, c.range);
        EXPECT_EQ (meter->colour, made->accent);

        (processor.engine.*c.meter).store (6.0f);
        made->tick();
        EXPECT_FLOAT_EQ (meter->shown, c.expected);
        (processor.engine.*c.meter).store (0.0f);
    }

    // The PUNCH gain meter shows signed values: -5 stored reads back as -5.
    auto& punch = build<PunchPanel>();
    processor.engine.punchGain.store (-5.0f);
    punch.tick();
    EXPECT_FLOAT_EQ (findAll<GainMeter> (punch).front()->shown, -5.0f);
}
} // namespace knock::test
