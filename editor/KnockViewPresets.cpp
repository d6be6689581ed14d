// The main view's preset bar: the chooser's list, its selection, stepping, loading with toasts, and
// the save and delete card's handlers.
#include "editor/KnockView.h"

#include "editor/OpenFolder.h"
#include "plugin/FactoryPresets.h"
#include "plugin/KnockProcessor.h"

namespace knock
{
namespace
{
constexpr int placeholderId = 999;
constexpr int firstUserId = 1001;
constexpr int saveCommandId = 9001;
constexpr int deleteCommandId = 9002;
constexpr int openFolderCommandId = 9003;
constexpr int forceReselect = -999;

int numFactoryPresets() { return static_cast<int> (getFactoryPresets().size()); }

/** The current factory preset, or -1 for none. A restored state may carry any number, so nothing
    outside the table counts as a preset. */
int currentFactoryPreset (const KnockProcessor& processor)
{
    const auto index = processor.currentPreset.load();
    return juce::isPositiveAndBelow (index, numFactoryPresets()) ? index : -1;
}

/** Position of the current user preset among the listed files (the last whose base name is the
    preset's file name), or -1. */
int currentUserPosition (const KnockProcessor& processor, const juce::Array<juce::File>& files)
{
    if (processor.currentUserPreset.isEmpty())
        return -1;

    const auto key = juce::File::createLegalFileName (processor.currentUserPreset);

    for (int i = files.size(); --i >= 0;)
        if (files.getReference (i).getFileNameWithoutExtension() == key)
            return i;

    return -1;
}

/** Hangs on a user entry of the chooser's list. The chooser reports no change when the entry
    chosen is the one it already shows, but choosing the current user preset again reloads it. */
struct ChosenAgain : juce::PopupMenu::CustomCallback
{
    ChosenAgain (KnockView& v, int entryId) : view (&v), id (entryId) {}

    bool menuItemTriggered() override
    {
        if (view != nullptr && view->presetBox.getSelectedId() == id)
            juce::MessageManager::callAsync (
                [v = view]
                {
                    if (v != nullptr)
                        v->handlePresetChoice();
                });

        return true;
    }

