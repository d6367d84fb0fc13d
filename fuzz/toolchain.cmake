# The fuzz build: clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, over Debian's libstdc++ (the only standard
# library the project's dependencies are built against).
#
# libstdc++ 12 offers std::expected only when the compiler announces the
# C++20 concepts of P0848 (conditionally trivial special members) through
# __cpp_concepts >= 202002L. clang 16 implements them but still announces
# 201907L, so the macro is raised here; clang 14 lacks the feature itself.
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_FLAGS_INIT "-U__cpp_concepts -D__cpp_concepts=202002L")
# Every file of ours reports coverage to the fuzzer; only the fuzz targets
# link libFuzzer's main (fuzz/CMakeLists.txt).
string(APPEND CMAKE_CXX_FLAGS_INIT " -fsanitize=fuzzer-no-link")
string(APPEND CMAKE_C_FLAGS_INIT " -fsanitize=fuzzer-no-link")
# Optimised enough to run fast, with debug lines for the sanitizers' reports;
# assertions stay on (no NDEBUG). Set as cache entries, because the compiler's
# defaults are appended to the *_INIT values.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g -fno-omit-frame-pointer" CACHE STRING "")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g -fno-omit-frame-pointer" CACHE STRING "")
