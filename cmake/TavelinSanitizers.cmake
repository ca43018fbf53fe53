# Sanitizers apply to everything we compile so that instrumented and plain code never mix.
if(TAVELIN_SANITIZE)
  add_compile_options(-fsanitize=${TAVELIN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TAVELIN_SANITIZE})
  # Unoptimised, every inline function of a template is written out: -O1 keeps the sanitized
  # trees small and their tests quick, and the reports exact.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-O1)
    # Optimised, g++ 12 takes the coroutine frames' own operator new and delete (Asio's
    # awaitables) for a mismatched pair (GCC bug 109224).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      add_compile_options(-Wno-mismatched-new-delete)
    endif()
  endif()
  # g++ warns that Asio's atomic_thread_fence is not instrumented; the runtime's tests
  # under the thread sanitizer are what show whether its synchronisation holds.
  if(TAVELIN_SANITIZE MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-tsan)
  endif()
endif()
