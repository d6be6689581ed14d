/*
 * Tests saving, loading, listing, finding and deleting user presets of KnockProcessor inside a
 * temporary home that provides home, documents, the preset folder and an older preset folder. A
 * save turns the name into a legal file name and writes CRLF-terminated XML byte for byte, and it
 * marks the preset as current and unchanged. A load reads values forgivingly, but rejects anything
 * that is not a preset and then changes nothing. Listing merges both folders in natural order. A
 * delete only removes preset files directly inside the preset folders.
 */
#include "PresetTestHelpers.h"

#include "plugin/ParamIds.h"

#include <cmath>

using knock::test::GestureRecorder;
using knock::test::moveEveryParameter;
using knock::test::normalisedValues;
using knock::test::plainValue;
using knock::test::setPlain;
using knock::test::TemporaryHome;

namespace
{
// Reads the raw bytes and decodes them as UTF-8, so line endings and escapes are compared exactly
// as written.
juce::String bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return juce::String::fromUTF8 (static_cast<const char*> (data.getData()),
                                   static_cast<int> (data.getSize()));
}

// Builds a preset document with LF line endings. root and attributes can be overridden to test
// other root tags and missing or empty names; attributes must begin with a space.
juce::String presetText (const juce::String& params,
                         const juce::String& root = "KnockPreset",
                         const juce::String& attributes = " name=\"Hand Made\" version=\"0.1\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + attributes + ">\n" + params +
           "</" + root + ">\n";
}

juce::String param (const juce::String& id, const juce::String& value)
{
    return "  <PARAM id=\"" + id + "\" value=\"" + value + "\"/>\n";
}

// Lowercased names let an order check ignore case differences among equal names.
std::vector<juce::String> lowerCaseNames (const juce::Array<juce::File>& files)
{
    std::vector<juce::String> names;

    for (const auto& file : files)
        names.push_back (file.getFileNameWithoutExtension().toLowerCase());

    return names;
}

// A set makes the path comparison independent of listing order.
std::set<juce::String> pathsOf (const juce::Array<juce::File>& files)
{
    std::set<juce::String> paths;

    for (const auto& file : files)
        paths.insert (file.getFullPathName());

    return paths;
}

// Each test gets a new processor, built after the temporary home is in place.
struct UserPresets : TemporaryHome
{
    KnockProcessor processor;
};
} // namespace

TEST_F (UserPresets, FilesLiveInKnockwellPresetsUnderDocuments)
{
    EXPECT_EQ (KnockProcessor::userPresetFolder(), presets);
    // Outer spaces are trimmed and the colon is dropped, so "  Kick: hard  " becomes "Kick hard".
    EXPECT_EQ (KnockProcessor::userPresetFile ("  Kick: hard  "),
               presets.getChildFile ("Kick hard.knockwellpreset"));
    // Every one of these characters is stripped, leaving "ab".
    EXPECT_EQ (KnockProcessor::userPresetFile ("a\"#@,;:<>*^|?\\/b"),
               presets.getChildFile ("ab.knockwellpreset"));
    // Computing the paths creates no folder.
    EXPECT_FALSE (presets.exists());
}

