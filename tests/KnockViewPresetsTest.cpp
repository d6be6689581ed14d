/*
 * Checks the editor's preset chooser: how it lists factory and user presets, how it steps, saves,
 * deletes and reloads them, and how it behaves when the current preset is missing from the list.
 * The fixture writes small preset files into a temporary presets folder, then refreshes the view
 * or presses on the chooser so it scans them. choose() acts as a click in the list would, and
 * current() reports the processor's current preset as a factory index or as "user" plus the stored
 * name. Ids follow one scheme: factory index plus one, 1001 upward for user files in list order,
 * 999 for the placeholder, and 9001 to 9003 for the commands.
 */
#include "EditorFixture.h"
#include "FakeOpener.h"
#include "PostedMessages.h"
#include "WidgetTestHelpers.h"

#include "plugin/FactoryPresets.h"
#include "plugin/ParamIds.h"

#include <climits>

using knock::test::EditorFixture;
using knock::test::setParameter;

namespace
{
int numFactory() { return static_cast<int> (knock::getFactoryPresets().size()); }

// Linear search by name that returns -1 when no entry matches, so a renamed table entry would turn
// the derived chooser id into 0.
int factoryIndexOf (const juce::String& name)
{
    const auto& table = knock::getFactoryPresets();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name)
            return static_cast<int> (i);
    return -1;
}

/** Every entry of the chooser's list: "---" for a separator, "# TEXT" for a heading, else the id
    and the text, marked when disabled. */
juce::StringArray describeList (juce::ComboBox& box)
{
    juce::StringArray lines;

    // Only top-level items are walked, because the iterator is not asked to search recursively.
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            lines.add ("---");
        else if (item.isSectionHeader)
            lines.add ("# " + item.text);
        else
            lines.add (juce::String (item.itemID) + " " + item.text +
                       (item.isEnabled ? "" : " (disabled)"));
    }

    return lines;
}

/** The factory part of the list: "Default" alone on top, then each category under its heading. */
juce::StringArray factoryPart()
{
    const auto& table = knock::getFactoryPresets();
    // Default is table index 0 and so chooser id 1. It stands alone above the first separator.
    juce::StringArray lines {"1 Default"};

    for (const auto* category : {"KIT", "KICK", "SNARE", "HATS", "TOMS", "ROOM", "SIDECHAIN"})
    {
        lines.add ("---");
        lines.add (juce::String ("# ") + category);

        // Within each category, entries keep table order and take the id index plus one, so table
        // index 5 is listed as "6 <name>".
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].category == category)
                lines.add (juce::String (static_cast<int> (i) + 1) + " " + table[i].name);
    }

    return lines;
}

struct ViewPresets : EditorFixture
{
    juce::File writePreset (const juce::String& fileName, const juce::String& storedName)
    {
        // The stored name may differ from the file name, which several cases rely on. glue is set
        // to 33 so a reload can be seen after the knob has been moved.
        return writeFile (presets.getChildFile (fileName + ".knockwellpreset"),
                          "<KnockPreset name=\"" + storedName +
                              "\" version=\"0.1\"><PARAM id=\"glue\" value=\"33\"/></KnockPreset>");
    }

    /** Three user presets A, B and C, listed by an open view. */
    knock::KnockView& viewWithThreePresets()
    {
        // The files exist before the view is fetched and refreshed, so they take ids 1001, 1002
        // and 1003 in that order.
        for (const auto* name : {"A", "B", "C"})
            writePreset (name, name);
        auto& v = view();
        v.refreshPresetList();
        return v;
    }

    /** Picks an entry of the chooser as a click in its list does: the entry's own callback runs,
        then the chooser selects it, reporting a change only when it is not the entry it shows. */
    void choose (int id)
    {
        // Entries with a custom callback run it before the selection changes, in the order a real
        // click produces.
        auto& box = view().presetBox;
        for (juce::PopupMenu::MenuItemIterator entries (*box.getRootMenu()); entries.next();)
            if (auto& entry = entries.getItem();
                entry.itemID == id && entry.customCallback != nullptr)
                entry.customCallback->menuItemTriggered();

        box.setSelectedId (id, juce::sendNotificationSync);
        // Handlers post some of their work, such as reselecting the shown entry, so posted
        // messages are delivered before any check reads the result.
        knock::test::deliverPostedMessages();
    }

