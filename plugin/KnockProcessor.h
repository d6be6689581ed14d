#pragma once

#include "dsp/Engine.h"
#include "dsp/LatencyDelay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <map>

/** The plug-in the host creates: identity, buses, parameters, the per-block shell around the
    engine, host state and presets. */
class KnockProcessor : public juce::AudioProcessor
{
public:
    KnockProcessor();
    ~KnockProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Applies factory preset `index`: its stored values, every other parameter at its default.
        An index outside the table changes nothing. */
    void loadFactoryPreset (int index);

    /** A source pill click: loads that source's starter preset when the current preset is "Default"
        or a starter and unedited, else only sets the source. Returns the loaded index, or -1. */
    int selectSource (int sourceIndex);

    /** True when no parameter but bypass, input and source has moved since the last preset load
        or save. */
    bool isPresetUnchanged() const;

    /** Records every parameter value as the loaded preset's, so later edits can be detected. */
    void rememberPresetValues();

    /** True for the parameters that no preset reads or changes. */
    static bool isPresetExcluded (const juce::String& id);

    /** Sets the source choice to an entry index, as one host gesture when it changes. */
    void setSourceParameter (float source);

    /** Documents/Knockwell/Presets, where presets are saved. */
    static juce::File userPresetFolder();

    /** False for a name that gives no file name once trimmed and cleared of the characters file
        names cannot hold (blank, or only such characters). */
    static bool isUsablePresetName (const juce::String& name);

    /** The file a preset of that name is saved to, whether or not it exists. */
    static juce::File userPresetFile (const juce::String& name);

    /** Every preset file of the current and the older folder, sorted by name. */
    static juce::Array<juce::File> listUserPresets();

    /** The listed file of that name, else the file it would be saved to. */
    static juce::File findUserPreset (const juce::String& name);

    /** Natural, case-ignoring order of the files' names. */
    static bool comparePresetFiles (const juce::File& a, const juce::File& b);

    /** Writes every preset parameter to the file for the name and makes it the current preset. */
    bool saveUserPreset (const juce::String& name);

    /** Applies a preset file and makes it the current preset; false, changing nothing, when it is
        not one. */
    bool loadUserPreset (const juce::File& file);

    /** Deletes a preset file of the preset folders; forgets the current preset's name when it is
        this file. */
    bool deleteUserPreset (const juce::File& file);

    juce::AudioProcessorValueTreeState apvts;
    knock::Engine engine;
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<float> outputPeak { 0.0f };
    double sampleRate = 48000.0;
    juce::RangedAudioParameter* bypassParameter = nullptr;
    std::array<knock::LatencyDelay, 2> dryDelays;
    float bypassFade = 0.0f;
    juce::AudioBuffer<float> dryBuffer;
    std::atomic<int> currentPreset { 0 };
    juce::String currentUserPreset;
    std::map<juce::String, float> rememberedValues;

private:
    // Sets a parameter as one host gesture, only when it differs from the target by more than 1e-6.
    static void setAsGesture (juce::RangedAudioParameter& parameter, float normalisedTarget);
    // Gives each preset parameter its value from the map (own units), or its default when absent.
    void applyPresetValues (const std::map<juce::String, float>& plainValues);
    void makeUserPresetCurrent (const juce::String& name);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnockProcessor)
};
