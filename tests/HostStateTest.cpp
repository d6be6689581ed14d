/*
 * Exercises the processor's host state block. getStateInformation must produce the framework's
 * wrapped single-line XML: a Knock root with preset, userPreset, panel and version properties, and
 * one PARAM child per parameter in plain units. setStateInformation must read that block back. The
 * anonymous helpers save and restore blocks, strip or add the eight-byte header and trailing zero,
 * and set parameters in plain units. Later tests build blocks by hand with wrap to show which
 * blocks a restore accepts and which it rejects; a rejected block leaves the parameters alone but
 * rereads the preset members from the value tree and clears remembered values.
 */
#include "ExpectedLayout.h"
#include "PresetTestHelpers.h"

#include "plugin/ParamIds.h"

#include <cmath>
#include <cstring>

using knock::test::moveEveryParameter;
using knock::test::normalisedValues;
using knock::test::TemporaryHome;

namespace
{
// Returns a fresh block filled by the processor, so each call shows the state at that moment.
juce::MemoryBlock save (KnockProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Feeds the whole block back; the size is cast because setStateInformation takes it as an int.
void restore (KnockProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// Cuts the XML text out of a saved block by skipping the eight header bytes (magic and length) and
// dropping the trailing zero; a 100-byte block gives the 91 bytes from offset 8.
juce::String textOf (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8,
                                   static_cast<int> (block.getSize()) - 9);
}

/** Wraps text the way the framework's state block does: magic, length, text, terminating zero. */
juce::MemoryBlock wrap (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // Writes the same four-byte magic whose bytes the first test reads back as "VC2!"; writeInt
    // stores little-endian, which matches the littleEndianInt read there.
    out.writeInt (0x21324356);
    // The length counts UTF-8 bytes, not characters, and leaves out the terminating zero, which
    // matches the size - 9 check in the first test.
    out.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    out.flush();
    return block;
}

// Converts a plain value into 0..1 with the parameter's own mapping and sends it as a host change;
// the id must name an existing parameter.
void setPlain (KnockProcessor& processor, const juce::String& id, float plain)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// Builds depth opening "<a>" tags with no closing tags; callers either close them or leave them
// open, as each case needs.
juce::String nested (int depth)
{
    juce::String text;
    text.preallocateBytes (static_cast<size_t> (depth) * 8);

    for (int i = 0; i < depth; ++i)
        text << "<a>";

    return text;
}
} // namespace

TEST (HostState, SavedBlockIsWrappedSingleLineXml)
{
    KnockProcessor processor;
    const auto block = save (processor);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());

    // More than nine bytes means there is text between the header and the terminator.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    // The stored length leaves out both the 8-byte header and the final zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4),
               static_cast<juce::uint32> (block.getSize() - 9));
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = textOf (block);
    EXPECT_TRUE (text.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?>)"));
    // Single-line means the text holds neither a carriage return nor a line feed.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Knock");
    EXPECT_EQ (xml->getStringAttribute ("preset"), "0");
    EXPECT_EQ (xml->getStringAttribute ("version"), "0.1");
    // There are 65 children, and the set below shows that all 65 carry different ids.
    EXPECT_EQ (xml->getNumChildElements(), 65);

    std::set<juce::String> ids;

    for (const auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        ids.insert (child->getStringAttribute ("id"));
        EXPECT_TRUE (child->hasAttribute ("value"));
    }

    EXPECT_EQ (ids.size(), 65u);
    // Spot-checks that three known ids are among them, each exactly once.
    EXPECT_EQ (ids.count ("bypass") + ids.count ("duckTarget") + ids.count ("inGain"), 3u);
}

