// Preset browsing for the main view: a first, plain version of the chooser and stepping.
#include "editor/KnockView.h"

#include "plugin/FactoryPresets.h"
#include "plugin/KnockProcessor.h"

namespace knock
{
namespace
{
constexpr int firstUserId = 1001;
} // namespace

void KnockView::refreshPresetList()
{
    presetBox.clear (juce::dontSendNotification);
    const auto& presets = getFactoryPresets();

    for (size_t i = 0; i < presets.size(); ++i)
        presetBox.addItem (presets[i].name, int (i) + 1);

    userPresetFiles = KnockProcessor::listUserPresets();
    for (int i = 0; i < userPresetFiles.size(); ++i)
        presetBox.addItem (userPresetFiles[i].getFileNameWithoutExtension(), firstUserId + i);

    shownPresetId = -999;
    showCurrentPreset();
}

void KnockView::showCurrentPreset()
{
    auto id = 0;
    const auto current = processor.currentPreset.load();

    if (current >= 0)
        id = current + 1;
    else if (processor.currentUserPreset.isNotEmpty())
        for (int i = 0; i < userPresetFiles.size(); ++i)
            if (userPresetFiles[i].getFileNameWithoutExtension() ==
                juce::File::createLegalFileName (processor.currentUserPreset))
                id = firstUserId + i;

    if (id != shownPresetId)
    {
        shownPresetId = id;
        presetBox.setSelectedId (id, juce::dontSendNotification);
    }
}

void KnockView::handlePresetChoice()
{
    const auto id = presetBox.getSelectedId();
    const auto factoryCount = int (getFactoryPresets().size());

    if (id >= 1 && id <= factoryCount)
    {
        if (id != processor.currentPreset.load() + 1)
            loadFactoryPreset (id - 1);
        return;
    }

    if (id >= firstUserId && id < firstUserId + userPresetFiles.size())
    {
        loadUserPreset (id - firstUserId);
        return;
    }

    shownPresetId = -999;
    showCurrentPreset();
}

void KnockView::stepPreset (int delta)
{
    const auto factoryCount = int (getFactoryPresets().size());
    const auto total = factoryCount + userPresetFiles.size();
    const auto current = processor.currentPreset.load();
    auto target = delta <= 0 ? total - 1 : 0;

    if (current >= 0)
        target = (total + current + delta) % total;
    else if (shownPresetId >= firstUserId)
        target = (total + factoryCount + shownPresetId - firstUserId + delta) % total;

    if (target < factoryCount)
        loadFactoryPreset (target);
    else
        loadUserPreset (target - factoryCount);
}

void KnockView::loadFactoryPreset (int index)
{
    processor.loadFactoryPreset (index);
    refreshPresetList();

    const auto& presets = getFactoryPresets();
    if (juce::isPositiveAndBelow (index, int (presets.size())))
        showToast (presets[size_t (index)].description);
}

void KnockView::loadUserPreset (int index)
{
    if (!juce::isPositiveAndBelow (index, userPresetFiles.size()))
        return;

    if (processor.loadUserPreset (userPresetFiles[index]))
    {
        refreshPresetList();
        showToast ("Your preset: " + processor.currentUserPreset);
    }
}

void KnockView::handleSavePreset (const juce::String& name)
{
    if (processor.saveUserPreset (name))
    {
        refreshPresetList();
        showToast ("Saved as \"" + name.trim() + "\" in your presets");
    }
    else
    {
        showToast ("Couldn't save the preset (is the Documents folder writable?)");
    }
}

void KnockView::handleDeletePreset() {}
} // namespace knock
