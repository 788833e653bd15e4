# Cross-building for 32-bit Windows with Debian's mingw-w64 (i686): the
# module files a simulator loads, and the host that runs them in the tests.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLE i686-w64-mingw32)
# The POSIX thread flavour, as for x86_64: the host uses std::mutex.
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
# Floating point in SSE2 registers, never in the x87 unit: x87 arithmetic
# carries 64-bit mantissas (or 53, as the process set the unit), so a value
# truncated to a digit or a frame could come out one lower than in the
# Linux and x86-64 builds. With SSE2 every operation rounds to double as it
# does there, whatever precision the host process runs the x87 unit at.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