TEST (HostState, ParametersAreSavedInTheirOwnUnits)
{
    KnockProcessor processor;
    // These plain values can be compared exactly with the saved attribute, with no 0..1 conversion
    // in between.
    setPlain (processor, "glueRatio", 3.0f);
    setPlain (processor, "punch", -40.0f);
    setPlain (processor, "boomSnap", 1.0f);

    const auto xml = juce::parseXML (textOf (save (processor)));
    ASSERT_NE (xml, nullptr);

    const auto valueOf = [&xml] (const char* id)
    {
        for (const auto* child : xml->getChildIterator())
            if (child->getStringAttribute ("id") == id)
                return child->getDoubleAttribute ("value");
        // Sentinel for a missing id, far from every tested value, so a missing child fails the
        // comparison.
        return -999.0;
    };

    EXPECT_EQ (valueOf ("glueRatio"), 3.0);
    EXPECT_EQ (valueOf ("punch"), -40.0);
    EXPECT_EQ (valueOf ("boomSnap"), 1.0);
    // mix was never set, so 100.0 is its default in percent.
    EXPECT_EQ (valueOf ("mix"), 100.0);
}

TEST_F (TemporaryHome, HostStateCarriesThePropertiesEachOperationWrites)
{
    KnockProcessor processor;

    // A factory load writes its index to preset and writes userPreset as an empty attribute, not a
    // missing one.
    processor.loadFactoryPreset (5);
    auto xml = juce::parseXML (textOf (save (processor)));
    EXPECT_EQ (xml->getIntAttribute ("preset"), 5);
    EXPECT_TRUE (xml->hasAttribute ("userPreset"));
    EXPECT_EQ (xml->getStringAttribute ("userPreset"), "");

    // Saving a user preset switches the state to no factory preset (-1) and records the user
    // preset's name.
    ASSERT_TRUE (processor.saveUserPreset ("My Kit"));
    xml = juce::parseXML (textOf (save (processor)));
    EXPECT_EQ (xml->getIntAttribute ("preset"), -1);
    EXPECT_EQ (xml->getStringAttribute ("userPreset"), "My Kit");

    // Loading factory preset 0 first shows that the user load below, not leftover state, is what
    // sets -1 and the name again.
    processor.loadFactoryPreset (0);
    ASSERT_TRUE (processor.loadUserPreset (processor.userPresetFile ("My Kit")));
    // panel is a tree property that no operation here writes; it must travel through the save
    // untouched.
    processor.apvts.state.setProperty ("panel", 6, nullptr);
    xml = juce::parseXML (textOf (save (processor)));
    EXPECT_EQ (xml->getIntAttribute ("preset"), -1);
    EXPECT_EQ (xml->getStringAttribute ("userPreset"), "My Kit");
    EXPECT_EQ (xml->getIntAttribute ("panel"), 6);

    // The save call itself writes "preset" from the current index, whatever the tree held.
    processor.currentPreset = 9;
    xml = juce::parseXML (textOf (save (processor)));
    EXPECT_EQ (xml->getIntAttribute ("preset"), 9);
}

TEST (HostState, SaveRestoreSaveGivesTheSameState)
{
    KnockProcessor first;
    // Mixes a factory preset with later edits and tree-only properties, so the round trip covers
    // every saved part.
    first.loadFactoryPreset (19);
    setPlain (first, "inGain", -7.5f);
    setPlain (first, "bypass", 1.0f);
    setPlain (first, "roomDecay", 2.345f);
    setPlain (first, "duckTarget", 1.0f);
    first.apvts.state.setProperty ("userPreset", "Left Over", nullptr);
    first.apvts.state.setProperty ("panel", 5, nullptr);
    const auto saved = save (first);

    KnockProcessor second;
    // Restoring into a new processor must reproduce the parameters and also the preset members
    // taken from the tree properties.
    restore (second, saved);
    EXPECT_EQ (normalisedValues (second), normalisedValues (first));
    EXPECT_EQ (second.currentPreset.load(), 19);
    EXPECT_EQ (second.currentUserPreset, "Left Over");
    // A restore leaves no remembered values behind.
    EXPECT_TRUE (second.rememberedValues.empty());

    const auto again = juce::parseXML (textOf (save (second)));
    const auto original = juce::parseXML (textOf (saved));
    ASSERT_NE (again, nullptr);

    // Compared as strings, so any formatting change in the second save shows up.
    for (const auto* property : { "preset", "userPreset", "panel", "version" })
        EXPECT_EQ (again->getStringAttribute (property), original->getStringAttribute (property))
            << property;

    std::map<juce::String, juce::String> originalValues, restoredValues;

    for (const auto* child : original->getChildIterator())
        originalValues[child->getStringAttribute ("id")] = child->getStringAttribute ("value");

    for (const auto* child : again->getChildIterator())
        restoredValues[child->getStringAttribute ("id")] = child->getStringAttribute ("value");

    // Maps keyed by id compare every PARAM value whatever the order of the children.
    EXPECT_EQ (restoredValues, originalValues);
}

