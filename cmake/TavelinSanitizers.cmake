# Sanitizers apply to everything we compile so that instrumented and plain code never mix.
if(TAVELIN_SANITIZE)
  add_compile_options(-fsanitize=${TAVELIN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TAVELIN_SANITIZE})
endif()
