/*
 * Tests how the editor picks and stores its size scale. openingScale turns a stored scale and an
 * optional display area into a scale, and editorSizeFor turns that scale into a window size from
 * the 1240 x 820 base. The fixture opens and closes editors against a settings file and can read
 * the stored scale back. Opening only reads that file, while a resize writes the single-precision
 * scale that the next opening uses. The last tests check the host-resize limits and that the
 * processor's editor hands its look to the view.
 */
#include "EditorFixture.h"

#include "editor/ScaleSetting.h"

#include <cmath>
#include <limits>
#include <optional>

using knock::test::EditorFixture;

TEST (ScaleSetting, FirstOpeningFitsTheDisplay)
{
    struct Case
    {
        const char* name;
        double stored;
        std::optional<juce::Rectangle<int>> userArea;
        double scale;
        int width, height;
    };
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    // A finite positive stored scale is clamped into 0.6..1.6 and wins over the display; zero,
    // negative and non-finite values count as none chosen, and the scale then comes from the
    // display area, or is 1.0 without one. Sizes are the base times the scale, cut down to whole
    // pixels: 1240 * 640 / 820 = 967.8 gives 967.
    const Case cases[] = {
        {"large display", 0.0, juce::Rectangle<int> (0, 0, 1920, 1040), 1.0, 1240, 820},
        {"small display", 0.0, juce::Rectangle<int> (0, 0, 1280, 720), 640.0 / 820.0, 967, 640},
        {"tiny display, clamped", 0.0, juce::Rectangle<int> (0, 0, 1024, 490), 0.6, 744, 492},
        {"no display", 0.0, std::nullopt, 1.0, 1240, 820},
        {"negative means none chosen",
         -0.5,
         juce::Rectangle<int> (0, 0, 1280, 720),
         640.0 / 820.0,
         967,
         640},
        {"nan means none chosen",
         nan,
         juce::Rectangle<int> (0, 0, 1280, 720),
         640.0 / 820.0,
         967,
         640},
        {"inf means none chosen",
         inf,
         juce::Rectangle<int> (0, 0, 1280, 720),
         640.0 / 820.0,
         967,
         640},
        {"-inf means none chosen", -inf, std::nullopt, 1.0, 1240, 820},
        {"stored wins over the display",
         1.25,
         juce::Rectangle<int> (0, 0, 1280, 720),
         1.25,
         1550,
         1025},
        {"stored above the range", 2.0, juce::Rectangle<int> (0, 0, 1280, 720), 1.6, 1984, 1312},
        {"stored below the range", 0.3, std::nullopt, 0.6, 744, 492},
        {"stored single-precision 0.9", double (0.9f), std::nullopt, double (0.9f), 1115, 737},
    };

    // The single-precision 0.9 case opens at 1115 x 737 because 1240 * 0.9f falls just under 1116.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto scale = knock::openingScale (c.stored, c.userArea);
        EXPECT_DOUBLE_EQ (scale, c.scale);
        EXPECT_EQ (knock::editorSizeFor (scale), juce::Point<int> (c.width, c.height));
    }
}

struct KnockEditorScale : EditorFixture
{
    // Reads the scale saved in the settings file as a VALUE element named scale, or -1 when the
    // file or the entry is missing.
    double storedScale() const
    {
        auto xml = juce::parseXML (settingsFile());
        if (xml == nullptr)
            return -1.0;
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "scale")
                return value->getStringAttribute ("val").getDoubleValue();
        return -1.0;
    }

    // Opens an editor, records its size and closes it again, so each call is a fresh opening.
    juce::Point<int> openedSize()
    {
        auto& e = openEditor();
        const juce::Point<int> size (e.getWidth(), e.getHeight());
        closeEditor();
        return size;
    }
};

