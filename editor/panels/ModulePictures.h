#pragma once

#include "editor/panels/Live.h"

#include <array>

class KnockProcessor;

namespace knock
{
/** The DRIVE tiles' picture: two cycles of a sine pushed through a mode's shaper, scaled to a
    peak of about 1. Modes outside 0..4 draw TAPE. */
float driveTileCurve (int mode, float x);

/** The BOOM tiles' picture: 0 RESONATE a steadily decaying sine; any other mode SUB, a sine
    whose pitch falls at the start and that decays more slowly. */
float boomTileCurve (int mode, float x);

/** The ROOM tiles' picture: the first 100 ms of the room envelope, mapped to -0.9..0.9. */
float roomTileCurve (int type, float x);

/** The room's level after a hit, 0..1: silent during the pre-delay, then a fade-in and a decay
    that loses 60 dB over the decay time (types 0 ROOM, 1 STUDIO), a slow sink closed by the gate
    (2 GATED), or a swell up to the gate time (any other type: REVERSE). Times in ms, the decay
    in seconds. */
float roomEnvelope (int type, float timeMs, float preDelayMs, float decaySeconds, float gateMs);

/** The DRIVE picture: two cycles of a sine, clean and through the engine's drive stage at the
    current settings. */
class DriveWave : public Live
{
public:
    static constexpr int numPoints = 241;

    explicit DriveWave (KnockProcessor& processor);

    void tick() override;
    void paint (juce::Graphics& g) override;

    /** The drawn wave's samples (amplitude 0.35 before the stage), driven or clean. */
    std::array<float, numPoints> wave (bool driven) const;

    KnockProcessor& processor;
    /** `drive` (dB), `driveMode`, `driveMix` (%), `driveOn`. */
    std::array<float, 4> cachedValues {-1.0f, -1.0f, -1.0f, -1.0f};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveWave)
};

/** The BOOM picture: the generator's decaying tone across its decay time, or only its envelope
    when the cycles would be too dense to see. */
class BoomView : public Live
{
public:
    explicit BoomView (KnockProcessor& processor);

    void tick() override;
    void paint (juce::Graphics& g) override;

    /** The tone's frequency as drawn: `boomFreq`, on the nearest note when snapped. */
    float shownFrequency() const;
    /** Seconds to fall 60 dB. */
    float decaySeconds() const;
    /** The time across the picture, in seconds. */
    float spanSeconds() const;
    /** The span as the picture writes it, e.g. "300 ms". */
    juce::String label() const;

    KnockProcessor& processor;
    /** `boomFreq` (Hz), `boomDecay` (%), `boomMode`, `boomSnap`, `boom` (%). */
    std::array<float, 5> cachedValues {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoomView)
};

/** The ROOM picture: the room's level envelope after a hit, with the dry hit marked at 0. */
class TailView : public Live
{
public:
    explicit TailView (KnockProcessor& processor);

    void tick() override;
    void paint (juce::Graphics& g) override;

    /** The time across the picture, in ms. */
    float spanMs() const;
    /** The span as the picture writes it: "300 ms", "5.6 s". */
    juce::String label() const;

    KnockProcessor& processor;
    /** `roomMode`, `roomPre` (ms), `roomDecay` (s), `roomGate` (ms). */
    std::array<float, 4> cachedValues {-1.0f, -1.0f, -1.0f, -1.0f};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TailView)
};
} // namespace knock