    juce::String current()
    {
        // A non-negative index reads as its number, for example "0". Otherwise it reads "user "
        // plus the processor's stored user preset name.
        return processor->currentPreset.load() >= 0 ? juce::String (processor->currentPreset.load())
                                                    : "user " + processor->currentUserPreset;
    }
};
} // namespace

TEST_F (ViewPresets, ListWithoutUserPresetsEndsWithThePlaceholderAndCommands)
{
    auto expected = factoryPart();
    // With no user presets, the placeholder is disabled. The delete command is also disabled
    // because no user preset is current.
    expected.addArray ({"---",
                        "# YOUR PRESETS",
                        "999 (none saved yet) (disabled)",
                        "---",
                        "9001 Save preset as...",
                        "9002 Delete this preset (disabled)",
                        "9003 Open presets folder"});

    EXPECT_EQ (describeList (view().presetBox), expected);
    // A fresh processor sits on factory index 0, so the chooser shows id 1.
    EXPECT_EQ (view().presetBox.getSelectedId(), 1);
    EXPECT_EQ (view().presetBox.getText(), "Default");
}

TEST_F (ViewPresets, ListWithThreeUserPresetsNumbersThemInOrder)
{
    auto& v = viewWithThreePresets();
    // Choosing id 1002 loads the second file, B. The toast names it by its stored name.
    choose (1002);
    EXPECT_EQ (current(), "user B");

    auto expected = factoryPart();
    expected.addArray ({"---",
                        "# YOUR PRESETS",
                        "1001 A",
                        "1002 B",
                        "1003 C",
                        "---",
                        "9001 Save preset as...",
                        "9002 Delete this preset",
                        "9003 Open presets folder"});

    EXPECT_EQ (describeList (v.presetBox), expected);
    EXPECT_EQ (v.presetBox.getText(), "B");
    EXPECT_EQ (v.toastText, "Your preset: B");
}

TEST_F (ViewPresets, SteppingWrapsAroundBothWays)
{
    // Stepping back from index 0 wraps to the last factory index. This string is that expected
    // index.
    const auto last = juce::String (numFactory() - 1);

    struct Step
    {
        int delta;
        const char* expected; // factory index, or "user" and the name
    };

    // No user presets: the order is the factory table alone.
    for (const auto& step : std::vector<Step> {{-1, last.toRawUTF8()}, {+1, "0"}, {+1, "1"}})
    {
        view().stepPreset (step.delta);
        EXPECT_EQ (current(), step.expected);
    }

    // Three user presets follow the factory ones.
    auto& v = viewWithThreePresets();
    // The order runs factory 0 to last, then A, B, C, then back to 0. So one step back from 0
    // gives user C, and one step forward from C gives 0.
    processor->loadFactoryPreset (0);
    const Step steps[] = {
        {-1, "user C"}, {-1, "user B"}, {+1, "user C"}, {+1, "0"}, {-1, "user C"}};

    for (const auto& step : steps)
    {
        v.stepPreset (step.delta);
        EXPECT_EQ (current(), step.expected);
    }

    EXPECT_EQ (v.toastText, "Your preset: C");
    // From C, three steps back go B, A, then the last factory preset. The toast then shows that
    // preset's description.
    v.stepPreset (-1);
    v.stepPreset (-1);
    v.stepPreset (-1);
    EXPECT_EQ (current(), last);
    EXPECT_EQ (v.toastText, knock::getFactoryPresets().back().description);
}

