# Warnings for our own targets only; third-party headers come in as system includes.
function(tavelin_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough -Wcast-align
    # Designated initializers that leave defaulted members out are the point of them.
    -Wno-missing-field-initializers)
  if(TAVELIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