TEST_F (UserPresets, WritesTheDocumentByteForByte)
{
    // Continuous ranges at their ends and integral stepped values give exact numbers to compare.
    const std::pair<const char*, float> settings[] = {
        {"bypass", 1.0f},       {"inGain", 5.0f},          {"outGain", -12.0f},
        {"mix", 0.6f},          {"punch", 30.0f},          {"sustain", -50.0f},
        {"smashAttack", 30.0f}, {"smashRelease", 1000.0f}, {"boomFreq", 250.0f},
        {"lowCut", 500.0f},     {"lowFreq", 400.0f},       {"midFreq", 8000.0f},
        {"midQ", 6.0f},         {"highFreq", 16000.0f},    {"roomDecay", 5.0f},
        {"roomGate", 800.0f},   {"roomTone", 18000.0f},    {"roomLowCut", 800.0f},
        {"clipCeiling", -6.0f}, {"keyHpf", 500.0f},        {"duckRelease", 1000.0f},
        {"duckTarget", 1.0f},   {"boomSnap", 1.0f},
    };

    for (const auto& [id, value] : settings)
        setPlain (processor, id, value);

    // The colon in the name is only removed from the file name; the name attribute keeps it.
    ASSERT_TRUE (processor.saveUserPreset ("Kick: hard"));

    // bypass and inGain, set above, do not appear among the PARAM lines. The float 0.6 for mix is
    // written with its full double digits.
    const char* expectedLines[] = {
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        "",
        R"(<KnockPreset name="Kick: hard" version="0.1">)",
        R"(  <PARAM id="source" value="0.0"/>)",
        R"(  <PARAM id="outGain" value="-12.0"/>)",
        R"(  <PARAM id="mix" value="0.6000000238418579"/>)",
        R"(  <PARAM id="autoLevel" value="1.0"/>)",
        R"(  <PARAM id="punchOn" value="1.0"/>)",
        R"(  <PARAM id="punch" value="30.0"/>)",
        R"(  <PARAM id="sustain" value="-50.0"/>)",
        R"(  <PARAM id="punchSpeed" value="50.0"/>)",
        R"(  <PARAM id="glueOn" value="1.0"/>)",
        R"(  <PARAM id="glue" value="0.0"/>)",
        R"(  <PARAM id="glueRatio" value="2.0"/>)",
        R"(  <PARAM id="glueAttack" value="4.0"/>)",
        R"(  <PARAM id="glueRelease" value="4.0"/>)",
        R"(  <PARAM id="glueMakeup" value="0.0"/>)",
        R"(  <PARAM id="glueKey" value="0.0"/>)",
        R"(  <PARAM id="glueMix" value="100.0"/>)",
        R"(  <PARAM id="smashOn" value="1.0"/>)",
        R"(  <PARAM id="smash" value="0.0"/>)",
        R"(  <PARAM id="smashCrush" value="14.0"/>)",
        R"(  <PARAM id="smashAttack" value="30.0"/>)",
        R"(  <PARAM id="smashRelease" value="1000.0"/>)",
        R"(  <PARAM id="smashTone" value="15.0"/>)",
        R"(  <PARAM id="smashKey" value="0.0"/>)",
        R"(  <PARAM id="driveOn" value="1.0"/>)",
        R"(  <PARAM id="drive" value="0.0"/>)",
        R"(  <PARAM id="driveMode" value="0.0"/>)",
        R"(  <PARAM id="driveTone" value="0.0"/>)",
        R"(  <PARAM id="driveDamp" value="20000.0"/>)",
        R"(  <PARAM id="driveMix" value="100.0"/>)",
        R"(  <PARAM id="boomOn" value="1.0"/>)",
        R"(  <PARAM id="boom" value="0.0"/>)",
        R"(  <PARAM id="boomMode" value="0.0"/>)",
        R"(  <PARAM id="boomFreq" value="250.0"/>)",
        R"(  <PARAM id="boomDecay" value="40.0"/>)",
        R"(  <PARAM id="boomSnap" value="1.0"/>)",
        R"(  <PARAM id="toneOn" value="1.0"/>)",
        R"(  <PARAM id="lowCut" value="500.0"/>)",
        R"(  <PARAM id="lowGain" value="0.0"/>)",
        R"(  <PARAM id="lowFreq" value="400.0"/>)",
        R"(  <PARAM id="midGain" value="0.0"/>)",
        R"(  <PARAM id="midFreq" value="8000.0"/>)",
        R"(  <PARAM id="midQ" value="6.0"/>)",
        R"(  <PARAM id="highGain" value="0.0"/>)",
        R"(  <PARAM id="highFreq" value="16000.0"/>)",
        R"(  <PARAM id="highCut" value="20000.0"/>)",
        R"(  <PARAM id="roomOn" value="1.0"/>)",
        R"(  <PARAM id="room" value="0.0"/>)",
        R"(  <PARAM id="roomMode" value="0.0"/>)",
        R"(  <PARAM id="roomSize" value="40.0"/>)",
        R"(  <PARAM id="roomDecay" value="5.0"/>)",
        R"(  <PARAM id="roomGate" value="800.0"/>)",
        R"(  <PARAM id="roomPre" value="4.0"/>)",
        R"(  <PARAM id="roomTone" value="18000.0"/>)",
        R"(  <PARAM id="roomLowCut" value="800.0"/>)",
        R"(  <PARAM id="roomWidth" value="100.0"/>)",
        R"(  <PARAM id="clipOn" value="1.0"/>)",
        R"(  <PARAM id="clipPush" value="0.0"/>)",
        R"(  <PARAM id="clipCeiling" value="-6.0"/>)",
        R"(  <PARAM id="clipKnee" value="30.0"/>)",
        R"(  <PARAM id="keyHpf" value="500.0"/>)",
        R"(  <PARAM id="duck" value="0.0"/>)",
        R"(  <PARAM id="duckRelease" value="1000.0"/>)",
        R"(  <PARAM id="duckTarget" value="1.0"/>)",
        "</KnockPreset>",
    };

    juce::String expected;

    // Lines end in CRLF, and the empty line gives a blank line after the XML declaration.
    for (const auto* line : expectedLines)
        expected << line << "\r\n";

    const auto file = presets.getChildFile ("Kick hard.knockwellpreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (bytesOf (file), expected);
    // Exactly one entry in the folder, so no temporary or backup file is left.
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories |
                                              juce::File::ignoreHiddenFiles),
               1);
}

