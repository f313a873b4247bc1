# Cross-compiles for 64-bit Windows (x86_64-w64-mingw32) with Debian's MinGW-w64 (GCC 12, the
# posix thread model: the framework needs std::thread and std::mutex, which the win32 flavour
# lacks). scripts/windows configures the Windows build with it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(scannerTarget x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${scannerTarget}-gcc-posix)
set(CMAKE_CXX_COMPILER ${scannerTarget}-g++-posix)
set(CMAKE_RC_COMPILER ${scannerTarget}-windres)
set(CMAKE_AR ${scannerTarget}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${scannerTarget}-ranlib CACHE FILEPATH "")

# Headers and libraries come from the MinGW-w64 tree and from the folder the Windows libraries
# are built into (SCANNER_WINDOWS_LIBRARIES), never from the Linux system's.
find_program(scannerMingwCompiler ${scannerTarget}-gcc-posix REQUIRED)
get_filename_component(scannerMingwRoot "${scannerMingwCompiler}" DIRECTORY)
get_filename_component(scannerMingwRoot "${scannerMingwRoot}" DIRECTORY)
set(CMAKE_FIND_ROOT_PATH "${scannerMingwRoot}/${scannerTarget}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SCANNER_WINDOWS_LIBRARIES)
set(ENV{PKG_CONFIG_LIBDIR} "${scannerMingwRoot}/${scannerTarget}/lib/pkgconfig")
if(SCANNER_WINDOWS_LIBRARIES)
  list(APPEND CMAKE_FIND_ROOT_PATH "${SCANNER_WINDOWS_LIBRARIES}")
  set(ENV{PKG_CONFIG_LIBDIR} "${SCANNER_WINDOWS_LIBRARIES}/lib/pkgconfig:$ENV{PKG_CONFIG_LIBDIR}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# BOTH: find_package(JUCE) finds Debian's framework package and its Linux juceaide, which runs
# on the build machine as it should.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Self-contained programs and plug-in: libgcc, libstdc++, winpthread and zlib linked in, since
# Windows never looks beside a plug-in's DLL for the DLLs it needs. Windows' own stay dynamic.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Programs the build or the tests run go through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