TEST_F (ViewPresets, SteppingFromAPresetTheListDoesNotHold)
{
    auto& v = viewWithThreePresets();
    // This file's name sorts after A, B and C, so it is the last user entry. It loads under its
    // stored name, "Original".
    writePreset ("Renamed by hand", "Original");

    struct Case
    {
        const char* name;
        std::function<void (KnockProcessor&)> makeCurrent;
    };

    const Case cases[] = {
        {"no preset", [] (KnockProcessor& p) { p.currentPreset = -1; }},
        {"a deleted file",
         [] (KnockProcessor& p)
         {
             p.currentPreset = -1;
             p.currentUserPreset = "Gone";
         }},
        {"a stored name unlike its file name",
         [this] (KnockProcessor& p) {
             ASSERT_TRUE (
                 p.loadUserPreset (presets.getChildFile ("Renamed by hand.knockwellpreset")));
         }},
    };

    // Each way of being off the list behaves like a position before the start: +1 goes to factory
    // 0 and -1 goes to the last user entry.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The list is rebuilt each round so the extra file written above is part of it.
        v.refreshPresetList();
        c.makeCurrent (*processor);
        v.stepPreset (+1);
        EXPECT_EQ (current(), "0");

        // The state is set up again because the forward step just moved the processor to factory
        // 0.
        c.makeCurrent (*processor);
        v.stepPreset (-1);
        EXPECT_EQ (current(), "user Original"); // the last entry, by its stored name
    }
}

