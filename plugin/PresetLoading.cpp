#include "plugin/KnockProcessor.h"

#include "plugin/ParamIds.h"

bool KnockProcessor::isPresetExcluded (const juce::String& id)
{
    return id == knock::ParamIds::bypass || id == knock::ParamIds::inGain;
}

void KnockProcessor::rememberPresetValues()
{
    rememberedValues.clear();

    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (! isPresetExcluded (ranged->getParameterID()))
                rememberedValues[ranged->getParameterID()] = ranged->getValue();
}
