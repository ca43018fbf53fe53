# Sanitizers apply to everything we compile so that instrumented and plain code never mix.
if(TAVELIN_SANITIZE)
  add_compile_options(-fsanitize=${TAVELIN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TAVELIN_SANITIZE})
  # Line tables are all a sanitizer's report needs; fuller debug information in every
  # instrumented object and test binary only takes disk.
  add_compile_options(-g1)
  # g++ warns that Asio's atomic_thread_fence is not instrumented; the runtime's tests
  # under the thread sanitizer are what show whether its synchronisation holds.
  if(TAVELIN_SANITIZE MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-tsan)
  endif()
endif()
