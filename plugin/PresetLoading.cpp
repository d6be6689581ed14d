/*
 * Applies presets to the host parameters and tracks whether they have been edited since. Loads go
 * through applyPresetValues, which turns plain values into normalised ones and sets each one as a
 * host gesture. rememberPresetValues then snapshots the normalised values that isPresetUnchanged
 * later compares against. selectSource builds on both to switch starter presets.
 */
#include "plugin/KnockProcessor.h"

#include "plugin/ChoiceNames.h"
#include "plugin/FactoryPresets.h"
#include "plugin/ParamIds.h"
#include "plugin/StateProperties.h"

#include <cmath>

namespace
{
// On normalised values: below the first a parameter is left alone; above the second it counts as
// edited.
constexpr float changeTolerance = 1.0e-6f;
// At 1e-4, a 0 to 100 parameter has to move only 0.01, less than its 0.1 step, to count as edited.
constexpr float editTolerance = 1.0e-4f;
} // namespace

// Only bypass and input gain; source is excluded just from the edit check.
bool KnockProcessor::isPresetExcluded (const juce::String& id)
{
    return id == knock::ParamIds::bypass || id == knock::ParamIds::inGain;
}

// Values are stored normalised, as isPresetUnchanged compares them.
void KnockProcessor::rememberPresetValues()
{
    rememberedValues.clear();

    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (! isPresetExcluded (ranged->getParameterID()))
                rememberedValues[ranged->getParameterID()] = ranged->getValue();
}

bool KnockProcessor::isPresetUnchanged() const
{
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            continue;

        const auto& id = ranged->getParameterID();

        if (isPresetExcluded (id) || id == knock::ParamIds::source)
            continue;

        const auto remembered = rememberedValues.find (id);

        // An id with no remembered value counts as edited. After rememberedValues is cleared,
        // every preset reads as changed until the next snapshot.
        if (remembered == rememberedValues.end()
            || std::abs (remembered->second - ranged->getValue()) > editTolerance)
            return false;
    }

    return true;
}

void KnockProcessor::setAsGesture (juce::RangedAudioParameter& parameter, float normalisedTarget)
{
    // Skipping near-equal values keeps a load from sending host gestures for parameters that
    // already match.
    if (std::abs (parameter.getValue() - normalisedTarget) > changeTolerance)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (normalisedTarget);
        parameter.endChangeGesture();
    }
}

void KnockProcessor::applyPresetValues (const std::map<juce::String, float>& plainValues)
{
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr || isPresetExcluded (ranged->getParameterID()))
            continue;

        const auto stored = plainValues.find (ranged->getParameterID());
        // Stored values are plain (own units) and are converted. An absent id falls back to the
        // default, which is already normalised.
        const auto target = stored != plainValues.end() ? ranged->convertTo0to1 (stored->second)
                                                        : ranged->getDefaultValue();
        setAsGesture (*ranged, target);
    }
}

void KnockProcessor::loadFactoryPreset (int index)
{
    const auto& presets = knock::getFactoryPresets();

    if (index < 0 || index >= static_cast<int> (presets.size()))
        return;

    // Later entries win, as a walk through the stored values would give.
    std::map<juce::String, float> values;

    for (const auto& stored : presets[static_cast<size_t> (index)].values)
        values[stored.paramId] = stored.value;

    applyPresetValues (values);

    // The state properties are set after the values, and the snapshot is taken last, so it records
    // the values just applied.
    currentPreset.exchange (index);
    currentUserPreset = {};
    apvts.state.setProperty (knock::StateProperties::preset, index, nullptr);
    apvts.state.setProperty (knock::StateProperties::userPreset, juce::String(), nullptr);
    rememberPresetValues();
}

void KnockProcessor::setSourceParameter (float source)
{
    if (auto* parameter = apvts.getParameter (knock::ParamIds::source))
        setAsGesture (*parameter, parameter->convertTo0to1 (source));
}

int KnockProcessor::selectSource (int sourceIndex)
{
    // An out-of-range source index is clamped. Preset 0 counts as a starter even when its entry is
    // not marked as one.
    const auto source = juce::jlimit (0, knock::sourceNames.size() - 1, sourceIndex);
    const auto unchanged = isPresetUnchanged();
    const auto current = currentPreset.load();
    const auto& presets = knock::getFactoryPresets();
    const auto numPresets = static_cast<int> (presets.size());
    const auto onStarter = current == 0
                           || (current >= 1 && current < numPresets
                               && presets[static_cast<size_t> (current)].isStarter);

    if (unchanged && onStarter)
    {
        for (int i = 0; i < numPresets; ++i)
        {
            const auto& candidate = presets[static_cast<size_t> (i)];

            // The first starter whose category equals the source name wins. If it is already
            // loaded, the loop stops and only the source is set.
            if (candidate.isStarter && candidate.category == knock::sourceNames[source])
            {
                if (i == current)
                    break;

                loadFactoryPreset (i);
                return i;
            }
        }
    }

    // Reached when the preset was edited, is not a starter, or has no matching starter; returns -1
    // because nothing was loaded.
    setSourceParameter (static_cast<float> (source));
    return -1;
}
