/*
 * Tests PresetOverlay, a card over a translucent veil that names a preset to save or confirms
 * deleting one. The fixture gives the overlay the main view's 1240 × 820 bounds and hooks onSave
 * and onDelete. The hooks record what they receive and whether the overlay was still visible when
 * they ran. Key presses go to the name field and are followed by deliverPostedMessages, since
 * return and escape arrive asynchronously. The tests cover layout, the save hint, the confirm and
 * dismiss paths, the delete card's keys and the painted colours.
 */
#include "editor/PresetOverlay.h"

#include "PostedMessages.h"
#include "WidgetTestHelpers.h"
#include "editor/KnockLook.h"
#include "editor/Palette.h"

#include <gtest/gtest.h>

using knock::Palette;
using knock::test::clickAt;

namespace
{
/** An overlay the size of the main view, recording what its callbacks receive. */
struct Overlay : ::testing::Test
{
    void SetUp() override
    {
        // TearDown detaches the look again after each test.
        overlay.setLookAndFeel (&look);
        overlay.setBounds (0, 0, 1240, 820);
        overlay.onSave = [this] (const juce::String& name)
        {
            saved.add (name);
            // visibleInCallback lets tests check that the card was hidden before the callback ran.
            visibleInCallback = overlay.isVisible();
        };
        overlay.onDelete = [this]
        {
            ++deletes;
            visibleInCallback = overlay.isVisible();
        };
    }

    void TearDown() override { overlay.setLookAndFeel (nullptr); }

    void type (const juce::String& text)
    {
        // Selecting all first makes the insert replace the whole field, like typing over a
        // selection.
        overlay.nameEditor.selectAll();
        overlay.nameEditor.insertTextAtCaret (text);
    }

    /** A key on the name field; the field reports return and escape asynchronously. */
    bool press (int keyCode)
    {
        const auto handled = overlay.nameEditor.keyPressed (juce::KeyPress (keyCode));
        knock::test::deliverPostedMessages();
        return handled;
    }

    void click (juce::Button& button)
    {
        clickAt (button, button.getLocalBounds().getCentre().toFloat());
    }

    knock::KnockLook look;
    knock::PresetOverlay overlay;
    juce::StringArray saved;
    int deletes = 0;
    bool visibleInCallback = true;
};

// Exists check for the save card: only the exact string "Warm" counts as an existing preset.
bool existsOnlyWarm (const juce::String& name) { return name == "Warm"; }
} // namespace

TEST_F (Overlay, CardIsCentredWithItsControlsInPlace)
{
    EXPECT_FALSE (overlay.isVisible());
    // A 440 × 178 card centred in 1240 × 820 gives x = (1240 - 440) / 2 = 400 and y = (820 - 178)
    // / 2 = 321.
    EXPECT_EQ (overlay.cardBounds(), juce::Rectangle<int> (400, 321, 440, 178));
    EXPECT_EQ (overlay.nameEditor.getBounds(), juce::Rectangle<int> (422, 367, 396, 34));
    EXPECT_EQ (overlay.cancelButton.getBounds(), juce::Rectangle<int> (608, 453, 100, 30));
    EXPECT_EQ (overlay.actionButton.getBounds(), juce::Rectangle<int> (718, 453, 100, 30));
    EXPECT_EQ (overlay.cancelButton.getButtonText(), "CANCEL");

    // Odd sizes round toward zero, also when the view is smaller than the card.
    overlay.setSize (1241, 821);
    EXPECT_EQ (overlay.cardBounds().getPosition(), juce::Point<int> (400, 321));
    overlay.setSize (301, 101);
    // (301 - 440) / 2 = -69.5 becomes -69 and (101 - 178) / 2 = -38.5 becomes -38. The field keeps
    // its 22 and 46 px offsets, giving (-47, 8).
    EXPECT_EQ (overlay.cardBounds().getPosition(), juce::Point<int> (-69, -38));
    EXPECT_EQ (overlay.nameEditor.getPosition(), juce::Point<int> (-47, 8));
}