TEST_F (ViewPresets, SaveCommandProposesANameAndTheChooserReturnsToThePreset)
{
    auto& v = view();
    writePreset ("Warm", "Warm");
    v.refreshPresetList();

    struct Case
    {
        const char* name;
        std::function<void (KnockProcessor&)> makeCurrent;
        const char* proposal;
        int shownId;
    };

    const auto consoleGlue = factoryIndexOf ("Console Glue");
    // The proposal is "<factory name> (mine)" for a factory preset, the preset's own name for a
    // user preset, and "My preset" with nothing shown (id 0) when no preset is current.
    const Case cases[] = {
        {"factory preset",
         [consoleGlue] (KnockProcessor& p) { p.loadFactoryPreset (consoleGlue); },
         "Console Glue (mine)",
         consoleGlue + 1},
        {"user preset",
         [this] (KnockProcessor& p)
         { p.loadUserPreset (presets.getChildFile ("Warm.knockwellpreset")); },
         "Warm",
         1001},
        {"state restored without a preset",
         [] (KnockProcessor& p)
         {
             const juce::String text = R"(<?xml version="1.0" encoding="UTF-8"?><Knock/>)";
             // The state block is built by hand: a header int, the text's byte count, the UTF-8
             // XML and a closing zero byte. Its bare <Knock/> root names no preset.
             juce::MemoryOutputStream block;
             block.writeInt (0x21324356);
             block.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
             block.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
             block.writeByte (0);
             p.setStateInformation (block.getData(), static_cast<int> (block.getDataSize()));
         },
         "My preset",
         0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.makeCurrent (*processor);
        v.showCurrentPreset();
        choose (9001);

        EXPECT_TRUE (v.presetOverlay.isVisible());
        EXPECT_TRUE (v.presetOverlay.saveMode);
        EXPECT_EQ (v.presetOverlay.nameEditor.getText(), c.proposal);
        // Only "Warm" matches an existing file, so only that proposal warns about replacing.
        EXPECT_EQ (v.presetOverlay.saveHint(),
                   juce::String (c.proposal) == "Warm"
                       ? "This replaces your preset with the same name"
                       : "Saved in Documents > Knockwell > Presets");
        // After the command the chooser goes back to the entry for the current preset; id 9001 is
        // never left selected.
        EXPECT_EQ (v.presetBox.getSelectedId(), c.shownId);
        // The card is hidden so the next case opens it fresh.
        v.presetOverlay.setVisible (false);
    }
}

TEST_F (ViewPresets, ChoosingTheCurrentFactoryPresetDoesNothingButAUserPresetReloads)
{
    auto& v = view();
    writePreset ("Warm", "Warm");
    v.refreshPresetList();
    const auto consoleGlue = factoryIndexOf ("Console Glue");

    choose (consoleGlue + 1);
    EXPECT_EQ (current(), juce::String (consoleGlue));
    EXPECT_EQ (v.toastText,
               knock::getFactoryPresets()[static_cast<size_t> (consoleGlue)].description);

    // Choosing the factory preset that is already current does not reload it. The punch edit
    // survives and no toast appears.
    v.toastText.clear();
    setParameter (*processor, knock::ParamIds::punch, 77.0f);
    choose (consoleGlue + 1);
    EXPECT_EQ (knock::test::plainValue (*processor, knock::ParamIds::punch), 77.0f);
    EXPECT_TRUE (v.toastText.isEmpty());

    choose (1001);
    setParameter (*processor, knock::ParamIds::glue, 90.0f);
    v.toastText.clear();
    // Choosing the current user preset again does reload it from disk. glue goes from 90 back to
    // the file's 33, and the toast shows.
    choose (1001);
    EXPECT_NEAR (knock::test::plainValue (*processor, knock::ParamIds::glue), 33.0f, 0.01f);
    EXPECT_EQ (v.toastText, "Your preset: Warm");

    // "Default" from elsewhere loads with its description.
    choose (1);
    EXPECT_EQ (v.toastText, "Clean slate: every big knob at zero. Turn them up.");
}

TEST_F (ViewPresets, UserPresetsAreShownByTheirFileName)
{
    auto& v = view();
    // "Alpha" sorts first (1001) and "Kick hard" second (1002).
    writePreset ("Kick hard", "Kick: hard");
    writePreset ("Alpha", "Beta");
    v.refreshPresetList();

    // "Kick: hard" is stored under its legal file name and found by it.
    choose (1002);
    // The processor keeps the stored name, while the chooser shows the file name.
    EXPECT_EQ (processor->currentUserPreset, "Kick: hard");
    EXPECT_EQ (v.presetBox.getSelectedId(), 1002);
    EXPECT_EQ (v.presetBox.getText(), "Kick hard");

    // A stored name unlike the file name loads, but no entry matches it.
    choose (1001);
    EXPECT_EQ (v.toastText, "Your preset: Beta");
    EXPECT_EQ (v.presetBox.getSelectedId(), 0);
    // Because the stored name "Beta" matches no entry, stepping forward treats it as no position
    // and lands on factory 0.
    v.stepPreset (+1);
    EXPECT_EQ (current(), "0");
}

TEST_F (ViewPresets, CommandsAndStaleEntriesLeaveTheChooserOnTheCurrentPreset)
{
    auto& v = view();
    writePreset ("Warm", "Warm");
    v.refreshPresetList();
    choose (1001);
    v.toastText.clear();

    // An entry the list no longer holds, and the placeholder: nothing loads.
    for (const auto id : {1005, 999, 500})
    {
        SCOPED_TRACE (id);
        v.presetBox.addItem ("stale", id);
        choose (id);
        EXPECT_EQ (v.presetBox.getSelectedId(), 1001);
        EXPECT_EQ (current(), "user Warm");
        EXPECT_TRUE (v.toastText.isEmpty());
    }

    // The delete command opens the card in delete mode, holding the current user preset's name,
    // and leaves the chooser on 1001.
    choose (9002);
    EXPECT_EQ (v.presetBox.getSelectedId(), 1001);
    EXPECT_TRUE (v.presetOverlay.isVisible());
    EXPECT_FALSE (v.presetOverlay.saveMode);
    EXPECT_EQ (v.presetOverlay.deleteName, "Warm");

    // Without a current user preset the delete command opens nothing.
    v.presetOverlay.setVisible (false);
    // After a factory load, the list's delete entry is disabled, so an enabled copy with the same
    // id is added. The command still opens nothing, and the chooser shows id 3 for factory index
    // 2.
    processor->loadFactoryPreset (2);
    v.presetBox.addItem ("Delete", 9002);
    choose (9002);
    EXPECT_FALSE (v.presetOverlay.isVisible());
    EXPECT_EQ (v.presetBox.getSelectedId(), 3);
}

TEST_F (ViewPresets, PressOnTheChooserListsFilesCopiedInByHand)
{
    auto& v = view();
    ASSERT_TRUE (v.userPresetFiles.isEmpty());
    writePreset ("By hand", "By hand");

    // Only a press aimed at the chooser rescans the folder; a press on the bypass button leaves
    // the list as it was.
    const auto press = [&v] (juce::Component& target) {
        v.mouseDown (knock::test::mouseAt (target, {5.0f, 5.0f}));
    };

    press (v.bypassButton);
    EXPECT_TRUE (v.userPresetFiles.isEmpty());

    press (v.presetBox);
    ASSERT_EQ (v.userPresetFiles.size(), 1);
    EXPECT_TRUE (describeList (v.presetBox).contains ("1001 By hand"));
    EXPECT_FALSE (describeList (v.presetBox).contains ("999 (none saved yet) (disabled)"));
}

TEST_F (ViewPresets, SaveCardSavesSelectsAndReports)
{
    auto& v = view();
    choose (9001);
    auto& overlay = v.presetOverlay;
    ASSERT_TRUE (overlay.isVisible());

    // Names that give no file name save nothing and keep the card open.
    for (const auto* name : {"", "  ", "???"})
    {
        overlay.nameEditor.setText (name);
        overlay.commit();
        EXPECT_TRUE (overlay.isVisible());
    }

    EXPECT_TRUE (v.toastText.isEmpty());
    EXPECT_FALSE (presets.exists());

    // The padding is trimmed, so the file becomes "Warm". Return commits just as commit() does.
    // The rest of the save arrives through posted messages, which are delivered before the checks.
    overlay.nameEditor.setText ("  Warm  ");
    overlay.nameEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    knock::test::deliverPostedMessages();

    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (presets.getChildFile ("Warm.knockwellpreset").existsAsFile());
    EXPECT_EQ (v.presetBox.getText(), "Warm");
    EXPECT_EQ (v.presetBox.getSelectedId(), 1001);
    EXPECT_EQ (v.toastText, "Saved as \"Warm\" in your presets");

    // The name check now sees the file.
    choose (9001);
    // The proposal is now the current user preset's own name, and the hint warns that an existing
    // file will be replaced.
    EXPECT_EQ (overlay.nameEditor.getText(), "Warm");
    EXPECT_EQ (overlay.saveHint(), "This replaces your preset with the same name");
}

TEST_F (ViewPresets, UnwritableDocumentsFolderGivesTheFailureToast)
{
    // A plain file where the preset folder's parent should be, in a folder without write access
    // (the file also stops a user whom permissions do not stop).
    writeFile (documents.getChildFile ("Knockwell"), "in the way");
    documents.setReadOnly (true);

    auto& v = view();
    choose (9001);
    v.presetOverlay.nameEditor.setText ("Warm");
    v.presetOverlay.commit();
    // Write access is given back as soon as the commit has been attempted.
    documents.setReadOnly (false);

    EXPECT_FALSE (v.presetOverlay.isVisible());
    EXPECT_EQ (v.toastText, "Couldn't save the preset (is the Documents folder writable?)");
    // On failure the card still closes, and the current preset stays at factory 0.
    EXPECT_EQ (current(), "0");
}

TEST_F (ViewPresets, DeleteRemovesTheCurrentUserPreset)
{
    auto& v = view();
    const auto file = writePreset ("Warm", "Warm");
    v.refreshPresetList();
    choose (1001);
    choose (9002);

    ASSERT_TRUE (v.presetOverlay.isVisible());
    // The action button confirms the deletion. With its preset gone, the chooser shows nothing (id
    // 0), and the list falls back to the placeholder with delete disabled.
    knock::test::clickAt (v.presetOverlay.actionButton, {50.0f, 15.0f});

    EXPECT_FALSE (v.presetOverlay.isVisible());
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (v.toastText, "Deleted \"Warm\"");
    EXPECT_EQ (v.presetBox.getSelectedId(), 0);
    EXPECT_TRUE (describeList (v.presetBox).contains ("9002 Delete this preset (disabled)"));
    EXPECT_TRUE (describeList (v.presetBox).contains ("999 (none saved yet) (disabled)"));
}

TEST_F (ViewPresets, DeleteDoesNothingOnceAnotherPresetIsCurrent)
{
    auto& v = view();
    const auto warm = writePreset ("Warm", "Warm");
    const auto cool = writePreset ("Cool", "Cool");
    const auto beta = writePreset ("Alpha", "Beta");

    struct Case
    {
        const char* name;
        std::function<void (KnockProcessor&)> change;
    };

    // Each change moves the current preset away from the one named on the open card. Commit then
    // closes the card without deleting any file and without a toast.
    const Case cases[] = {
        {"another user preset", [cool] (KnockProcessor& p) { p.loadUserPreset (cool); }},
        {"a factory preset", [] (KnockProcessor& p) { p.loadFactoryPreset (4); }},
        {"no preset", [] (KnockProcessor& p) { p.currentUserPreset = {}; }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Warm is loaded again each round so the card opens for Warm.
        ASSERT_TRUE (processor->loadUserPreset (warm));
        v.refreshPresetList();
        v.toastText.clear();
        choose (9002);
        ASSERT_EQ (v.presetOverlay.deleteName, "Warm");

        // A host restore or automation changes the preset while the card is open.
        c.change (*processor);
        v.presetOverlay.commit();

        EXPECT_FALSE (v.presetOverlay.isVisible());
        EXPECT_TRUE (warm.existsAsFile());
        EXPECT_TRUE (cool.existsAsFile());
        EXPECT_TRUE (v.toastText.isEmpty());
    }

    // A preset whose stored name is not its file name cannot be found to delete: no toast.
    ASSERT_TRUE (processor->loadUserPreset (beta));
    choose (9002);
    v.presetOverlay.commit();
    EXPECT_TRUE (beta.existsAsFile());
    EXPECT_TRUE (v.toastText.isEmpty());
}

TEST_F (ViewPresets, OutOfRangeFactoryIndexCountsAsNoPreset)
{
    auto& v = viewWithThreePresets();

    // Values cover one past the end, a larger number, both int extremes and a negative. Each must
    // act as no preset: id 0, the "My preset" proposal, +1 going to factory 0 and -1 going to user
    // C.
    for (const auto stored : {numFactory(), 99, INT_MAX, -5, INT_MIN})
    {
        SCOPED_TRACE (stored);
        // The user name is cleared so that only the out-of-range index decides what is current.
        processor->currentUserPreset = {};
        processor->currentPreset = stored;
        v.showCurrentPreset();
        EXPECT_EQ (v.presetBox.getSelectedId(), 0);

        choose (9001);
        EXPECT_EQ (v.presetOverlay.nameEditor.getText(), "My preset");
        v.presetOverlay.setVisible (false);

        v.stepPreset (+1);
        EXPECT_EQ (current(), "0");

        // The stored value is set again because the forward step replaced it.
        processor->currentPreset = stored;
        v.stepPreset (-1);
        EXPECT_EQ (current(), "user C");
    }
}

#if JUCE_LINUX
TEST_F (ViewPresets, OpenFolderCommandCreatesAndShowsThePresetFolder)
{
    knock::test::FakeOpener opener (home);
    auto& v = view();
    ASSERT_FALSE (presets.exists());

    choose (9003);
    ASSERT_TRUE (knock::test::FakeOpener::reapOpeners());

    EXPECT_TRUE (presets.isDirectory());
    // The command creates the folder before opening it, and the opener receives the folder's full
    // path. The chooser then returns to id 1, the current Default.
    EXPECT_EQ (opener.recorded(), juce::StringArray ("1", presets.getFullPathName()));
    EXPECT_EQ (v.presetBox.getSelectedId(), 1);
}
#endif
