#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace knock
{
/** True when the text's elements nest no deeper than maxDepth, checked without recursion.

    The framework's parser recurses once per nesting level, so deeply nested text from a damaged or
    crafted file could overflow the stack. This scan reads tags the way that parser does and refuses
    what it cannot follow with certainty: a document type declaration (whose entities can expand
   into elements), an unknown entity reference, a malformed tag or attribute, an attribute
   given twice in one tag, a processing instruction inside an element, an unterminated construct. */
bool isShallowXml (const juce::String& text, int maxDepth);

/** Parses the text only when isShallowXml accepts it; otherwise returns nothing. */
std::unique_ptr<juce::XmlElement> parseShallowXml (const juce::String& text, int maxDepth);
} // namespace knock
