/*
 * A single component serves two cards, save and delete. showSave and showDelete set saveMode,
 * relabel the shared action button and show or hide the name field, then bring the overlay to the
 * front. commit confirms and hide cancels. commit hides first, then calls onSave with the trimmed
 * name or onDelete, and a name that gives no file name leaves the save card open. saveMode is read
 * by paint, keyPressed, holdKeyboard and commit, so each show call sets it first. All layout boxes
 * are relative to the card and are offset by cardBounds' origin.
 */
#include "editor/PresetOverlay.h"

#include "editor/Fonts.h"
#include "editor/Palette.h"
#include "plugin/KnockProcessor.h"

namespace knock
{
namespace
{
// The card keeps a fixed size and cardBounds centres it: in a 1240 x 820 overlay its origin is
// ((1240 - 440) / 2, (820 - 178) / 2) = (400, 321).
constexpr int cardWidth = 440;
constexpr int cardHeight = 178;
constexpr float cornerRadius = 10.0f;

// Positions within the card.
const juce::Rectangle<int> titleBox {22, 16, 396, 22};
// The question and the name field overlap vertically, which works only because one card never
// shows both: the question is painted only on the delete card, and the field is visible only on
// the save card.
const juce::Rectangle<int> questionBox {22, 38, 396, 40};
const juce::Rectangle<int> editorBox {22, 46, 396, 34};
const juce::Rectangle<int> hintBox {22, 82, 396, 20};
const juce::Rectangle<int> cancelBox {208, 132, 100, 30};
const juce::Rectangle<int> actionBox {318, 132, 100, 30};

// saveHint picks one of these three lines for the save card.
const juce::String typeANameHint {"Type a name"};
const juce::String replaceHint {"This replaces your preset with the same name"};
const juce::String whereHint {"Saved in Documents > Knockwell > Presets"};
} // namespace

PresetOverlay::PresetOverlay()
{
    // Any text may be typed; characters a file name cannot hold are dropped when the file is named.
    nameEditor.setMultiLine (false);
    nameEditor.setFont (makeFont (15.0f));
    nameEditor.setIndents (10, 7);
    nameEditor.setColour (juce::TextEditor::backgroundColourId, Palette::background);
    nameEditor.setColour (juce::TextEditor::outlineColourId, Palette::track);
    nameEditor.setColour (juce::TextEditor::focusedOutlineColourId, Palette::gold);
    // Return confirms exactly as the action button does, and escape cancels as CANCEL does.
    nameEditor.onReturnKey = [this] { commit(); };
    nameEditor.onEscapeKey = [this] { hide(); };
    // Repainting on every keystroke keeps the hint line in step with the text being typed.
    nameEditor.onTextChange = [this] { repaint(); };
    addAndMakeVisible (nameEditor);

    actionButton.setColour (juce::TextButton::buttonColourId, Palette::gold);
    actionButton.setColour (juce::TextButton::textColourOffId, Palette::background);
    actionButton.onClick = [this] { commit(); };

    cancelButton.setButtonText ("CANCEL");
    cancelButton.onClick = [this] { hide(); };

    addAndMakeVisible (actionButton);
    addAndMakeVisible (cancelButton);

    // The card holds the keyboard while it is open, so the view's arrow keys rest; on the delete
    // card no button may hold it, or return would press that button. A click on the card leaves
    // the focus where it is (in the name field on the save card).
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    actionButton.setWantsKeyboardFocus (false);
    cancelButton.setWantsKeyboardFocus (false);
    // Hidden until showSave or showDelete opens a card.
    setVisible (false);
}

PresetOverlay::~PresetOverlay() = default;

void PresetOverlay::showSave (const juce::String& proposedName,
                              std::function<bool (const juce::String&)> exists)
{
    saveMode = true;
    // Stored so saveHint can ask about the current text each time the card is painted.
    nameExists = std::move (exists);
    actionButton.setButtonText ("SAVE");

    nameEditor.setVisible (true);
    // Setting the text this way fires no onTextChange, so the repaint at the end of this method
    // refreshes the hint.
    nameEditor.setText (proposedName, juce::dontSendNotification);
    // Selecting the whole proposed name lets the first keystroke replace it.
    nameEditor.selectAll();

    setVisible (true);
    toFront (true);
    // This moves the keyboard from the overlay to the name field, because saveMode is already
    // true.
    holdKeyboard();
    repaint();
}

void PresetOverlay::showDelete (const juce::String& name)
{
    saveMode = false;
    // Only the question text uses this name; onDelete takes no argument, so the caller must know
    // which preset it means.
    deleteName = name;
    actionButton.setButtonText ("DELETE");
    nameEditor.setVisible (false);

    setVisible (true);
    toFront (true);
    repaint();
}

void PresetOverlay::holdKeyboard()
{
    if (saveMode)
        nameEditor.grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

void PresetOverlay::commit()
{
    if (!saveMode)
    {
        // Hiding comes before the callback, so a callback that opens a card again is not closed
        // straight afterwards.
        hide();

        if (onDelete)
            onDelete();

        return;
    }

    // A name that gives no file name (blank, or only characters files cannot hold) saves nothing.
    const auto name = nameEditor.getText().trim();

    // An unusable name returns with the card still open, and the hint at that point reads "Type a
    // name".
    if (!KnockProcessor::isUsablePresetName (name))
        return;

    hide();

    if (onSave)
        onSave (name);
}

void PresetOverlay::hide() { setVisible (false); }

juce::Rectangle<int> PresetOverlay::cardBounds() const
{
    // Integer division truncates, so an odd leftover puts the card one pixel toward the top left.
    return {(getWidth() - cardWidth) / 2, (getHeight() - cardHeight) / 2, cardWidth, cardHeight};
}

juce::String PresetOverlay::saveHint() const
{
    const auto name = nameEditor.getText().trim();

    if (!KnockProcessor::isUsablePresetName (name))
        return typeANameHint;

    // nameExists may be empty, and then no name is ever reported as a replacement.
    if (nameExists && nameExists (name))
        return replaceHint;

    return whereHint;
}

void PresetOverlay::mouseDown (const juce::MouseEvent& event)
{
    // A press on the veil outside the card cancels like CANCEL. A press on the card's own
    // background does nothing.
    if (!cardBounds().contains (event.getPosition()))
        hide();
}

bool PresetOverlay::keyPressed (const juce::KeyPress& key)
{
    // Deleting takes a click on DELETE: return and escape do nothing on that card.
    const auto code = key.getKeyCode();
    // On the save card every key returns false and goes on up to the parent. Returning true here
    // only swallows return and escape on the delete card.
    return !saveMode && (code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey);
}

void PresetOverlay::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background.withAlpha (static_cast<juce::uint8> (166)));