TEST_F (UserPresets, SwitchesBetweenTheEndsAreWrittenAsTheirOnOff)
{
    // Host values between 0 and 1 give the file that the same switches set to their ends give.
    const std::pair<const char*, float> hostValues[] = {
        {"autoLevel", 0.28f},
        {"punchOn", 0.49f},
        {"glueOn", 0.5f},
        {"smashOn", 0.51f},
        {"driveOn", 0.93f},
        {"boomOn", 0.07f},
        {"boomSnap", 0.5f},
        {"clipOn", 0.28f},
    };

    // setValueNotifyingHost takes normalised values, so these land between the switch ends.
    for (const auto& [id, value] : hostValues)
        processor.apvts.getParameter (id)->setValueNotifyingHost (value);

    ASSERT_TRUE (processor.saveUserPreset ("Between"));
    const auto between = bytesOf (presets.getChildFile ("Between.knockwellpreset"));

    KnockProcessor atTheEnds;

    for (const auto& [id, value] : hostValues)
        atTheEnds.apvts.getParameter (id)->setValueNotifyingHost (value >= 0.5f ? 1.0f : 0.0f);

    ASSERT_TRUE (atTheEnds.saveUserPreset ("Between"));
    EXPECT_EQ (bytesOf (presets.getChildFile ("Between.knockwellpreset")), between);
    EXPECT_TRUE (between.contains ("  <PARAM id=\"glueOn\" value=\"1.0\"/>\r\n"));
    EXPECT_TRUE (between.contains ("  <PARAM id=\"clipOn\" value=\"0.0\"/>\r\n"));
}

