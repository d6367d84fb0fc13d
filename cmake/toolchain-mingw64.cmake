# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads
# flavour, which std::thread and std::mutex need).
#
# Libraries built for Windows (scripts/windows-deps) live in one prefix outside
# the source tree: OTX_WINDOWS_DEPS, by default ~/.cache/otx-windows-deps/prefix.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(otx_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${otx_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${otx_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${otx_mingw}-windres)
set(CMAKE_ASM_COMPILER ${otx_mingw}-gcc-posix)

if(DEFINED ENV{OTX_WINDOWS_DEPS})
  set(OTX_WINDOWS_DEPS "$ENV{OTX_WINDOWS_DEPS}" CACHE PATH "Prefix of the Windows dependencies")
else()
  set(OTX_WINDOWS_DEPS "$ENV{HOME}/.cache/otx-windows-deps/prefix" CACHE PATH
      "Prefix of the Windows dependencies")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${otx_mingw} "${OTX_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see only the Windows libraries, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${OTX_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# One self-contained .exe per program: the C++ runtime and winpthreads are
# linked in, so nothing has to be copied beside it to run.
# In C++23 mode g++ 12's <typeinfo> defines type_info::operator== inline, and
# the static libstdc++ of MinGW defines it too (GCC bug 110572): both are the
# same comparison, so the linker may keep either.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--allow-multiple-definition")
set(ZLIB_USE_STATIC_LIBS ON)

# ctest runs the test programs under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