TEST (HostState, SwitchesReadBackAfterARestoreWhatTheHostReadBefore)
{
    // Values around the 0.5 switch point, plus both ends.
    const float hostValues[] = { 0.0f, 0.28f, 0.49f, 0.5f, 0.51f, 0.93f, 1.0f };

    for (const auto& row : knock::test::expectedLayout)
    {
        // Only flag parameters act as switches; every other row is skipped.
        if (row.kind != knock::test::Kind::flag)
            continue;

        for (const auto sent : hostValues)
        {
            SCOPED_TRACE (juce::String (row.id) + " at " + juce::String (sent));
            KnockProcessor first;
            auto* parameter = first.apvts.getParameter (row.id);
            parameter->setValueNotifyingHost (sent);
            const auto before = parameter->getValue();
            // A flag reads as on from 0.5 upward: 0.49 gives 0 and 0.5 gives 1.
            EXPECT_EQ (before, sent >= 0.5f ? 1.0f : 0.0f);

            const auto saved = save (first);

            KnockProcessor second;
            restore (second, saved);
            // The restored processor reads the same 0 or 1 the host saw before the save.
            EXPECT_EQ (second.apvts.getParameter (row.id)->getValue(), before);

            // A restore must also undo a later value on the same side, which leaves the value
            // tree as it was.
            for (const auto later : hostValues)
            {
                parameter->setValueNotifyingHost (later);
                restore (first, saved);
                EXPECT_EQ (parameter->getValue(), before) << "after " << later;
            }
        }
    }
}

