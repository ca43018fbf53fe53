# Sanitizers apply to everything we compile so that instrumented and plain code never mix.
if(TAVELIN_SANITIZE)
  add_compile_options(-fsanitize=${TAVELIN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TAVELIN_SANITIZE})
  # Unoptimised, every inline function of a template is written out: -O1 keeps the sanitized
  # trees small and their tests quick, and the reports exact.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-O1)
    # g++ 12's flow-based warnings misread instrumented code: Asio's coroutine frames, with an
    # operator new and delete of their own, look mismatched (GCC bug 109224), and std::regex's
    # states uninitialised. The ci build checks the same code for them uninstrumented.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      add_compile_options(-Wno-mismatched-new-delete -Wno-maybe-uninitialized)
    endif()
  endif()
  # g++ warns that Asio's atomic_thread_fence is not instrumented; the runtime's tests
  # under the thread sanitizer are what show whether its synchronisation holds.
  if(TAVELIN_SANITIZE MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-tsan)
  endif()
endif()
