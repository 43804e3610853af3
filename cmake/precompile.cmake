# SPDX-License-Identifier: GPL-3.0-or-later
# Precompiled headers. Every translation unit of the project includes a large part of Qt,
# while its own code is a few hundred lines; parsing the Qt headers once per header set, not
# once per file, is most of the build's time.
#
#   vortan_precompile(target HEADERS <h>...)  target precompiles these headers.
#   vortan_precompile(target LIKE owner)      target uses owner's set. With GCC it reuses the
#                                             owner's file (REUSE_FROM), which needs the same
#                                             flags and the same Qt *_LIB macros (QtTest reads
#                                             them); other compilers precompile their own copy.
#
# GCC silently ignores a precompiled header built with other settings; CMake passes
# -Winvalid-pch, so a mismatch shows as a warning (an error with VORTAN_WERROR).
function(vortan_precompile target mode)
  if(NOT VORTAN_PCH)
    return()
  endif()
  if(mode STREQUAL "HEADERS")
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(TARGET ${target} PROPERTY VORTAN_PCH_HEADERS ${ARGN})
  elseif(mode STREQUAL "LIKE")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_precompile_headers(${target} REUSE_FROM ${ARGN})
    else()
      get_target_property(headers ${ARGN} VORTAN_PCH_HEADERS)
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  else()
    message(FATAL_ERROR "vortan_precompile(${target} ${mode}): HEADERS or LIKE expected")
  endif()
endfunction()