TEST (HostState, WritesTheBlockByteForByte)
{
    KnockProcessor processor;

    // Switches get host values between the ends; the state keeps the on/off each one acts on.
    const std::pair<const char*, float> hostValues[] = {
        { "bypass", 0.49f }, { "autoLevel", 0.28f }, { "punchOn", 0.5f },
        { "glueOn", 0.51f }, { "smashOn", 0.0f }, { "driveOn", 0.93f },
        { "boomOn", 0.28f }, { "boomSnap", 0.93f }, { "toneOn", 1.0f },
        { "roomOn", 0.49f }, { "clipOn", 0.07f }, { "glueRatio", 1.0f },
        { "mix", 0.25f }, { "roomDecay", 1.0f }, { "lowCut", 0.0f },
    };

    // Switches get in-between host values. glueRatio, mix, roomDecay and lowCut get ends or a
    // quarter, so their plain values below are easy to check.
    for (const auto& [id, value] : hostValues)
        processor.apvts.getParameter (id)->setValueNotifyingHost (value);

    processor.apvts.state.setProperty ("panel", 3, nullptr);

    // The framework writes the parameters sorted by id.
    const std::pair<const char*, const char*> stored[] = {
        { "autoLevel", "0.0" }, { "boom", "0.0" }, { "boomDecay", "40.0" },
        { "boomFreq", "55.0" }, { "boomMode", "0.0" }, { "boomOn", "0.0" },
        { "boomSnap", "1.0" }, { "bypass", "0.0" }, { "clipCeiling", "-0.2999992370605469" },
        { "clipKnee", "30.0" }, { "clipOn", "0.0" }, { "clipPush", "0.0" },
        { "drive", "0.0" }, { "driveDamp", "20000.0" }, { "driveMix", "100.0" },
        { "driveMode", "0.0" }, { "driveOn", "1.0" }, { "driveTone", "0.0" },
        { "duck", "0.0" }, { "duckRelease", "160.0000152587891" }, { "duckTarget", "0.0" },
        { "glue", "0.0" }, { "glueAttack", "4.0" }, { "glueKey", "0.0" },
        { "glueMakeup", "0.0" }, { "glueMix", "100.0" }, { "glueOn", "1.0" },
        { "glueRatio", "3.0" }, { "glueRelease", "4.0" }, { "highCut", "20000.0" },
        { "highFreq", "7000.0" }, { "highGain", "0.0" }, { "inGain", "0.0" },
        { "keyHpf", "59.99999618530273" }, { "lowCut", "20.0" }, { "lowFreq", "79.99999237060547" },
        { "lowGain", "0.0" }, { "midFreq", "1000.0" }, { "midGain", "0.0" },
        { "midQ", "0.9000000357627869" }, { "mix", "25.0" }, { "outGain", "0.0" },
        { "punch", "0.0" }, { "punchOn", "1.0" }, { "punchSpeed", "50.0" },
        { "room", "0.0" }, { "roomDecay", "5.0" }, { "roomGate", "260.0" },
        { "roomLowCut", "149.9999847412109" }, { "roomMode", "0.0" }, { "roomOn", "0.0" },
        { "roomPre", "4.0" }, { "roomSize", "40.0" }, { "roomTone", "8000.0" },
        { "roomWidth", "100.0" }, { "smash", "0.0" }, { "smashAttack", "0.8000000715255737" },
        { "smashCrush", "14.0" }, { "smashKey", "0.0" }, { "smashOn", "0.0" },
        { "smashRelease", "90.00000762939453" }, { "smashTone", "15.0" }, { "source", "0.0" },
        { "sustain", "0.0" }, { "toneOn", "1.0" },
    };

    // One space follows the declaration, then the root carries preset, panel and version in that
    // order; a processor that has loaded no preset writes no userPreset attribute.
    juce::String expected (R"(<?xml version="1.0" encoding="UTF-8"?> )"
                           R"(<Knock preset="0" panel="3" version="0.1">)");

    for (const auto& [id, value] : stored)
        expected << "<PARAM id=\"" << id << "\" value=\"" << value << "\"/>";

    expected << "</Knock>";
    // Compares whole blocks, so the header, length, text and terminating zero must all match byte
    // for byte.
    EXPECT_EQ (save (processor), wrap (expected));
}

TEST (HostState, LowerCaseRootIsAccepted)
{
    KnockProcessor first;
    first.loadFactoryPreset (9);
    auto text = textOf (save (first));
    // Only the root tag changes case; the attributes and PARAM children stay as saved.
    text = text.replace ("<Knock ", "<knock ").replace ("</Knock>", "</knock>");
    ASSERT_TRUE (text.contains ("<knock "));

    KnockProcessor second;
    restore (second, wrap (text));
    EXPECT_EQ (normalisedValues (second), normalisedValues (first));
    // The preset index is still read from the renamed root.
    EXPECT_EQ (second.currentPreset.load(), 9);
}

TEST (HostState, LengthBeyondTheDataIsCutToTheData)
{
    KnockProcessor first;
    first.loadFactoryPreset (7);
    auto block = save (first);
    // Overwrites the length word with four times the real block size; swapIfBigEndian keeps it in
    // the stored little-endian order.
    static_cast<juce::uint32*> (block.getData())[1] =
        juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (block.getSize() * 4));

    KnockProcessor second;
    restore (second, block);
    // The restore uses only the bytes that are present and still recovers every parameter.
    EXPECT_EQ (normalisedValues (second), normalisedValues (first));
}

TEST (HostState, RestoreWithoutPresetPropertiesShowsNoPreset)
{
    KnockProcessor processor;
    // A stale name must be cleared when the state carries no userPreset attribute.
    processor.currentUserPreset = "Stale";
    restore (
        processor,
        wrap (
            R"(<?xml version="1.0" encoding="UTF-8"?><Knock><PARAM id="punch" value="12.0"/></Knock>)"));

    EXPECT_EQ (processor.currentPreset.load(), -1);
    EXPECT_TRUE (processor.currentUserPreset.isEmpty());
    // The one PARAM present is still applied even though the preset properties are absent.
    EXPECT_NEAR (knock::test::plainValue (processor, "punch"), 12.0f, 1.0e-4f);
}

