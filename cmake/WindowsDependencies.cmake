# The Windows build's dependencies, from the prefix scripts/windows-deps fills
# (OTX_WINDOWS_DEPS, set by cmake/toolchain-mingw64.cmake). The platform layer
# uses the system's own services there (CNG, WinHTTP), so OpenSSL and libcurl
# are not needed. fmt and spdlog are compiled libraries, as on Linux; CLI11 and
# nlohmann/json are headers only.
if(NOT EXISTS "${OTX_WINDOWS_DEPS}/.otx-deps-key")
  message(FATAL_ERROR "Windows dependencies missing in ${OTX_WINDOWS_DEPS}: run scripts/windows-deps")
endif()

target_compile_definitions(otx_options INTERFACE SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(MD4C REQUIRED IMPORTED_TARGET md4c)
# Static libraries: their headers must not ask for DLL imports.
target_compile_definitions(PkgConfig::UTF8PROC INTERFACE UTF8PROC_STATIC)
target_link_libraries(PkgConfig::LIBZIP INTERFACE ZLIB::ZLIB advapi32)

set(otx_headers "${OTX_WINDOWS_DEPS}/include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${otx_headers}")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE "${otx_headers}")

# libssh for the SSH checks, linked statically with its crypto, mbedTLS; they
# reach sockets through Winsock and randomness through CryptoAPI and CNG.
add_library(otx_libssh INTERFACE)
target_include_directories(otx_libssh INTERFACE "${otx_headers}")
target_compile_definitions(otx_libssh INTERFACE LIBSSH_STATIC)
target_link_libraries(otx_libssh INTERFACE "${OTX_WINDOWS_DEPS}/lib/libssh.a" "${OTX_WINDOWS_DEPS}/lib/libmbedtls.a"
                      "${OTX_WINDOWS_DEPS}/lib/libmbedx509.a" "${OTX_WINDOWS_DEPS}/lib/libmbedcrypto.a"
                      ws2_32 iphlpapi bcrypt advapi32 Threads::Threads)

# What the platform layer calls: CNG, WinHTTP, WinVerifyTrust and certificate
# names, DPAPI, sockets and name lookups, shell and process-status helpers.
set(OTX_WINDOWS_SYSTEM_LIBS bcrypt winhttp wintrust crypt32 ws2_32 shell32 advapi32 userenv)

if(OTX_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/WineSkippedTests.cmake")
