# Compiler cache and precompiled headers: the test command builds the tree twice (ci and
# asan), so repeated and heavy headers are where its time goes.

find_program(TAVELIN_CCACHE ccache)
if(TAVELIN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # The base folder makes paths relative, so worktrees and fresh clones share one cache;
  # the sloppiness settings let ccache cache objects built with a precompiled header.
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${TAVELIN_CCACHE})
endif()

# Every object that uses the model's action variant carries its long internal names in the debug
# information; compressed, the build trees are a fraction of their size.
include(CheckLinkerFlag)
check_linker_flag(CXX -gz TAVELIN_LINKER_GZ)
if(TAVELIN_LINKER_GZ)
  add_compile_options(-gz)
  add_link_options(-gz)
endif()

option(TAVELIN_PCH "Precompile the heavy third-party headers" ON)

# Precompiles `headers` for `target`. Only third-party headers go in: they never change
# between builds, and our own code must still include what it uses.
function(tavelin_precompile target)
  if(TAVELIN_PCH AND NOT TAVELIN_FUZZ)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