TEST_F (KnockEditorScale, StoredScaleSetsTheWindowAndBadValuesCountAsMissing)
{
    // The size a first opening must have on this machine's main display; every value that counts
    // as missing must give it too.
    const auto firstSize =
        knock::editorSizeFor (knock::openingScale (0.0, knock::primaryUserArea()));
    ASSERT_FALSE (settingsFile().exists());
    EXPECT_EQ (openedSize(), firstSize);

    struct Case
    {
        const char* text;
        juce::Point<int> size;
    };
    // Texts that parse to a usable scale set the size. 0, negatives, nan, inf and non-numeric text
    // fall back to the first-opening size.
    const Case cases[] = {
        {"2.0", {1984, 1312}},
        {"1.0", {1240, 820}},
        {"0.8999999761581421", {1115, 737}},
        {"0", firstSize},
        {"-1.5", firstSize},
        {"nan", firstSize},
        {"inf", firstSize},
        {"big", firstSize},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        storeScaleText (c.text);
        EXPECT_EQ (openedSize(), c.size);
    }
}

TEST_F (KnockEditorScale, OpeningNeverWritesTheSettingsFile)
{
    openedSize();
    EXPECT_FALSE (settingsFile().exists());

    // 0.7 opens at 868 wide, whose own scale (0.7f) would read back differently if stored.
    storeScaleText ("0.7");
    const auto before = settingsFile().loadFileAsString();
    // 868 x 574 is 1240 x 820 times 0.7.
    EXPECT_EQ (openedSize(), juce::Point<int> (868, 574));
    EXPECT_EQ (settingsFile().loadFileAsString(), before);
}

TEST_F (KnockEditorScale, AResizeStoresTheSinglePrecisionScaleForTheNextOpening)
{
    auto& e = openEditor();
    // 1116 is 0.9 of 1240, so the editor's own scale is 0.9f. The view keeps its 1240 x 820 bounds
    // and is scaled by a transform.
    e.setSize (1116, 738);
    EXPECT_EQ (e.view.getBounds(), juce::Rectangle<int> (0, 0, 1240, 820));
    EXPECT_EQ (e.view.getTransform(), juce::AffineTransform::scale (0.9f));
    closeEditor();

    // 0.8999999761581421 is 0.9f widened to double, which reopens at 1115 x 737 rather than the
    // 1116 x 738 set here.
    EXPECT_EQ (storedScale(), 0.8999999761581421);
    EXPECT_EQ (openedSize(), juce::Point<int> (1115, 737));
}

TEST_F (KnockEditorScale, HostResizesKeepTheAspectRatioWithinTheLimits)
{
    auto& e = openEditor();
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_TRUE (e.isResizable());
    // The limits are the base size times 0.6 (744 x 492) and times 1.6 (1984 x 1312), at the base
    // aspect ratio.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1240.0 / 820.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 744);
    EXPECT_EQ (constrainer->getMinimumHeight(), 492);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1984);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1312);

    // A request that is too wide and at the wrong ratio is brought back within the maximum width
    // and to the base ratio, and the view's transform follows the new width.
    e.setBoundsConstrained ({0, 0, 5000, 600});
    EXPECT_LE (e.getWidth(), 1984);
    EXPECT_NEAR (double (e.getWidth()) / e.getHeight(), 1240.0 / 820.0, 0.01);
    EXPECT_EQ (e.view.getTransform(),
               juce::AffineTransform::scale (float (e.getWidth()) / 1240.0f));
}

TEST_F (KnockEditorScale, ProcessorCreatesThisEditorAndTheLookReachesTheView)
{
    // The caller owns the created editor, hence the unique_ptr.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor->createEditor());
    auto* knockEditor = dynamic_cast<KnockEditor*> (created.get());
    ASSERT_NE (knockEditor, nullptr);
    EXPECT_EQ (&knockEditor->view.getLookAndFeel(), &knockEditor->look);
    EXPECT_EQ (&knockEditor->view.presetBox.getLookAndFeel(), &knockEditor->look);
}