TEST_F (UserPresets, EscapesTheNameAndWrapsALongRootTag)
{
    struct Case
    {
        juce::String name, fileName, rootLines;
    };

    // 11 × "Long " plus "Name" is 59 characters, so with name=" the attribute runs past 60.
    const auto longName = juce::String::repeatedString ("Long ", 11) + "Name";
    const Case cases[] = {
        {juce::String::fromUTF8 ("A&B \"q\" <x> caf\xc3\xa9"),
         juce::String::fromUTF8 ("A&B q x caf\xc3\xa9.knockwellpreset"),
         R"(<KnockPreset name="A&amp;B &quot;q&quot; &lt;x&gt; caf&#233;" version="0.1">)"},
        {"it's 100% [ok] {sure} ~ !$",
         "it's 100% [ok] {sure} ~ !$.knockwellpreset",
         R"(<KnockPreset name="it's 100% [ok] {sure} ~ !$" version="0.1">)"},
        // The first attribute runs past 60 characters, so the second goes under it on a new line.
        {longName,
         longName + ".knockwellpreset",
         "<KnockPreset name=\"" + longName + "\"\r\n             version=\"0.1\">"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (processor.saveUserPreset (c.name));
        const auto file = presets.getChildFile (c.fileName);
        ASSERT_TRUE (file.existsAsFile());
        const auto text = bytesOf (file);
        // Takes the text between the blank line and the first PARAM line, which is the root tag.
        EXPECT_EQ (text.fromFirstOccurrenceOf ("\r\n\r\n", false, false)
                       .upToFirstOccurrenceOf ("\r\n  <PARAM", false, false),
                   c.rootLines);
        EXPECT_EQ (processor.currentUserPreset, c.name);

        // Read back, the name is the one that was saved.
        processor.currentUserPreset = {};
        ASSERT_TRUE (processor.loadUserPreset (file));
        EXPECT_EQ (processor.currentUserPreset, c.name);
    }
}

TEST_F (UserPresets, SavingMakesThePresetCurrentAndUnchanged)
{
    // Moving punch away from factory preset 4 makes the state count as changed before the save.
    processor.loadFactoryPreset (4);
    setPlain (processor, "punch", 120.0f);
    ASSERT_FALSE (processor.isPresetUnchanged());

    EXPECT_TRUE (processor.saveUserPreset ("  Room Blast  "));
    EXPECT_TRUE (presets.getChildFile ("Room Blast.knockwellpreset").existsAsFile());
    EXPECT_EQ (processor.currentUserPreset, "Room Blast");
    // −1 means no factory preset is current.
    EXPECT_EQ (processor.currentPreset.load(), -1);
    EXPECT_EQ (static_cast<int> (processor.apvts.state.getProperty ("preset")), -1);
    EXPECT_EQ (processor.apvts.state.getProperty ("userPreset").toString(), "Room Blast");
    EXPECT_TRUE (processor.isPresetUnchanged());

    const auto xml = juce::parseXML (presets.getChildFile ("Room Blast.knockwellpreset"));
    EXPECT_EQ (xml->getStringAttribute ("name"), "Room Blast");
    // One child per saved parameter, matching the PARAM lines of the byte-for-byte test.
    EXPECT_EQ (xml->getNumChildElements(), 63);
}

TEST_F (UserPresets, RefusesNamesThatGiveNoFileName)
{
    processor.loadFactoryPreset (6);

    // Each name is empty, blank, or made only of characters that are stripped, so the file name
    // would be empty.
    for (const auto* name : {"", "   ", "???", "//", " : ", "\"<>|"})
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (processor.saveUserPreset (name));
        // A refused save must not even create the preset folder, and factory preset 6 stays
        // current.
        EXPECT_FALSE (presets.exists());
        EXPECT_EQ (processor.currentPreset.load(), 6);
        EXPECT_TRUE (processor.currentUserPreset.isEmpty());
        EXPECT_EQ (static_cast<int> (processor.apvts.state.getProperty ("preset")), 6);
    }
}

TEST_F (UserPresets, ALeadingTildeStaysInsideThePresetFolder)
{
    // Built as text: resolving "~..." as a child path is exactly what must not happen.
    const juce::File expected {presets.getFullPathName() + "/~evil.knockwellpreset"};
    const juce::File strayInWorkingFolder {
        juce::File::getCurrentWorkingDirectory().getFullPathName() + "/~evil.knockwellpreset"};
    ASSERT_EQ (expected.getParentDirectory(), presets);
    ASSERT_FALSE (strayInWorkingFolder.exists());

    EXPECT_EQ (KnockProcessor::userPresetFile ("~evil"), expected);
    ASSERT_TRUE (processor.saveUserPreset ("~evil"));
    EXPECT_TRUE (expected.existsAsFile());
    EXPECT_FALSE (strayInWorkingFolder.exists());

    // Listing, finding and deleting must all reach the same file inside the preset folder.
    EXPECT_EQ (KnockProcessor::listUserPresets(), juce::Array<juce::File> {expected});
    EXPECT_EQ (KnockProcessor::findUserPreset ("~evil"), expected);
    EXPECT_TRUE (processor.deleteUserPreset (KnockProcessor::findUserPreset ("~evil")));
    EXPECT_FALSE (expected.exists());
}

TEST_F (UserPresets, FailsWithoutChangesWhenTheFolderCannotBeMade)
{
    // A plain file where the product's folder should be.
    writeFile (documents.getChildFile ("Knockwell"), "in the way");
    processor.loadFactoryPreset (3);

    EXPECT_FALSE (processor.saveUserPreset ("Anything"));
    EXPECT_EQ (processor.currentPreset.load(), 3);
    EXPECT_TRUE (processor.currentUserPreset.isEmpty());
    EXPECT_EQ (static_cast<int> (processor.apvts.state.getProperty ("preset")), 3);
}

TEST_F (UserPresets, SavingAgainReplacesTheWholeFile)
{
    // 2000 comment lines make the old file much larger than a fresh save, so any leftover bytes
    // would show.
    const auto file =
        writeFile (presets.getChildFile ("Same.knockwellpreset"),
                   presetText ("") + juce::String::repeatedString ("<!-- old -->\n", 2000));
    const auto oldSize = file.getSize();

    setPlain (processor, "punch", 30.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Same"));
    const auto text = bytesOf (file);

    // A smaller size and the missing "old" text show the file was rewritten in full, not written
    // over in place.
    EXPECT_LT (file.getSize(), oldSize);
    EXPECT_FALSE (text.contains ("old"));
    EXPECT_TRUE (text.endsWith ("</KnockPreset>\r\n"));
    EXPECT_TRUE (text.contains ("  <PARAM id=\"punch\" value=\"30.0\"/>\r\n"));

    // No temporary file is left beside it.
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (UserPresets, LoadingRestoresWhatWasSaved)
{
    processor.loadFactoryPreset (20);
    setPlain (processor, "roomDecay", 2.345f);
    setPlain (processor, "outGain", -3.3f);
    ASSERT_TRUE (processor.saveUserPreset ("Round Trip"));
    // The normalised values right after the save are what a load must restore.
    const auto saved = normalisedValues (processor);

    // Every parameter is moved, inGain and bypass included, and another factory preset is loaded,
    // so the restore cannot pass by chance.
    moveEveryParameter (processor);
    setPlain (processor, "inGain", 11.0f);
    const auto bypass = processor.apvts.getParameter ("bypass")->getValue();
    processor.loadFactoryPreset (2);

    ASSERT_TRUE (processor.loadUserPreset (presets.getChildFile ("Round Trip.knockwellpreset")));

    for (const auto& [id, value] : normalisedValues (processor))
    {
        SCOPED_TRACE (id);

        // inGain and bypass keep their values from before the load, not the saved ones.
        if (id == "inGain")
            EXPECT_NEAR (plainValue (processor, id), 11.0f, 1.0e-4f);
        else if (id == "bypass")
            EXPECT_EQ (value, bypass);
        else
            EXPECT_NEAR (value, saved.at (id), 1.0e-6f);
    }

    EXPECT_EQ (processor.currentUserPreset, "Round Trip");
    EXPECT_EQ (processor.currentPreset.load(), -1);
    EXPECT_EQ (static_cast<int> (processor.apvts.state.getProperty ("preset")), -1);
    EXPECT_EQ (processor.apvts.state.getProperty ("userPreset").toString(), "Round Trip");
    // After the load the preset is current and counts as unchanged.
    EXPECT_TRUE (processor.isPresetUnchanged());
}

TEST_F (UserPresets, LoadingReadsValuesForgivingly)
{
    const auto file = writeFile (
        presets.getChildFile ("Hand.knockwellpreset"),
        presetText (param ("mix", "500")                          // clamped to the range
                    + param ("glue", "abc")                       // no number reads as 0
                    + param ("drive", "12.34abc")                 // the leading number
                    + param ("smash", "1.5e1")                    // exponent form
                    + param ("outGain", "3.04")                   // snapped to the 0.1 step
                    + param ("Punch", "80")                       // ids are case-sensitive
                    + param ("nonsense", "3")                     // unknown id
                    + param ("room", "10") + param ("room", "20") // the last one wins
                    + "  <param id=\"boom\" value=\"33\"/>\n"     // tag case ignored
                    + "  <PARAM ID=\"sustain\" VALUE=\"40\"/>\n"  // attribute names exact
                    + "  <OTHER id=\"duck\" value=\"50\"/>\n" + param ("inGain", "9") +
                    param ("bypass", "1") + param ("boomSnap", "0.7") + param ("roomMode", "2.4")));

    processor.loadFactoryPreset (14); // Kick Click: punch 120, sustain -30
    setPlain (processor, "inGain", -2.0f);
    ASSERT_TRUE (processor.loadUserPreset (file));

    const std::pair<const char*, float> expected[] = {
        {"mix", 100.0f},
        {"glue", 0.0f},
        {"drive", 12.3f},
        {"smash", 15.0f},
        {"outGain", 3.0f},
        {"punch", 0.0f},
        {"room", 20.0f},
        {"boom", 33.0f},
        {"sustain", 0.0f},
        {"duck", 0.0f},
        {"inGain", -2.0f},
        {"bypass", 0.0f},
        {"boomSnap", 1.0f},
        {"roomMode", 2.0f},
        {"source", 0.0f},
        {"highGain", 0.0f},
        {"punchSpeed", 50.0f},
    };

    for (const auto& [id, value] : expected)
        EXPECT_NEAR (plainValue (processor, id), value, 1.0e-4f) << id;

    // The name comes from the name attribute that presetText writes by default.
    EXPECT_EQ (processor.currentUserPreset, "Hand Made");
}

TEST_F (UserPresets, LoadingAFileWithoutParametersSetsDefaults)
{
    // A lowercase root tag with no attributes is still accepted.
    const auto file = writeFile (presets.getChildFile ("Empty.knockwellpreset"),
                                 presetText ("", "knockpreset", ""));
    processor.loadFactoryPreset (29);
    setPlain (processor, "bypass", 1.0f);
    setPlain (processor, "inGain", 4.0f);
    const auto before = normalisedValues (processor);

    ASSERT_TRUE (processor.loadUserPreset (file));

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        SCOPED_TRACE (ranged->getParameterID());

        // Excluded parameters keep their values from before the load, and every other parameter
        // returns to its default.
        if (KnockProcessor::isPresetExcluded (ranged->getParameterID()))
            EXPECT_EQ (ranged->getValue(), before.at (ranged->getParameterID()));
        else
            EXPECT_NEAR (ranged->getValue(), ranged->getDefaultValue(), 1.0e-6f);
    }

    // Without a name attribute the file's name is the preset's.
    EXPECT_EQ (processor.currentUserPreset, "Empty");
}

TEST_F (UserPresets, TheNameAttributeWinsOverTheFileName)
{
    const auto renamed = writeFile (presets.getChildFile ("B.knockwellpreset"),
                                    presetText ("", "KnockPreset", " name=\"A\""));
    const auto unnamed = writeFile (presets.getChildFile ("C.knockwellpreset"),
                                    presetText ("", "KnockPreset", " name=\"\""));

    ASSERT_TRUE (processor.loadUserPreset (renamed));
    EXPECT_EQ (processor.currentUserPreset, "A");
    ASSERT_TRUE (processor.loadUserPreset (unnamed));
    // An empty name attribute gives an empty name. Only a missing attribute falls back to the file
    // name.
    EXPECT_EQ (processor.currentUserPreset, "");
}

TEST_F (UserPresets, LoadingGesturesOnlyForParametersThatChange)
{
    const auto file = writeFile (
        presets.getChildFile ("Two.knockwellpreset"),
        presetText (param ("punch", "40") + param ("glue", "0") + param ("inGain", "9")));
    GestureRecorder recorder (processor);

    ASSERT_TRUE (processor.loadUserPreset (file));
    // glue is already 0 and inGain is excluded, so only punch changes and only punch gets a
    // gesture.
    EXPECT_EQ (recorder.gestureIds(), (std::set<juce::String> {"punch"}));
}

TEST_F (UserPresets, FilesThatAreNoPresetChangeNothing)
{
    // 200000 nested open tags, and a document padded with 1 MiB of spaces past its end.
    const auto deep = juce::String::repeatedString ("<a>", 200000);
    const auto big =
        presetText (param ("punch", "40")) + juce::String::repeatedString (" ", 1024 * 1024);

    struct Case
    {
        const char* name;
        juce::File file;
    };

    const Case cases[] = {
        {"missing", presets.getChildFile ("Missing.knockwellpreset")},
        {"a folder",
         [this]
         {
             auto f = presets.getChildFile ("Folder.knockwellpreset");
             f.createDirectory();
             return f;
         }()},
        {"empty", writeFile (presets.getChildFile ("Empty.knockwellpreset"), "")},
        {"not XML", writeFile (presets.getChildFile ("Text.knockwellpreset"), "just words")},
        {"other root",
         writeFile (presets.getChildFile ("Other.knockwellpreset"),
                    presetText (param ("punch", "40"), "Knock"))},
        {"deeply nested",
         writeFile (presets.getChildFile ("Deep.knockwellpreset"), "<KnockPreset>" + deep)},
        {"over 1 MiB", writeFile (presets.getChildFile ("Big.knockwellpreset"), big)},
        {"document type declaration",
         writeFile (presets.getChildFile ("Dtd.knockwellpreset"),
                    "<!DOCTYPE KnockPreset>\n" + presetText (param ("punch", "40")))},
        {"a processing instruction inside the root, then text",
         writeFile (presets.getChildFile ("Pi.knockwellpreset"),
                    presetText (param ("punch", "40") + "<?xml version=\"1.0\"?>x\n"))},
        {"an attribute given twice",
         writeFile (presets.getChildFile ("Twice.knockwellpreset"),
                    presetText ("  <PARAM id=\"punch\" value=\"40\" value=\"20\"/>\r\n"))},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh processor for each case, moved off factory preset 8 and given a userPreset
        // property, so any change made by a failed load would be detected.
        KnockProcessor fresh;
        fresh.loadFactoryPreset (8);
        setPlain (fresh, "punch", 66.0f);
        fresh.apvts.state.setProperty ("userPreset", "Before", nullptr);
        const auto before = normalisedValues (fresh);

        EXPECT_FALSE (fresh.loadUserPreset (c.file));
        EXPECT_EQ (normalisedValues (fresh), before);
        EXPECT_EQ (fresh.currentPreset.load(), 8);
        EXPECT_TRUE (fresh.currentUserPreset.isEmpty());
        EXPECT_EQ (static_cast<int> (fresh.apvts.state.getProperty ("preset")), 8);
        EXPECT_EQ (fresh.apvts.state.getProperty ("userPreset").toString(), "Before");
        // punch was moved after the factory load, so the state must still count as changed.
        EXPECT_FALSE (fresh.isPresetUnchanged());
    }
}

TEST_F (UserPresets, FileAtTheSizeLimitIsStillRead)
{
    const auto text = presetText (param ("punch", "40"));
    // The spaces bring the file to exactly 1 MiB. With the over-1 MiB case above, this shows the
    // size limit lets exactly 1 MiB through.
    const auto padding = 1024 * 1024 - static_cast<int> (text.getNumBytesAsUTF8());
    const auto file = writeFile (presets.getChildFile ("Limit.knockwellpreset"),
                                 text + juce::String::repeatedString (" ", padding));
    ASSERT_EQ (file.getSize(), 1024 * 1024);

    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_NEAR (plainValue (processor, "punch"), 40.0f, 1.0e-4f);
}

TEST_F (UserPresets, NonNumericValuesNeverLeaveAParameterNonFinite)
{
    setPlain (processor, "punch", 25.0f);
    // nan, ±inf and 1e300 must never leave a parameter non-finite.
    const auto file =
        writeFile (presets.getChildFile ("Odd.knockwellpreset"),
                   presetText (param ("punch", "nan") + param ("mix", "inf") +
                               param ("glue", "-inf") + param ("roomDecay", "1e300")));
    ASSERT_TRUE (processor.loadUserPreset (file));

    for (const auto& [id, value] : normalisedValues (processor))
        EXPECT_TRUE (std::isfinite (value)) << id;

    // inf and 1e300 clamp to the top of their ranges (mix 100, roomDecay 5), and −inf clamps to
    // the bottom of glue's range (0).
    EXPECT_NEAR (plainValue (processor, "mix"), 100.0f, 1.0e-4f);
    EXPECT_NEAR (plainValue (processor, "glue"), 0.0f, 1.0e-4f);
    EXPECT_NEAR (plainValue (processor, "roomDecay"), 5.0f, 1.0e-4f);
}

TEST_F (UserPresets, ListsBothFoldersBothExtensionsInNaturalOrder)
{
    // Every file here but the last two is listed.
    const char* const currentFolderFiles[] = {"Kick 10.knockwellpreset",
                                              "Kick 2.knockwellpreset",
                                              "bright.knockwellpreset",
                                              "Dark.KNOCKWELLPRESET",
                                              "X.knockwellpreset",
                                              "X.knockpreset",
                                              "Old.knockwellpreset",
                                              "AB.knockwellpreset",
                                              "A-B.knockwellpreset",
                                              ".hidden.knockwellpreset",
                                              "notes.txt",
                                              "Y.knockwellpreset.bak"};
    for (const auto* name : currentFolderFiles)
        writeFile (presets.getChildFile (name), presetText (""));

    presets.getChildFile ("Sub.knockwellpreset").createDirectory();

    // In the older folder only .knockpreset names are listed, in any case, so Z.knockwellpreset
    // there is not.
    for (const auto* name : {"Old.knockpreset",
                             "old.knockpreset",
                             "Legacy.KnockPreset",
                             "X.knockpreset",
                             "Z.knockwellpreset",
                             "Legacy2.knockpreset",
                             "Legacy2.KNOCKPRESET"})
        writeFile (olderPresets.getChildFile (name), presetText (""));

    const auto list = KnockProcessor::listUserPresets();

    // Names that compare equal ignoring case (X and X, Old and old) may come in either order.
    const std::vector<juce::String> expectedOrder = {".hidden",
                                                     "a-b",
                                                     "ab",
                                                     "bright",
                                                     "dark",
                                                     "kick 2",
                                                     "kick 10",
                                                     "legacy",
                                                     "legacy2",
                                                     "old",
                                                     "old",
                                                     "x",
                                                     "x"};
    EXPECT_EQ (lowerCaseNames (list), expectedOrder);

    // The older Old.knockpreset and X.knockpreset hide behind the current folder's files, and only
    // the first of the older Legacy2 files is kept; old.knockpreset differs in case and stays.
    std::set<juce::String> expectedPaths;

    // i + 2 < size skips the last two names, notes.txt and the .bak file.
    for (size_t i = 0; i + 2 < std::size (currentFolderFiles); ++i)
        expectedPaths.insert (presets.getChildFile (currentFolderFiles[i]).getFullPathName());

    for (const auto* name : {"old.knockpreset", "Legacy.KnockPreset"})
        expectedPaths.insert (olderPresets.getChildFile (name).getFullPathName());

    auto paths = pathsOf (list);
    // Legacy2 appears under two extension spellings; exactly one is kept and either may be the
    // one, so it is counted and then removed before the exact path comparison.
    const auto legacy2 = std::count_if (
        paths.begin(), paths.end(), [] (const juce::String& p) { return p.contains ("Legacy2."); });
    EXPECT_EQ (legacy2, 1);
    for (auto it = paths.begin(); it != paths.end();)
        it = it->contains ("Legacy2.") ? paths.erase (it) : std::next (it);

    EXPECT_EQ (paths, expectedPaths);
}

TEST_F (UserPresets, ListingMissingFoldersGivesNothingAndCreatesNothing)
{
    EXPECT_TRUE (KnockProcessor::listUserPresets().isEmpty());
    // Listing must not create the documents folder.
    EXPECT_FALSE (documents.exists());

    // An older "folder" that is a plain file is not scanned.
    writeFile (documents.getChildFile ("Knock"), "not a folder");
    EXPECT_TRUE (KnockProcessor::listUserPresets().isEmpty());
}

TEST_F (UserPresets, FindsListedFilesByLegalNameElseTheSaveTarget)
{
    const auto kick = writeFile (presets.getChildFile ("Kick 2.knockwellpreset"), presetText (""));
    const auto older =
        writeFile (olderPresets.getChildFile ("Vintage.knockpreset"), presetText (""));
    const auto upper = writeFile (olderPresets.getChildFile ("Case.knockpreset"), presetText (""));

    // The name is made legal first, so "  Kick: 2 " finds Kick 2.
    EXPECT_EQ (KnockProcessor::findUserPreset ("  Kick: 2 "), kick);
    EXPECT_EQ (KnockProcessor::findUserPreset ("Vintage"), older);
    EXPECT_EQ (KnockProcessor::findUserPreset ("Case"), upper);
    // The match is case-sensitive. "case" misses Case.knockpreset and falls back to the save
    // target in the current folder.
    EXPECT_EQ (KnockProcessor::findUserPreset ("case"),
               presets.getChildFile ("case.knockwellpreset"));
    EXPECT_EQ (KnockProcessor::findUserPreset ("New One"),
               presets.getChildFile ("New One.knockwellpreset"));

    // Saving under an older preset's name writes the current folder, and the older file drops out
    // of the list.
    ASSERT_TRUE (processor.saveUserPreset ("Vintage"));
    EXPECT_EQ (KnockProcessor::findUserPreset ("Vintage"),
               presets.getChildFile ("Vintage.knockwellpreset"));
    EXPECT_TRUE (older.existsAsFile());
    EXPECT_FALSE (KnockProcessor::listUserPresets().contains (older));
}

TEST_F (UserPresets, DeletingChecksTheFileAndForgetsTheCurrentName)
{
    ASSERT_TRUE (processor.saveUserPreset ("Kick: hard"));
    const auto current = presets.getChildFile ("Kick hard.knockwellpreset");
    const auto other = writeFile (presets.getChildFile ("Other.knockwellpreset"), presetText (""));
    const auto older = writeFile (olderPresets.getChildFile ("Old.knockpreset"), presetText (""));
    const auto text = writeFile (presets.getChildFile ("Notes.txt"), "keep");
    const auto outside = writeFile (home.getChildFile ("Outside.knockwellpreset"), presetText (""));
    const auto nested = writeFile (
        presets.getChildFile ("Sub").getChildFile ("Deep.knockwellpreset"), presetText (""));

    struct Case
    {
        const char* name;
        juce::File file;
        bool deleted;
    };

    // Each refused delete must keep the file and leave the current name as it was.
    const Case refused[] = {
        {"empty path", juce::File(), false},
        {"missing", presets.getChildFile ("Gone.knockwellpreset"), false},
        {"a folder", presets.getChildFile ("Sub"), false},
        {"another extension", text, false},
        {"outside the preset folders", outside, false},
        {"inside a subfolder", nested, false},
    };

    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (processor.deleteUserPreset (c.file));
        EXPECT_EQ (processor.currentUserPreset, "Kick: hard");
    }

    EXPECT_TRUE (text.existsAsFile());
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_TRUE (nested.existsAsFile());

    // Deleting a preset other than the current one keeps the current name.
    EXPECT_TRUE (processor.deleteUserPreset (other));
    EXPECT_FALSE (other.exists());
    EXPECT_EQ (processor.currentUserPreset, "Kick: hard");

    EXPECT_TRUE (processor.deleteUserPreset (older));
    EXPECT_FALSE (older.exists());

    // Snapshot of the remembered values; deleting the current preset must leave them exactly as
    // they were.
    processor.rememberedValues.erase ("punch");
    const auto remembered = processor.rememberedValues;
    // Deleting the current preset clears the name in both places and leaves no factory preset
    // current.
    EXPECT_TRUE (processor.deleteUserPreset (current));
    EXPECT_FALSE (current.exists());
    EXPECT_TRUE (processor.currentUserPreset.isEmpty());
    EXPECT_EQ (processor.apvts.state.getProperty ("userPreset").toString(), "");
    EXPECT_EQ (processor.currentPreset.load(), -1);
    EXPECT_EQ (static_cast<int> (processor.apvts.state.getProperty ("preset")), -1);
    EXPECT_EQ (processor.rememberedValues, remembered);
}
