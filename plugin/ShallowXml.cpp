#include "plugin/ShallowXml.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace knock
{
namespace
{
using Text = juce::String::CharPointerType;

// The characters the framework's parser accepts in tag and attribute names.
bool isNameChar (juce::juce_wchar c) noexcept
{
    if (c < 128)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';

    return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
}

bool startsWith (Text t, const char* prefix) noexcept
{
    for (; *prefix != 0; ++prefix, ++t)
        if (*t != static_cast<juce::juce_wchar> (*prefix))
            return false;

    return true;
}

bool startsWithIgnoringCase (Text t, const char* prefix) noexcept
{
    for (; *prefix != 0; ++prefix, ++t)
        if (juce::CharacterFunctions::toLowerCase (*t) != static_cast<juce::juce_wchar> (*prefix))
            return false;

    return true;
}

/** Moves t past the opener it starts with, then past the next occurrence of end; false when there
    is none. */
bool skipPast (Text& t, int openerLength, const char* end) noexcept
{
    for (t += openerLength; *t != 0; ++t)
    {
        if (startsWith (t, end))
        {
            t += static_cast<int> (std::strlen (end));
            return true;
        }
    }

    return false;
}

template <typename IsDigit>
bool skipDigits (Text& t, int maxDigits, IsDigit isDigit) noexcept
{
    int count = 0;

    for (; isDigit (*t); ++t)
        if (++count > maxDigits)
            return false;

    return count > 0 && *t == ';';
}

/** Moves t (at an ampersand) past a reference the parser reads in place. Any other reference is
    refused: the parser would search ahead for its semicolon and skip text this scan has read. */
bool skipEntity (Text& t) noexcept
{
    ++t;

    for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
    {
        if (startsWithIgnoringCase (t, name))
        {
            t += static_cast<int> (std::strlen (name));
            return true;
        }
    }

    if (*t != '#')
        return false;

    ++t;
    const auto isHex = *t == 'x' || *t == 'X';

    if (isHex)
        ++t;

    const auto ok =
        isHex ? skipDigits (t,
                            8,
                            [] (juce::juce_wchar c)
                            { return juce::CharacterFunctions::getHexDigitValue (c) >= 0; })
              : skipDigits (t, 12, [] (juce::juce_wchar c) { return c >= '0' && c <= '9'; });

    if (ok)
        ++t;

    return ok;
}

/** Reads the rest of a start tag after its name. Sets selfClosing for an empty-element tag. */
bool skipTagBody (Text& t, bool& selfClosing)
{
    std::unordered_set<std::string_view> names;

    for (;;)
    {
        t = t.findEndOfWhitespace();

        if (*t == '/' && t[1] == '>')
        {
            t += 2;
            selfClosing = true;
            return true;
        }

        if (*t == '>')
        {
            ++t;
            selfClosing = false;
            return true;
        }

        if (! isNameChar (*t))
            return false;

        const auto nameStart = t;

        while (isNameChar (*t))
            ++t;

        // A repeated attribute is not XML. The framework's tree would keep both and read the
        // first, but its writer keeps the last, so the next save would change the value.
        if (! names.emplace (nameStart.getAddress(), static_cast<size_t> (t.getAddress() - nameStart.getAddress())).second)
            return false;

        t = t.findEndOfWhitespace();

        if (*t != '=')
            return false;

        t = (t + 1).findEndOfWhitespace();
        const auto quote = *t;

        if (quote != '"' && quote != '\'')
            return false;

        ++t;

        while (*t != quote)
        {
            if (*t == 0)
                return false;

            if (*t == '&')
            {
                if (! skipEntity (t))
                    return false;
            }
            else
            {
                ++t;
            }
        }

        ++t;
    }
}
} // namespace

bool isShallowXml (const juce::String& text, int maxDepth)
{
    auto t = text.getCharPointer();
    int depth = 0;

    for (;;)
    {
        const auto c = *t;

        if (c == 0)
            return true;

        if (c == '&')
        {
            if (! skipEntity (t))
                return false;

            continue;
        }

        if (c != '<')
        {
            ++t;
            continue;
        }

        if (startsWith (t, "<!--"))
        {
            if (! skipPast (t, 4, "-->"))
                return false;
        }
        else if (startsWith (t, "<?"))
        {
            // Inside an element the framework's parser can loop forever on a processing
            // instruction followed by text: it skips the instruction, finds text, steps back to
            // before the instruction to read the text and stops at its '<' again.
            if (depth > 0 || ! skipPast (t, 2, "?>"))
                return false;
        }
        else if (startsWith (t, "<![CDATA["))
        {
            if (depth == 0 || ! skipPast (t, 9, "]]>"))
                return false;
        }
        else if (t[1] == '/')
        {
            if (depth == 0 || ! skipPast (t, 2, ">"))
                return false;

            // The parser stops reading at the end of the root element.
            if (--depth == 0)
                return true;
        }
        else
        {
            ++t;

            if (! isNameChar (*t))
                return false;

            while (isNameChar (*t))
                ++t;

            if (++depth > maxDepth)
                return false;

            bool selfClosing = false;

            if (! skipTagBody (t, selfClosing))
                return false;

            if (selfClosing && --depth == 0)
                return true;
        }
    }
}

std::unique_ptr<juce::XmlElement> parseShallowXml (const juce::String& text, int maxDepth)
{
    if (! isShallowXml (text, maxDepth))
        return {};

    return juce::parseXML (text);
}
} // namespace knock
