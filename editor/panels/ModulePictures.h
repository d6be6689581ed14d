#pragma once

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
} // namespace knock
