/*
 * Names a shared set of engine settings for the benchmarks. engagedParams turns on punch, tone,
 * duck and auto level, and everyModule adds the remaining modules on top of that. The settings
 * table pairs each name with a function that edits params in place, and settingNamed looks a
 * setting up by name, falling back to the defaults.
 */
#pragma once

#include "dsp/EngineParams.h"

#include <string_view>

namespace knock::bench
{
/** PUNCH, every TONE band, DUCK with a sidechain playing, and AUTO LEVEL all doing something. */
inline EngineParams engagedParams()
{
    // Starts from the defaults, so any field not set here keeps its default value.
    EngineParams p;
    p.punch = 60.0f;
    p.sustain = -30.0f;
    p.lowCut = 40.0f;
    p.lowGain = 3.0f;
    p.midGain = -2.5f;
    p.highGain = 4.0f;
    p.highCut = 16000.0f;
    p.duck = 50.0f;
    p.autoLevel = true;
    return p;
}

inline void everyModule (EngineParams& p)
{
    // Overwrites the whole struct, so whatever p held before is lost; the fields set after it add
    // drive, boom, room, glue, smash and a 6 dB clip push.
    p = engagedParams();
    p.drive = 24.0f;
    p.boom = 50.0f;
    p.boomMode = 1;
    p.room = 40.0f;
    p.glue = 50.0f;
    p.smash = 50.0f;
    p.clipPush = 6.0f;
}

/** One module at work on top of the defaults (the clipper stays on, as by default). Shared by the
    benchmark and the sound fingerprint, so that what is timed is also what is held still. */
struct Setting
{
    const char* name;
    // Edits the params it is given in place, starting from whatever the caller passes; the runners
    // in this document pass default-constructed params.
    void (*apply) (EngineParams&);
};

// The first entry must stay the defaults, because settingNamed returns settings[0] for an unknown
// name.
inline const Setting settings[] = {
    {"defaults", [] (EngineParams&) {}},
    {"driveTape",
     [] (EngineParams& p)
     {
         p.drive = 24.0f;
         p.driveMode = 0;
     }},
    {"driveTube",
     [] (EngineParams& p)
     {
         p.drive = 24.0f;
         p.driveMode = 1;
     }},
    {"driveCrunch",
     [] (EngineParams& p)
     {
         p.drive = 24.0f;
         p.driveMode = 2;
     }},
    {"driveFuzz",
     [] (EngineParams& p)
     {
         p.drive = 24.0f;
         p.driveMode = 3;
     }},
    {"driveFold",
     [] (EngineParams& p)
     {
         p.drive = 24.0f;
         p.driveMode = 4;
     }},
    {"driveTiltDamp",
     [] (EngineParams& p)
     {
         // driveMode is left as it is, so on defaults this runs whichever mode is the default.
         p.drive = 24.0f;
         p.driveTone = 40.0f;
         p.driveDamp = 8000.0f;
     }},
    {"boomSub",
     [] (EngineParams& p)
     {
         p.boom = 50.0f;
         p.boomMode = 1;
     }},
    {"boomResonate",
     [] (EngineParams& p)
     {
         p.boom = 50.0f;
         p.boomMode = 0;
     }},
    {"roomRoom",
     [] (EngineParams& p)
     {
         p.room = 40.0f;
         p.roomMode = 0;
     }},
    {"roomStudio",
     [] (EngineParams& p)
     {
         p.room = 40.0f;
         p.roomMode = 1;
     }},
    {"roomGated",
     [] (EngineParams& p)
     {
         p.room = 40.0f;
         p.roomMode = 2;
     }},
    {"roomReverse",
     [] (EngineParams& p)
     {
         p.room = 40.0f;
         p.roomMode = 3;
     }},
    {"glue", [] (EngineParams& p) { p.glue = 50.0f; }},
    {"smash", [] (EngineParams& p) { p.smash = 50.0f; }},
    {"clipPush6", [] (EngineParams& p) { p.clipPush = 6.0f; }},
    {"clipOff", [] (EngineParams& p) { p.clipOn = false; }},
    {"tone",
     [] (EngineParams& p)
     {
         p.lowCut = 40.0f;
         p.lowGain = 3.0f;
         p.midGain = -2.5f;
         p.highGain = 4.0f;
         p.highCut = 16000.0f;
     }},
    {"punch",
     [] (EngineParams& p)
     {
         p.punch = 60.0f;
         p.sustain = -30.0f;
     }},
    {"duckWithSidechain", [] (EngineParams& p) { p.duck = 50.0f; }},
    {"engaged", [] (EngineParams& p) { p = engagedParams(); }},
    {"everyModuleTape", [] (EngineParams& p) { everyModule (p); }},
    {"everyModuleFoldReverse",
     [] (EngineParams& p)
     {
         // These are set after everyModule so that they override its modes: drive 4, room 3 and
         // boom 0.
         everyModule (p);
         p.driveMode = 4;
         p.roomMode = 3;
         p.boomMode = 0;
     }},
};

/** The setting of that name; the defaults when there is none. */
inline const Setting& settingNamed (std::string_view name)
{
    // A linear search; if two entries share a name, the first one wins.
    for (const auto& s : settings)
        if (std::string_view (s.name) == name)
            return s;
    return settings[0];
}
} // namespace knock::bench
