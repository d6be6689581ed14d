#include "editor/KnockEditor.h"

#include "editor/ScaleSetting.h"
#include "plugin/KnockProcessor.h"

using knock::EditorSize;

KnockEditor::KnockEditor (KnockProcessor& p) : juce::AudioProcessorEditor (p), view (p)
{
    addAndMakeVisible (view);
    setLookAndFeel (&look);

    settings = knock::openEditorSettings();
    const auto scale = knock::openingScale (settings->getDoubleValue (knock::scaleKey, 0.0),
                                            knock::primaryUserArea());

    setResizable (true, true);
    // 0.6 and 1.6 times the design size.
    setResizeLimits (744, 492, 1984, 1312);

    if (auto* sizeConstrainer = getConstrainer())
        sizeConstrainer->setFixedAspectRatio (EditorSize::aspectRatio);

    // Opening at the remembered size is not a choice of size: resized must not store it.
    const auto size = knock::editorSizeFor (scale);
    setSize (size.x, size.y);
    constructing = false;
}

KnockEditor::~KnockEditor() { setLookAndFeel (nullptr); }

void KnockEditor::resized()
{
    // Only the width sets the scale; the fixed aspect ratio gives the height.
    const auto scale = float (getWidth()) / float (EditorSize::width);
    view.setBounds (0, 0, EditorSize::width, EditorSize::height);
    view.setTransform (juce::AffineTransform::scale (scale));

    if (!constructing && settings != nullptr)
        settings->setValue (knock::scaleKey, double (scale));
}
