#pragma once

namespace knock
{
/** The drive curve of a mode. */
inline float driveShape (int mode, float x)
{
    (void) mode;
    return x;
}

/** Makeup factor that keeps a mode's level about even at a drive in dB. */
inline float driveTrim (int mode, float driveDb)
{
    (void) mode;
    (void) driveDb;
    return 1.0f;
}
} // namespace knock
