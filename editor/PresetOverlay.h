#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace knock
{
/** The card, over the whole main view under a dark veil, in which the user names a preset to save
    or confirms deleting the current one. It knows nothing of files: on confirmation it hides and
    hands over to its callbacks. */
class PresetOverlay : public juce::Component
{
public:
    PresetOverlay();
    ~PresetOverlay() override;

    /** Opens the save card with the proposed name selected; nameExists tells whether a name would
        replace an existing preset. */
    void showSave (const juce::String& proposedName,
                   std::function<bool (const juce::String&)> nameExists);

    /** Opens the delete card asking about name. */
    void showDelete (const juce::String& name);

    /** Gives the open card the keyboard: the name field on the save card, the card itself on the
        delete card. */
    void holdKeyboard();

    /** Confirms the open card: hides it, then saves or deletes through the callbacks. A name that
        gives no file name keeps the save card open. */
    void commit();

    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The card's bounds within the overlay. */
    juce::Rectangle<int> cardBounds() const;

    /** The line under the save card's title for the field's current text. */
    juce::String saveHint() const;

    std::function<void (const juce::String&)> onSave;
    std::function<void()> onDelete;
    bool saveMode = true;
    juce::String deleteName;
    std::function<bool (const juce::String&)> nameExists;
    juce::TextEditor nameEditor;
    juce::TextButton actionButton;
    juce::TextButton cancelButton;

private:
    void hide();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetOverlay)
};
} // namespace knock
