# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64). The -posix
# compilers, because the -win32 ones have no std::mutex or std::thread. Programs built here run
# through Wine, so ctest and try_run start them with it, always inside the sandbox that hides the
# real serial ports.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# Headers, libraries and CMake packages come from the MinGW sysroot, and from the Qt built for
# it (PENDRAK_MINGW_QT, its install prefix); programs run at build time come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
if(DEFINED PENDRAK_MINGW_QT)
    list(APPEND CMAKE_FIND_ROOT_PATH ${PENDRAK_MINGW_QT})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Through the sandbox that hides the machine's real serial ports from Wine (see the script).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-sandboxed.sh wine)

# The compiler's own runtime (libstdc++, libgcc, winpthread) goes into each program, which then
# runs without DLLs beside it, on Windows and under Wine alike.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
