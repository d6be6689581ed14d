/*
 * Lists every parameter the plugin must publish, in order, with its id, display name, kind, range,
 * default value, centre and the text its default shows. Tests compare the processor's layout
 * against this table row by row, so any change in order, range, default or text formatting must be
 * made here too.
 */
#pragma once

// The parameter layout as the host must see it, in host order. For choices start and end are the
// index range; centre is set only for continuous ranges.
namespace knock::test
{
// How a row's range is to be checked.
enum class Kind
{
    // An on/off switch with range 0 to 1 and default text "On" or "Off".
    flag,
    // A list whose start and end are entry indices; source 0 to 5 means six entries, and the
    // default text is the name of the default entry.
    choice,
    // A plain range with no centre.
    stepped,
    // A range whose centre field is set; only these rows have a non-zero centre.
    centred
};

struct Row
{
    const char* id;
    const char* name;
    Kind kind;
    // For choices, defaultValue is an index; glueRatio's 2 shows as "4:1".
    float start, end, defaultValue, centre;
    // The exact text the default value must show, including sign, decimals and unit, e.g. "+14
    // dB", "1.00 kHz", "-0.3 dB".
    const char* defaultText;
};

// inline constexpr lets this header be included in several test files without clashing
// definitions.
inline constexpr Row expectedLayout[] = {
    { "bypass", "Bypass", Kind::flag, 0, 1, 0, 0, "Off" },
    { "source", "Source", Kind::choice, 0, 5, 0, 0, "KIT" },
    { "inGain", "Input", Kind::stepped, -24, 24, 0, 0, "0.0 dB" },
    { "outGain", "Output", Kind::stepped, -24, 24, 0, 0, "0.0 dB" },
    { "mix", "Mix", Kind::stepped, 0, 100, 100, 0, "100%" },
    { "autoLevel", "Auto Level", Kind::flag, 0, 1, 1, 0, "On" },
    { "punchOn", "Punch On", Kind::flag, 0, 1, 1, 0, "On" },
    { "punch", "Punch", Kind::stepped, -100, 200, 0, 0, "0%" },
    { "sustain", "Sustain", Kind::stepped, -100, 100, 0, 0, "0%" },
    { "punchSpeed", "Punch Window", Kind::stepped, 0, 100, 50, 0, "50%" },
    { "glueOn", "Glue On", Kind::flag, 0, 1, 1, 0, "On" },
    { "glue", "Glue", Kind::stepped, 0, 100, 0, 0, "0%" },
    { "glueRatio", "Glue Ratio", Kind::choice, 0, 3, 2, 0, "4:1" },
    { "glueAttack", "Glue Attack", Kind::choice, 0, 5, 4, 0, "10" },
    { "glueRelease", "Glue Release", Kind::choice, 0, 4, 4, 0, "AUTO" },
    { "glueMakeup", "Glue Makeup", Kind::stepped, -12, 24, 0, 0, "0.0 dB" },
    { "glueKey", "Glue Key", Kind::choice, 0, 1, 0, 0, "INTERNAL" },
    { "glueMix", "Glue Mix", Kind::stepped, 0, 100, 100, 0, "100%" },
    { "smashOn", "Smash On", Kind::flag, 0, 1, 1, 0, "On" },
    { "smash", "Smash", Kind::stepped, 0, 100, 0, 0, "0%" },
    { "smashCrush", "Smash Crush", Kind::stepped, 0, 40, 14, 0, "+14 dB" },
    { "smashAttack", "Smash Attack", Kind::centred, 0.05f, 30, 0.8f, 2, "0.8 ms" },
    { "smashRelease", "Smash Release", Kind::centred, 20, 1000, 90, 150, "90 ms" },
    { "smashTone", "Smash Tone", Kind::stepped, -100, 100, 15, 0, "+15%" },
    { "smashKey", "Smash Key", Kind::choice, 0, 1, 0, 0, "INTERNAL" },
    { "driveOn", "Drive On", Kind::flag, 0, 1, 1, 0, "On" },
    { "drive", "Drive", Kind::stepped, 0, 48, 0, 0, "0.0 dB" },
    { "driveMode", "Drive Mode", Kind::choice, 0, 4, 0, 0, "TAPE" },
    { "driveTone", "Drive Tone", Kind::stepped, -100, 100, 0, 0, "0%" },
    { "driveDamp", "Drive Damp", Kind::centred, 1500, 20000, 20000, 7000, "20.0 kHz" },
    { "driveMix", "Drive Mix", Kind::stepped, 0, 100, 100, 0, "100%" },
    { "boomOn", "Boom On", Kind::flag, 0, 1, 1, 0, "On" },
    { "boom", "Boom", Kind::stepped, 0, 100, 0, 0, "0%" },
    { "boomMode", "Boom Mode", Kind::choice, 0, 1, 0, 0, "RESONATE" },
    { "boomFreq", "Boom Freq", Kind::centred, 30, 250, 55, 70, "55 Hz" },
    { "boomDecay", "Boom Decay", Kind::stepped, 0, 100, 40, 0, "40%" },
    { "boomSnap", "Boom Snap To Note", Kind::flag, 0, 1, 0, 0, "Off" },
    { "toneOn", "Tone On", Kind::flag, 0, 1, 1, 0, "On" },
    { "lowCut", "Low Cut", Kind::centred, 20, 500, 20, 80, "20 Hz" },
    { "lowGain", "Low", Kind::stepped, -18, 18, 0, 0, "0.0 dB" },
    { "lowFreq", "Low Freq", Kind::centred, 30, 400, 80, 100, "80 Hz" },
    { "midGain", "Mid", Kind::stepped, -18, 18, 0, 0, "0.0 dB" },
    { "midFreq", "Mid Freq", Kind::centred, 150, 8000, 1000, 1000, "1.00 kHz" },
    { "midQ", "Mid Q", Kind::centred, 0.3f, 6, 0.9f, 1, "0.90" },
    { "highGain", "High", Kind::stepped, -18, 18, 0, 0, "0.0 dB" },
    { "highFreq", "High Freq", Kind::centred, 1500, 16000, 7000, 6000, "7.00 kHz" },
    { "highCut", "High Cut", Kind::centred, 1500, 20000, 20000, 7000, "20.0 kHz" },
    { "roomOn", "Room On", Kind::flag, 0, 1, 1, 0, "On" },
    { "room", "Room", Kind::stepped, 0, 100, 0, 0, "0%" },
    { "roomMode", "Room Mode", Kind::choice, 0, 3, 0, 0, "ROOM" },
    { "roomSize", "Room Size", Kind::stepped, 0, 100, 40, 0, "40%" },
    { "roomDecay", "Room Decay", Kind::centred, 0.1f, 5, 0.6f, 0.8f, "600 ms" },
    { "roomGate", "Gate Time", Kind::centred, 40, 800, 260, 250, "260 ms" },
    { "roomPre", "Pre-Delay", Kind::stepped, 0, 80, 4, 0, "4.0 ms" },
    { "roomTone", "Room Tone", Kind::centred, 1000, 18000, 8000, 6000, "8.00 kHz" },
    { "roomLowCut", "Room Low Cut", Kind::centred, 20, 800, 150, 150, "150 Hz" },
    { "roomWidth", "Room Width", Kind::stepped, 0, 150, 100, 0, "100%" },
    { "clipOn", "Clip On", Kind::flag, 0, 1, 1, 0, "On" },
    { "clipPush", "Clip Push", Kind::stepped, 0, 24, 0, 0, "0.0 dB" },
    { "clipCeiling", "Clip Ceiling", Kind::stepped, -18, 0, -0.3f, 0, "-0.3 dB" },
    { "clipKnee", "Clip Knee", Kind::stepped, 0, 100, 30, 0, "30%" },
    { "keyHpf", "Key High-Pass", Kind::centred, 20, 500, 60, 90, "60 Hz" },
    { "duck", "Duck", Kind::stepped, 0, 100, 0, 0, "0%" },
    { "duckRelease", "Duck Release", Kind::centred, 20, 1000, 160, 180, "160 ms" },
    { "duckTarget", "Duck Target", Kind::choice, 0, 1, 0, 0, "WHOLE BUS" },
};
} // namespace knock::test