    juce::Component::SafePointer<KnockView> view;
    const int id;
};
} // namespace

void KnockView::refreshPresetList()
{
    presetBox.clear (juce::dontSendNotification);

    const auto& presets = getFactoryPresets();
    juce::String lastCategory {"-"};

    for (int i = 0; i < numFactoryPresets(); ++i)
    {
        const auto& preset = presets[static_cast<size_t> (i)];

        if (preset.category != lastCategory)
        {
            if (i > 0)
                presetBox.addSeparator();

            if (preset.category.isNotEmpty())
                presetBox.addSectionHeading (preset.category);

            lastCategory = preset.category;
        }

        if (preset.name.isNotEmpty())
            presetBox.addItem (preset.name, i + 1);
    }

    userPresetFiles = KnockProcessor::listUserPresets();

    presetBox.addSeparator();
    presetBox.addSectionHeading ("YOUR PRESETS");

    if (userPresetFiles.isEmpty())
    {
        presetBox.addItem ("(none saved yet)", placeholderId);
        presetBox.setItemEnabled (placeholderId, false);
    }

    for (int i = 0; i < userPresetFiles.size(); ++i)
        presetBox.addItem (userPresetFiles.getReference (i).getFileNameWithoutExtension(),
                           firstUserId + i);

    for (juce::PopupMenu::MenuItemIterator entries (*presetBox.getRootMenu()); entries.next();)
        if (auto& entry = entries.getItem();
            entry.itemID >= firstUserId && entry.itemID < saveCommandId)
            entry.customCallback = new ChosenAgain (*this, entry.itemID);

    presetBox.addSeparator();
    presetBox.addItem ("Save preset as...", saveCommandId);
    presetBox.addItem ("Delete this preset", deleteCommandId);
    presetBox.setItemEnabled (deleteCommandId, processor.currentUserPreset.isNotEmpty());
    presetBox.addItem ("Open presets folder", openFolderCommandId);

    shownPresetId = forceReselect;
    showCurrentPreset();
}

void KnockView::showCurrentPreset()
{
    auto id = 0;

    if (const auto factory = currentFactoryPreset (processor); factory >= 0)
        id = factory + 1;
    else if (const auto position = currentUserPosition (processor, userPresetFiles); position >= 0)
        id = firstUserId + position;

    if (id != shownPresetId)
    {
        shownPresetId = id;
        presetBox.setSelectedId (id, juce::dontSendNotification);
    }
}

void KnockView::handlePresetChoice()
{
    const auto id = presetBox.getSelectedId();
    const auto factory = currentFactoryPreset (processor);

    if (id >= 1 && id <= numFactoryPresets())
    {
        if (id != factory + 1)
            loadFactoryPreset (id - 1);
        return;
    }

    if (id >= firstUserId && id < firstUserId + userPresetFiles.size())
    {
        loadUserPreset (id - firstUserId);
        return;
    }

    // The chooser never stays on a command or a stale entry.
    shownPresetId = forceReselect;
    showCurrentPreset();

    if (id == saveCommandId)
    {
        juce::String proposal;

        if (processor.currentUserPreset.isNotEmpty())
            proposal = processor.currentUserPreset;
        else if (factory < 0)
            proposal = "My preset";
        else
            proposal = getFactoryPresets()[static_cast<size_t> (factory)].name + " (mine)";

        presetOverlay.showSave (proposal, userPresetExists);
    }
    else if (id == deleteCommandId)
    {
        if (processor.currentUserPreset.isNotEmpty())
            presetOverlay.showDelete (processor.currentUserPreset);
    }
    else if (id == openFolderCommandId)
    {
        const auto folder = KnockProcessor::userPresetFolder();
        folder.createDirectory();

        if (folder.isDirectory())
            openFolderInFileManager (folder);
    }
}

void KnockView::stepPreset (int delta)
{
    const auto n = numFactoryPresets();
    const auto total = n + userPresetFiles.size();
    auto current = currentFactoryPreset (processor);

    if (current < 0)
        if (const auto position = currentUserPosition (processor, userPresetFiles); position >= 0)
            current = n + position;

    // From a preset the list does not hold, back goes to the last entry and forward to the first.
    auto target = delta <= 0 ? total - 1 : 0;

    if (current >= 0)
        target = ((current + delta) % total + total) % total;

    if (target < n)
        loadFactoryPreset (target);
    else
        loadUserPreset (target - n);
}

void KnockView::loadFactoryPreset (int index)
{
    processor.loadFactoryPreset (index);
    refreshPresetList();

    if (juce::isPositiveAndBelow (index, numFactoryPresets()))
        showToast (getFactoryPresets()[static_cast<size_t> (index)].description);
}

void KnockView::loadUserPreset (int index)
{
    if (!juce::isPositiveAndBelow (index, userPresetFiles.size()))
        return;

    if (!processor.loadUserPreset (userPresetFiles.getReference (index)))
        return;

    refreshPresetList();
    showToast ("Your preset: " + processor.currentUserPreset);
}

void KnockView::handleSavePreset (const juce::String& name)
{
    if (!processor.saveUserPreset (name))
    {
        showToast ("Couldn't save the preset (is the Documents folder writable?)");
        return;
    }

    refreshPresetList();
    showToast ("Saved as \"" + name.trim() + "\" in your presets");
}

void KnockView::handleDeletePreset()
{
    // The card asked about one preset; if a host restore or an automated preset change made
    // another one current meanwhile, nothing is deleted.
    const auto name = presetOverlay.deleteName;

    if (name.isEmpty() || name != processor.currentUserPreset)
        return;

    if (!processor.deleteUserPreset (KnockProcessor::findUserPreset (name)))
        return;

    refreshPresetList();
    showToast ("Deleted \"" + name + "\"");
}
} // namespace knock
