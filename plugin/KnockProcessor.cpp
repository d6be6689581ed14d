/*
 * Wraps the engine in the plug-in shell. The constructor declares the buses and the parameter
 * state. prepareToPlay sizes the engine and the matching dry delays and reports the latency.
 * processBlock meters the input, delays a dry copy, runs the engine, crossfades to the dry copy
 * under bypass, then guards and meters the output. The bypass ramp is a member, so a fade carries
 * on across blocks.
 */
#include "plugin/KnockProcessor.h"

#include "editor/KnockEditor.h"
#include "plugin/ParamIds.h"
#include "plugin/ParameterLayout.h"
#include "plugin/StateProperties.h"

#include <cmath>

namespace
{
// Passed to each dry delay's prepare as the second argument, beside the engine latency.
constexpr int dryDelayMargin = 16;
// Bypass ramp length: at 48 kHz the step is 1 / (48000 × 0.015) = 1/720, so a full fade takes 720
// samples.
constexpr float bypassFadeSeconds = 0.015f;
// Every output sample is clamped to this linear bound, about +12 dB: a runaway 10.0 leaves as 4.0.
constexpr float outputLimit = 4.0f;

bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}

// The held peak only ever rises here; the editor empties it by exchanging with 0.
void raisePeak (std::atomic<float>& held, float blockPeak) noexcept
{
    held.exchange (std::max (held.load(), blockPeak));
}
} // namespace

KnockProcessor::KnockProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Knock", knock::createParameterLayout())
{
    // processBlock uses this pointer without a null check, so the layout must keep a bypass
    // parameter.
    bypassParameter = apvts.getParameter (knock::ParamIds::bypass);
    // Starts on factory preset 0 and records the defaults as its values, so a fresh instance
    // counts as an unedited preset.
    apvts.state.setProperty (knock::StateProperties::preset, 0, nullptr);
    rememberPresetValues();
}

KnockProcessor::~KnockProcessor() = default;

const juce::String KnockProcessor::getName() const { return "Knockwell"; }

void KnockProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    sampleRate = newSampleRate;
    engine.prepare (sampleRate, samplesPerBlock);

    // The dry delays get the engine's latency so that the bypass path lines up in time with the
    // processed signal.
    const auto latency = engine.getLatencySamples();
    setLatencySamples (latency);

    for (auto& line : dryDelays)
        line.prepare (latency, dryDelayMargin);

    // Snapping the ramp to the current bypass state avoids a fade right after preparing.
    bypassFade = bypassParameter->getValue() > 0.5f ? 1.0f : 0.0f;
    dryBuffer.setSize (2, samplesPerBlock, false, false, true);
}

void KnockProcessor::releaseResources() {}

void KnockProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto n = buffer.getNumSamples();
    auto input = getBusBuffer (buffer, true, 0);
    auto output = getBusBuffer (buffer, false, 0);
    // Only the first two output channels are processed; zero channels or zero samples return at
    // once.
    const auto numChannels = std::min (output.getNumChannels(), 2);

    if (numChannels == 0 || n == 0)
        return;

    const float* sidechain[2] = { nullptr, nullptr };
    int numSidechain = 0;

    // A disabled sidechain gives zero channels, so the engine then gets a null sidechain and a
    // count of 0.
    if (getBusCount (true) > 1)
    {
        auto side = getBusBuffer (buffer, true, 1);
        numSidechain = std::min (side.getNumChannels(), 2);

        for (int c = 0; c < numSidechain; ++c)
            sidechain[c] = side.getReadPointer (c);
    }

    // Input peak of the raw input; a non-finite sample must not poison the meter.
    float inPeak = 0.0f;

    for (int c = 0; c < input.getNumChannels(); ++c)
    {
        const auto* samples = input.getReadPointer (c);

        for (int i = 0; i < n; ++i)
            if (std::isfinite (samples[i]))
                inPeak = std::max (inPeak, std::abs (samples[i]));
    }

    raisePeak (inputPeak, inPeak);

    // A block longer than the prepared size grows the buffer here rather than being written past
    // its end.
    if (dryBuffer.getNumSamples() < n)
        dryBuffer.setSize (2, n, false, false, true);

    // This reads before the engine runs, while the output channels still hold the input, since the
    // layout check makes main in and out equal. On mono both lines take channel 0, so the second
    // delay keeps being fed.
    for (int line = 0; line < 2; ++line)
    {
        const auto* source = output.getReadPointer (std::min (line, numChannels - 1));
        auto* dest = dryBuffer.getWritePointer (line);
        auto& delay = dryDelays[static_cast<size_t> (line)];

        for (int i = 0; i < n; ++i)
            dest[i] = delay.process (source[i]);
    }

    const auto params = knock::EngineParams::fromParameters (apvts);
    float* io[2] = { output.getWritePointer (0), numChannels > 1 ? output.getWritePointer (1) : nullptr };

    engine.processInChunks (params, io, numChannels, numSidechain > 0 ? sidechain : nullptr, numSidechain, n);

    const auto bypassed = bypassParameter->getValue() > 0.5f;
    const auto step = 1.0f / (static_cast<float> (sampleRate) * bypassFadeSeconds);

    // Each sample moves the fade one step toward 1 when bypassed or toward 0 otherwise. At a fade
    // of 0.25 a sample is 0.75 engine plus 0.25 dry.
    for (int i = 0; i < n; ++i)
    {
        bypassFade = juce::jlimit (0.0f, 1.0f, bypassFade + (bypassed ? step : -step));

        if (bypassFade >= 1.0f)
        {
            // Fully bypassed: exactly the dry signal, whatever the engine produced.
            for (int c = 0; c < numChannels; ++c)
                io[c][i] = dryBuffer.getSample (c, i);
        }
        else if (bypassFade > 0.0f)
        {
            for (int c = 0; c < numChannels; ++c)
                io[c][i] += (dryBuffer.getSample (c, i) - io[c][i]) * bypassFade;
        }
    }

    // Any non-finite sample resets the engine, silences the whole output bus and stops the scan.
    // Until that happens, each sample is clamped to ±outputLimit.
    bool cleared = false;

    for (int c = 0; c < numChannels && ! cleared; ++c)
    {
        auto* samples = io[c];

        for (int i = 0; i < n; ++i)
        {
            if (! std::isfinite (samples[i]))
            {
                engine.reset();
                output.clear();
                cleared = true;
                break;
            }

            samples[i] = juce::jlimit (-outputLimit, outputLimit, samples[i]);
        }
    }

    float outPeak = 0.0f;

    if (! cleared)
        for (int c = 0; c < numChannels; ++c)
            outPeak = std::max (outPeak, output.getMagnitude (c, 0, n));

    raisePeak (outputPeak, outPeak);
}

// The host may keep processing for five seconds after the input stops.
double KnockProcessor::getTailLengthSeconds() const { return 5.0; }
bool KnockProcessor::acceptsMidi() const { return false; }
bool KnockProcessor::producesMidi() const { return false; }
// Offering this parameter lets a host bypass through it, so host bypass also goes through the dry
// crossfade.
juce::AudioProcessorParameter* KnockProcessor::getBypassParameter() const { return bypassParameter; }

juce::AudioProcessorEditor* KnockProcessor::createEditor()
{
    return new KnockEditor (*this);
}

bool KnockProcessor::hasEditor() const { return true; }
// One empty program; presets are handled by the processor's own preset methods.
int KnockProcessor::getNumPrograms() { return 1; }
int KnockProcessor::getCurrentProgram() { return 0; }
void KnockProcessor::setCurrentProgram (int) {}
const juce::String KnockProcessor::getProgramName (int) { return {}; }
void KnockProcessor::changeProgramName (int, const juce::String&) {}

// The main output must be mono or stereo and must match the main input. A sidechain may be
// disabled, mono or stereo. For example, mono in with stereo out is refused.
bool KnockProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.getMainOutputChannelSet();

    if (! isMonoOrStereo (mainOut))
        return false;

    if (layouts.getMainInputChannelSet() != mainOut)
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        const auto& side = layouts.inputBuses.getReference (1);

        if (! side.isDisabled() && ! isMonoOrStereo (side))
            return false;
    }

    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KnockProcessor();
}