TEST_F (Overlay, SaveCardProposesANameAndHintsWhatASaveWouldDo)
{
    overlay.showSave ("Console Glue (mine)", existsOnlyWarm);

    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.saveMode);
    EXPECT_TRUE (overlay.nameEditor.isVisible());
    EXPECT_EQ (overlay.actionButton.getButtonText(), "SAVE");
    EXPECT_EQ (overlay.nameEditor.getText(), "Console Glue (mine)");
    // The proposed name starts fully selected, so typing replaces it.
    EXPECT_EQ (overlay.nameEditor.getHighlightedText(), "Console Glue (mine)");

    struct Case
    {
        const char* typed;
        const char* hint;
    };

    // Spaces are trimmed before the exists check, so "  Warm  " finds Warm. "warm" is new because
    // the check compares exactly. A name with no character usable in a file name asks for a name.
    const Case cases[] = {
        {"Console Glue (mine)", "Saved in Documents > Knockwell > Presets"},
        {"Warm", "This replaces your preset with the same name"},
        {"  Warm  ", "This replaces your preset with the same name"},
        {"warm", "Saved in Documents > Knockwell > Presets"},
        {"", "Type a name"},
        {"   ", "Type a name"},
        {"???", "Type a name"}, // no character of it can stand in a file name
        {" <:/> ", "Type a name"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        type (c.typed);
        EXPECT_EQ (overlay.saveHint(), c.hint);
    }

    // Without a check nothing counts as existing.
    overlay.showSave ("Warm", nullptr);
    EXPECT_EQ (overlay.saveHint(), "Saved in Documents > Knockwell > Presets");
}

TEST_F (Overlay, NamesThatGiveNoFileNameKeepTheCardOpen)
{
    overlay.showSave ("Proposal", existsOnlyWarm);

    for (const auto* name : {"", "   ", "???", "\"<>|"})
    {
        SCOPED_TRACE (name);
        type (name);
        // The field still reports return as handled, but with no usable name neither return, the
        // action button nor commit closes the card or calls onSave.
        EXPECT_TRUE (press (juce::KeyPress::returnKey));
        click (overlay.actionButton);
        overlay.commit();
        EXPECT_TRUE (overlay.isVisible());
    }

    EXPECT_TRUE (saved.isEmpty());
}

TEST_F (Overlay, ReturnOrSaveSavesTheTrimmedNameWithTheCardAlreadyClosed)
{
    const std::function<void (Overlay&)> confirms[] = {
        [] (Overlay& t) { t.press (juce::KeyPress::returnKey); },
        [] (Overlay& t) { t.click (t.overlay.actionButton); },
    };

    for (const auto& confirm : confirms)
    {
        saved.clear();
        visibleInCallback = true;
        overlay.showSave ("Proposal", existsOnlyWarm);
        type ("  Warm  ");
        // Each path must hide the card before onSave runs and pass the trimmed name.
        confirm (*this);

        EXPECT_FALSE (overlay.isVisible());
        EXPECT_FALSE (visibleInCallback);
        EXPECT_EQ (saved, juce::StringArray ("Warm"));
    }
}

TEST_F (Overlay, EscapeCancelAndTheVeilCloseWithoutSaving)
{
    const std::function<void (Overlay&)> dismissals[] = {
        [] (Overlay& t) { t.press (juce::KeyPress::escapeKey); },
        [] (Overlay& t) { t.click (t.overlay.cancelButton); },
        [] (Overlay& t) {
            clickAt (t.overlay, {20.0f, 20.0f});
        }, // veil, top left
        [] (Overlay& t) {
            clickAt (t.overlay, {399.0f, 400.0f});
        }, // just left of the card
        [] (Overlay& t) {
            clickAt (t.overlay, {600.0f, 499.0f});
        }, // just below it
    };

    for (const auto& dismiss : dismissals)
    {
        overlay.showSave ("Warm", existsOnlyWarm);
        dismiss (*this);
        EXPECT_FALSE (overlay.isVisible());
    }

    // Hiding resets nothing: the field keeps its text until the next card replaces it.
    EXPECT_EQ (overlay.nameEditor.getText(), "Warm");

    overlay.showSave ("Warm", existsOnlyWarm);
    // The card spans 400 to 839 by 321 to 498. Clicks on its first pixel, its last pixel and an
    // empty spot inside it keep it open.
    for (const auto corner :
         {juce::Point<float> (400.0f, 321.0f), {839.0f, 498.0f}, {420.0f, 480.0f}})
        clickAt (overlay, corner);

    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (saved.isEmpty());
    EXPECT_EQ (deletes, 0);
}

