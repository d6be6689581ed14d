/*
 * Binds a choice parameter to a widget's shown index, with no undo manager. The widget and the int
 * are captured by pointer, so both must outlive the returned attachment. A value of 2.4 shows
 * index 2.
 */
#include "editor/ChoiceAttachment.h"

namespace knock
{
std::unique_ptr<juce::ParameterAttachment>
attachChoiceIndex (juce::RangedAudioParameter& parameter, juce::Component& widget, int& shownIndex)
{
    auto attachment = std::make_unique<juce::ParameterAttachment> (
        parameter,
        [component = &widget, shown = &shownIndex] (float value)
        {
            const auto index = juce::roundToInt (value);
            if (index != *shown)
            {
                *shown = index;
                component->repaint();
            }
        },
        nullptr);
    attachment->sendInitialUpdate();
    return attachment;
}
} // namespace knock
