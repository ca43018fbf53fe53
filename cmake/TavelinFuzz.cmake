# libFuzzer builds: everything is compiled with coverage and sanitizers, and the
# harnesses link the fuzzer runtime.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TAVELIN_FUZZ needs clang (libFuzzer); use the fuzz preset")
endif()

# clang 16 implements what libstdc++ 12's <expected> needs but still announces
# the older concepts level, which hides std::expected; announce the level it has.
if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  add_compile_options(-D__cpp_concepts=202002L -Wno-macro-redefined)
endif()

# Every undefined-behaviour report aborts, so the fuzzer keeps the input.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