TEST_F (Overlay, DeleteCardAsksAboutTheNameAndConfirmsWithDelete)
{
    overlay.showSave ("Earlier", existsOnlyWarm);
    // showDelete replaces an open save card: saveMode turns false and the name field hides.
    overlay.showDelete ("Warm");

    EXPECT_TRUE (overlay.isVisible());
    EXPECT_FALSE (overlay.saveMode);
    EXPECT_EQ (overlay.deleteName, "Warm");
    EXPECT_FALSE (overlay.nameEditor.isVisible());
    EXPECT_EQ (overlay.actionButton.getButtonText(), "DELETE");

    click (overlay.cancelButton);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (deletes, 0);

    overlay.showDelete ("Warm");
    click (overlay.actionButton);
    EXPECT_FALSE (overlay.isVisible());
    // As with saving, the card is hidden before onDelete runs.
    EXPECT_FALSE (visibleInCallback);
    EXPECT_EQ (deletes, 1);
    EXPECT_TRUE (saved.isEmpty());
}

// Deleting takes a click on DELETE. The card holds the keyboard while open, return and escape do
// nothing there, and neither button can take the keyboard for return to press it.
TEST_F (Overlay, DeleteCardIgnoresReturnAndEscape)
{
    overlay.showDelete ("Warm");

    for (const auto key : {juce::KeyPress::returnKey, juce::KeyPress::escapeKey})
    {
        // The overlay reports both keys as handled, yet after posted messages are delivered the
        // card stays open and onDelete is never called.
        EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (key))) << key;
        knock::test::deliverPostedMessages();
        EXPECT_TRUE (overlay.isVisible()) << key;
    }

    EXPECT_EQ (deletes, 0);
    // Neither button takes keyboard focus, so return cannot press DELETE.
    EXPECT_FALSE (overlay.actionButton.getWantsKeyboardFocus());
    EXPECT_FALSE (overlay.cancelButton.getWantsKeyboardFocus());

    // The save card leaves its keys to the name field.
    overlay.showSave ("Warm", existsOnlyWarm);
    // On the save card the overlay returns false for return, leaving the key to the name field.
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (overlay.isVisible());
}

TEST_F (Overlay, DrawsTheVeilCardAndTexts)
{
    overlay.showSave ("Warm", existsOnlyWarm);
    const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds());

    // The veil at 0.65 over the view; the card opaque with a gold outline.
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 166);
    // Alpha 166 is 0.65 × 255 = 165.75 rounded; made opaque, the pixel is close to the background.
    EXPECT_TRUE (knock::test::near (image.getPixelAt (5, 5).withAlpha (1.0f), Palette::background));
    // (430, 430) lies inside the card between hint and buttons and is exactly the panel colour;
    // (403, 300) is above the card, so it matches the plain veil.
    EXPECT_EQ (image.getPixelAt (430, 430), Palette::panel);
    EXPECT_EQ (image.getPixelAt (403, 300), image.getPixelAt (5, 5));

    const auto countNear = [&image] (juce::Rectangle<int> box, juce::Colour colour, int tolerance)
    {
        int n = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                n += knock::test::near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
        return n;
    };

    // Outline along the top edge, gold at 0.6 over the panel.
    const auto outline =
        Palette::panel.overlaidWith (Palette::gold.withAlpha (static_cast<juce::uint8> (153)));
    // 153 of 255 is the 0.6 alpha. At least 300 of the 360 pixels along row 321, from x 440 to
    // 799, must be close to that blend.
    EXPECT_GT (countNear ({440, 321, 360, 1}, outline, 40), 300);

    // Title in gold, hint in its dim colour, each only inside its own box.
    EXPECT_GT (countNear ({422, 337, 396, 22}, Palette::gold, 8), 40);
    // The hint box sits under the name field; the band below it, above the buttons, must hold no
    // hint-coloured pixel at all.
    EXPECT_GT (countNear ({422, 403, 396, 20}, Palette::textDim, 24), 20);
    EXPECT_EQ (countNear ({422, 425, 396, 28}, Palette::textDim, 24), 0);

    overlay.showDelete ("Warm");
    const auto question = overlay.createComponentSnapshot (overlay.getLocalBounds());
    int textPixels = 0;
    // On the delete card the question is drawn where the name field was, rows 359 to 398.
    for (int y = 359; y < 399; ++y)
        for (int x = 422; x < 818; ++x)
            textPixels += knock::test::near (question.getPixelAt (x, y), Palette::text, 8) ? 1 : 0;
    EXPECT_GT (textPixels, 40);
}
