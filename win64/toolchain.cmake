# Cross-builds for 64-bit Windows with Debian's mingw-w64 (the POSIX thread model, whose
# runtime has std::thread), linking every runtime statically so that an .exe needs no DLL
# beyond the system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Programs of the build that run during it (the tests' discovery) go through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# M_PI and its kin, which the C library of mingw-w64 defines only on request.
set(CMAKE_CXX_FLAGS_INIT "-D_USE_MATH_DEFINES")
