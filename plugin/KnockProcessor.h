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

    /** Records every parameter value as the loaded preset's, so later edits can be detected. */
    void rememberPresetValues();

    /** True for the parameters that no preset reads or changes. */
    static bool isPresetExcluded (const juce::String& id);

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
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnockProcessor)
};
