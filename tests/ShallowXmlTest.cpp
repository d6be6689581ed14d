/*
 * Checks the XML depth guard. isShallowXml accepts text only if elements nest no deeper than the
 * given limit and the markup stays within the forms the cases allow. Comments, CDATA and
 * processing instructions before the root are skipped, and nothing after the root element is read.
 * parseShallowXml is expected to return an element for accepted text and null for refused or
 * non-XML text.
 */
#include "plugin/ShallowXml.h"

#include <gtest/gtest.h>

namespace
{
juce::String repeat (const char* text, int times)
{
    return juce::String::repeatedString (text, times);
}

// Depth 3 of tag a gives <a><a><a></a></a></a>.
juce::String nestedIn (const char* tag, int depth)
{
    return repeat ((juce::String ("<") + tag + ">").toRawUTF8(), depth)
           + repeat ((juce::String ("</") + tag + ">").toRawUTF8(), depth);
}
} // namespace

TEST (ShallowXml, AcceptsTheSavedFormatsAndRefusesDeepNesting)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool accepted;
    };

    // The saved preset form: declaration, CRLF line ends, character and entity references, single
    // quotes, spaces around the equals sign and an exponent value, all of which must pass.
    const juce::String preset =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KnockPreset name=\"A&amp;B "
        "&quot;q&quot; &lt;x&gt; &#233;&#xE9;\" version=\"0.1\">\r\n"
        "  <PARAM id=\"punch\" value=\"30.0\"/>\r\n  <PARAM id='mix' value = '1.5e1' "
        "/>\r\n</KnockPreset>\r\n";

    // In the '/>' case the quoted '/>' and '>' do not end tags, so the root stays open with eight
    // <a> start tags inside it: nine levels, one past the limit.
    const Case cases[] = {
        { "a preset file", preset, true },
        { "eight levels", nestedIn ("a", 8), true },
        { "nine levels", nestedIn ("a", 9), false },
        { "unclosed deep start tags", repeat ("<a>", 100000), false },
        { "many siblings",
          "<r>" + repeat ("<p v=\"1\"/>", 5000) + repeat ("<q></q>", 5000) + "</r>",
          true },
        { "'/>' inside a value does not close the tag",
          "<r v=\"/>\">" + repeat ("<a x='>'>", 8) + "</r>",
          false },
        { "tags inside a comment are not counted",
          "<r><!-- " + repeat ("<a>", 50) + " --></r>",
          true },
        { "tags inside CDATA are not counted",
          "<r><![CDATA[" + repeat ("<a>", 50) + "]]></r>",
          true },
        { "tags inside a processing instruction are not counted",
          "<?pi " + repeat ("<a>", 50) + "?><r/>",
          true },
        { "anything after the root is not read", "<r/>" + repeat ("<a>", 50), true },
        { "processing instruction inside an element", "<r><?pi?>x</r>", false },
        { "processing instruction inside an element, then whitespace", "<r><p/>\n<?xml v?>\n</r>", false },
        { "text and known references", "<r>x &amp; y &#60; &#x3C;z&gt;</r>", true },
        { "a comment that opens with its own dashes",
          "<r><!--> " + repeat ("<a>", 50) + " --></r>",
          true },
        { "document type declaration",
          "<!DOCTYPE r [<!ENTITY e \"<a>&e;</a>\">]><r>&e;</r>",
          false },
        { "unknown reference in text", "<r>&e;</r>", false },
        { "unknown reference in a value", "<r v=\"&e;\"/>", false },
        { "unterminated comment", "<r><!-- ", false },
        { "unterminated value", "<r v=\"abc", false },
        { "value without quotes", "<r v=abc/>", false },
        { "attribute without a value", "<r v/>", false },
        { "attribute given twice", "<r><p id=\"mix\" value=\"10\" value=\"0\"/></r>", false },
        { "attributes that share a prefix", "<r v=\"1\" vv=\"2\" v2=\"3\"/>", true },
        { "space before the tag name", "< r/>", false },
        { "closing tag before any element", "</r>", false },
        { "empty text", "", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every case uses a depth limit of 8, so nine levels is the first refused.
        EXPECT_EQ (knock::isShallowXml (c.text, 8), c.accepted);
    }
}

TEST (ShallowXml, ParsesOnlyWhatTheScanAccepts)
{
    const auto element = knock::parseShallowXml (R"(<r><p id="x" value="1.0"/></r>)", 8);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "r");
    EXPECT_EQ (element->getChildElement (0)->getStringAttribute ("id"), "x");

    EXPECT_EQ (knock::parseShallowXml (nestedIn ("a", 9), 8), nullptr);
    EXPECT_EQ (knock::parseShallowXml ("not xml at all", 8), nullptr);
    // 300000 unclosed start tags are refused rather than parsed.
    EXPECT_EQ (knock::parseShallowXml (repeat ("<a>", 300000), 8), nullptr);
}