TEST (HostState, RestoredPresetIndexOutsideTheTableMeansNoPreset)
{
    struct Case
    {
        const char* stored;
        int expected;
    };

    // Indices 0 to 33 are kept. 34 and above, negatives, values past the int range, overflowing
    // doubles and nan all give -1.
    const Case cases[] = {
        { "0", 0 },   { "5", 5 },   { "33", 33 },   { "34", -1 },   { "99", -1 },
        { "-7", -1 }, { "2147483648", -1 }, { "99999999999999999999999", -1 },
        { "1e400", -1 }, { "nan", -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        KnockProcessor processor;
        restore (processor,
                 wrap (juce::String (R"(<?xml version="1.0" encoding="UTF-8"?><Knock preset=")")
                       + c.stored + R"("><PARAM id="punch" value="12.0"/></Knock>)"));

        EXPECT_EQ (processor.currentPreset.load(), c.expected);
    }
}

TEST (HostState, InvalidBlocksLeaveTheParametersButRereadTheProperties)
{
    KnockProcessor reference;
    const auto good = save (reference);
    const auto goodText = textOf (good);

    // Copy of the good block with its magic word replaced.
    auto withMagic = [&good] (juce::uint32 magic)
    {
        auto block = good;
        static_cast<juce::uint32*> (block.getData())[0] = juce::ByteOrder::swapIfBigEndian (magic);
        return block;
    };
    // Copy of the good block with its length word replaced, including zero and negative lengths.
    auto withLength = [&good] (juce::int32 length)
    {
        auto block = good;
        static_cast<juce::int32*> (block.getData())[1] = static_cast<juce::int32> (
            juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (length)));
        return block;
    };

    // A state that would be valid but is padded past the 16 MiB that a state may take.
    auto oversized = wrap (goodText + juce::String::repeatedString (" ", 16 * 1024 * 1024));

    // Nested far deeper than the framework's recursive parser can take, and just past the allowed
    // depth.
    const auto deep = wrap ("<Knock>" + nested (200000));
    // Inserts <x> with seven closed <a> levels inside the root. Knock, x and seven a make nine
    // levels, one past the depth allowed.
    const auto nineLevels = wrap (goodText.replace (
        "</Knock>",
        "<x>" + nested (7) + juce::String::repeatedString ("</a>", 7) + "</x></Knock>"));

    // Bytes that are not UTF-8: a multi-byte lead at the very end, whose missing continuation bytes
    // a reader would take from past the end of the buffer, and one that would swallow a quote.
    auto wrapBytes = [] (const juce::String& before, const char* bytes, const juce::String& after)
    {
        juce::MemoryBlock text;
        text.append (before.toRawUTF8(), before.getNumBytesAsUTF8());
        text.append (bytes, std::strlen (bytes));
        text.append (after.toRawUTF8(), after.getNumBytesAsUTF8());
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt (static_cast<int> (text.getSize()));
        out.write (text.getData(), text.getSize());
        out.writeByte (0);
        out.flush();
        return block;
    };
    // Text up to and including the opening quote of the first value attribute.
    const auto attributeStart = goodText.upToFirstOccurrenceOf ("value=\"", true, false);
    const auto truncatedLead = wrapBytes (attributeStart, "\xe1", {});
    // Builds value="5, then the lead byte, then the rest of the good text starting at the value's
    // closing quote, so the quote directly follows the lead byte.
    const auto swallowedQuote = wrapBytes (attributeStart + "5", "\xc3",
                                           goodText.fromFirstOccurrenceOf (attributeStart, false, false)
                                               .fromFirstOccurrenceOf ("\"", true, false));

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    };

    // Every case is a block the restore must reject. "eight bytes" is a header with no text, and
    // "other root" renames every Knock, the closing tag included.
    const Case cases[] = {
        { "not UTF-8 at the end", truncatedLead },
        { "an attribute given twice", wrap (goodText.replaceFirstOccurrenceOf ("value=\"", "value=\"5.0\" value=\"")) },
        { "not UTF-8 before a quote", swallowedQuote },
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic", withMagic (0x21324357) },
        { "zero length", withLength (0) },
        { "negative length", withLength (-5) },
        { "not XML", wrap ("this is not xml") },
        { "other root", wrap (goodText.replace ("Knock", "Knack")) },
        { "larger than 16 MiB", oversized },
        { "deeply nested", deep },
        { "nested one level too deep", nineLevels },
        { "document type declaration",
          wrap ("<!DOCTYPE Knock [<!ENTITY e \"<PARAM/>\">]>"
                + goodText.fromFirstOccurrenceOf ("?>", false, false)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KnockProcessor processor;
        // Moves every parameter away from its default, so an accidental apply would show.
        moveEveryParameter (processor);
        // Tree properties and preset members get different values, so the checks below show that
        // the members are reread from the tree.
        processor.apvts.state.setProperty ("preset", 7, nullptr);
        processor.apvts.state.setProperty ("userPreset", "Tree Name", nullptr);
        processor.currentPreset = 3;
        processor.currentUserPreset = "Member Name";
        const auto before = normalisedValues (processor);
        // Moving the parameters must have left remembered values for the restore to clear.
        ASSERT_FALSE (processor.rememberedValues.empty());

        processor.setStateInformation (c.block.getData(), static_cast<int> (c.block.getSize()));

        // The parameters stay exactly as they were before the rejected block.
        EXPECT_EQ (normalisedValues (processor), before);
        EXPECT_EQ (processor.currentPreset.load(), 7);
        EXPECT_EQ (processor.currentUserPreset, "Tree Name");
        EXPECT_TRUE (processor.rememberedValues.empty());
    }
}

TEST (HostState, StateAtTheSizeLimitIsStillRead)
{
    KnockProcessor first;
    first.loadFactoryPreset (16);
    const auto text = textOf (save (first));
    // The padding fills the block to exactly 16 MiB: 8 header bytes, the text, the padding and 1
    // terminating byte, hence the 9.
    const auto padding = 16 * 1024 * 1024 - 9 - static_cast<int> (text.getNumBytesAsUTF8());
    const auto block = wrap (text + juce::String::repeatedString (" ", padding));
    ASSERT_EQ (block.getSize(), 16u * 1024 * 1024);

    KnockProcessor second;
    restore (second, block);
    // A block of exactly 16 MiB is still accepted and fully restored.
    EXPECT_EQ (normalisedValues (second), normalisedValues (first));
}

TEST (HostState, NonFiniteValuesKeepTheCurrentValue)
{
    KnockProcessor first;
    first.loadFactoryPreset (3);
    auto text = textOf (save (first));

    // Every saved value is replaced by a number that is no finite float.
    const std::map<juce::String, juce::String> broken = {
        { "punch", "nan" },    { "mix", "inf" },    { "glue", "-inf" },
        { "sustain", "1e39" }, { "bypass", "NaN" },
    };

    auto xml = juce::parseXML (text);

    for (auto* child : xml->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");

        if (broken.count (id) > 0)
            child->setAttribute ("value", broken.at (id));
    }

    KnockProcessor second;
    // Moves punch and glue off their defaults, so keeping the current value differs from resetting
    // to a default.
    setPlain (second, "punch", 45.0f);
    setPlain (second, "glue", 12.0f);
    const auto before = normalisedValues (second);
    // Writes the edited XML on a single line, as a saved block holds it.
    restore (second, wrap (xml->toString (juce::XmlElement::TextFormat().singleLine())));

    const auto after = normalisedValues (second);

    // Every parameter must end finite: the broken ones keep the values second held, and all others
    // take first's values.
    for (const auto& [id, value] : after)
    {
        SCOPED_TRACE (id);
        EXPECT_TRUE (std::isfinite (value));

        if (broken.count (id) > 0)
            EXPECT_EQ (value, before.at (id));
        else
            EXPECT_EQ (value, normalisedValues (first).at (id));
    }
}