    const auto card = cardBounds();
    const auto origin = card.getPosition().toFloat();
    // Converts a box given relative to the card into overlay coordinates.
    const auto at = [&card] (juce::Rectangle<int> box) { return box + card.getPosition(); };

    g.setColour (Palette::panel);
    g.fillRoundedRectangle (card.toFloat(), cornerRadius);
    g.setColour (Palette::gold.withAlpha (static_cast<juce::uint8> (153)));
    // This outline is hard-coded to a 440 x 178 card, inset half a pixel so the stroke lands on
    // whole pixels. It must change with cardWidth and cardHeight.
    g.drawRoundedRectangle (
        juce::Rectangle<float> (0.5f, 0.5f, 439.0f, 177.0f) + origin, cornerRadius, 1.2f);

    g.setColour (Palette::gold);
    g.setFont (makeFont (14.0f, true, 0.08f));
    g.drawText (saveMode ? "SAVE PRESET" : "DELETE PRESET",
                at (titleBox),
                juce::Justification::centredLeft,
                true);

    if (saveMode)
    {
        g.setColour (Palette::textDim);
        g.setFont (makeFont (11.5f));
        // The hint is recomputed on every paint, and the field's text-change repaint is what
        // drives it.
        g.drawText (saveHint(), at (hintBox), juce::Justification::centredLeft, true);
    }
    else
    {
        g.setColour (Palette::text);
        g.setFont (makeFont (13.0f));
        g.drawText ("Delete \"" + deleteName + "\" from your presets?",
                    at (questionBox),
                    juce::Justification::centredLeft,
                    true);
    }
}

void PresetOverlay::resized()
{
    // The child components follow the card's origin, so resizing the overlay centres them again
    // together with the card.
    const auto origin = cardBounds().getPosition();
    nameEditor.setBounds (editorBox + origin);
    cancelButton.setBounds (cancelBox + origin);
    actionButton.setBounds (actionBox + origin);
}
} // namespace knock
