#include "plugin/KnockProcessor.h"

#include "plugin/ShallowXml.h"
#include "plugin/StateProperties.h"

#include <algorithm>

namespace
{
const juce::String presetExtension { ".knockwellpreset" };
const juce::String olderExtension { ".knockpreset" };
constexpr const char* presetTag = "KnockPreset";
constexpr const char* paramTag = "PARAM";
constexpr const char* presetVersion = "0.1";
constexpr juce::int64 maxPresetFileBytes = 1024 * 1024;
constexpr int maxPresetDepth = 8; // a preset file is two levels deep

juce::File documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

/** Where presets were kept before the product was renamed; read and deleted, never written. */
juce::File olderPresetFolder()
{
    return documentsFolder().getChildFile ("Knock").getChildFile ("Presets");
}

juce::String legalFileName (const juce::String& name)
{
    return juce::File::createLegalFileName (name.trim());
}

bool isDirectChild (const juce::File& file, const juce::File& folder)
{
    return file != juce::File() && file.getParentDirectory() == folder;
}

/** The folder's child of that name. The name is appended as text rather than resolved as a path,
    which on some systems reads a leading "~" as a home folder; anything that still does not land
    directly inside the folder gives no file. */
juce::File childOf (const juce::File& folder, const juce::String& fileName)
{
    const juce::File file { juce::File::addTrailingSeparator (folder.getFullPathName())
                            + fileName };
    return isDirectChild (file, folder) && file.getFileName() == fileName ? file : juce::File();
}

bool isPresetFileName (const juce::File& file)
{
    return file.hasFileExtension (presetExtension) || file.hasFileExtension (olderExtension);
}

/** Every file directly inside the folder that passes the test. The framework's wildcards follow the
    file system's case rules, so the extension is tested here, ignoring case everywhere. */
template <typename Test>
juce::Array<juce::File> scanFolder (const juce::File& folder, Test test)
{
    juce::Array<juce::File> files;

    if (folder.isDirectory())
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            if (test (file))
                files.add (file);

    return files;
}

/** Reads a preset file no larger than the limit and parses it if it is shallow enough. */
std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    // Read one byte past the limit, so a file that grew since the size check is still refused.
    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data, static_cast<ssize_t> (maxPresetFileBytes + 1));

    if (static_cast<juce::int64> (data.getSize()) > maxPresetFileBytes)
        return {};

    const auto text =
        juce::String::createStringFromData (data.getData(), static_cast<int> (data.getSize()));
    return knock::parseShallowXml (text, maxPresetDepth);
}
} // namespace

juce::File KnockProcessor::userPresetFolder()
{
    return documentsFolder().getChildFile ("Knockwell").getChildFile ("Presets");
}

bool KnockProcessor::isUsablePresetName (const juce::String& name)
{
    return legalFileName (name).isNotEmpty();
}

juce::File KnockProcessor::userPresetFile (const juce::String& name)
{
    return childOf (userPresetFolder(), legalFileName (name) + presetExtension);
}

bool KnockProcessor::comparePresetFiles (const juce::File& a, const juce::File& b)
{
    const auto nameA = a.getFileNameWithoutExtension();
    return nameA.compareNatural (b.getFileNameWithoutExtension(), false) < 0;
}

juce::Array<juce::File> KnockProcessor::listUserPresets()
{
    auto list = scanFolder (userPresetFolder(), isPresetFileName);

    // An older file is hidden by any listed file of exactly the same name.
    const auto older =
        scanFolder (olderPresetFolder(),
                    [] (const juce::File& f) { return f.hasFileExtension (olderExtension); });

    for (const auto& file : older)
    {
        const auto name = file.getFileNameWithoutExtension();
        const auto listed = std::any_of (list.begin(),
                                         list.end(),
                                         [&name] (const juce::File& f)
                                         { return f.getFileNameWithoutExtension() == name; });

        if (! listed)
            list.add (file);
    }

    std::sort (list.begin(), list.end(), comparePresetFiles);
    return list;
}

juce::File KnockProcessor::findUserPreset (const juce::String& name)
{
    const auto key = legalFileName (name);

    for (const auto& file : listUserPresets())
        if (file.getFileNameWithoutExtension() == key)
            return file;

    return userPresetFile (name);
}

bool KnockProcessor::saveUserPreset (const juce::String& name)
{
    const auto trimmed = name.trim();

    // A name made only of characters that file names cannot hold would give a nameless file.
    if (!isUsablePresetName (trimmed))
        return false;

    const auto file = userPresetFile (trimmed);

    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement root (presetTag);
    root.setAttribute ("name", trimmed);
    root.setAttribute ("version", presetVersion);

    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr || isPresetExcluded (ranged->getParameterID()))
            continue;

        const auto value = ranged->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, ranged->getValue()));
        auto* element = root.createNewChildElement (paramTag);
        element->setAttribute ("id", ranged->getParameterID());
        element->setAttribute ("value", static_cast<double> (value));
    }

    if (! root.writeTo (file, {}))
        return false;

    makeUserPresetCurrent (trimmed);
    return true;
}

bool KnockProcessor::loadUserPreset (const juce::File& file)
{
    const auto xml = readPresetXml (file);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (presetTag))
        return false;

    std::map<juce::String, float> values;

    for (const auto* element : xml->getChildIterator())
        if (element->getTagName().equalsIgnoreCase (paramTag))
            values[element->getStringAttribute ("id")] =
                static_cast<float> (element->getStringAttribute ("value").getDoubleValue());

    applyPresetValues (values);
    makeUserPresetCurrent (xml->hasAttribute ("name") ? xml->getStringAttribute ("name")
                                                      : file.getFileNameWithoutExtension());
    return true;
}

bool KnockProcessor::deleteUserPreset (const juce::File& file)
{
    if (! file.existsAsFile() || ! isPresetFileName (file))
        return false;

    // Only files directly inside one of the preset folders may be deleted.
    if (! isDirectChild (file, userPresetFolder()) && ! isDirectChild (file, olderPresetFolder()))
        return false;

    if (file.getFileNameWithoutExtension() == juce::File::createLegalFileName (currentUserPreset))
    {
        currentUserPreset = {};
        apvts.state.setProperty (knock::StateProperties::userPreset, juce::String(), nullptr);
    }

    return file.deleteFile();
}

void KnockProcessor::makeUserPresetCurrent (const juce::String& name)
{
    currentUserPreset = name;
    currentPreset.exchange (-1);
    apvts.state.setProperty (knock::StateProperties::preset, -1, nullptr);
    apvts.state.setProperty (knock::StateProperties::userPreset, currentUserPreset, nullptr);
    rememberPresetValues();
}
