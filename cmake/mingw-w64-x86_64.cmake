# Cross-building the 64-bit Windows plug-in with Debian's MinGW-w64 (posix thread model, so the
# standard library's threads and mutexes exist).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KNOCKWELL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KNOCKWELL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KNOCKWELL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KNOCKWELL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${KNOCKWELL_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${KNOCKWELL_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP ${KNOCKWELL_MINGW_TRIPLE}-strip CACHE FILEPATH "")

# Libraries and headers come from the MinGW root (and the libraries built for it); programs that run
# during the build come from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KNOCKWELL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A user's machine has none of MinGW's runtime DLLs: link the runtime into every binary.
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endforeach()
