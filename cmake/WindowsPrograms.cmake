# Windows programs for the tests that run under Wine, cross-compiled with the
# mingw-w64 C++ compiler (Debian's g++-mingw-w64-x86-64). Without that
# compiler they are not built and the tests that need them skip.
#
# varn_windows_program(<target> OUTPUT <file name> SOURCES <files>...
#                      [HEADERS <files>...] [FLAGS <flags>...])
#   builds ${CMAKE_CURRENT_BINARY_DIR}/windows/<file name> from the sources
#   (rebuilt when they or the headers change), statically linked (Wine finds
#   no mingw runtime DLLs), and sets <target>_PATH in the caller.
find_program(VARN_MINGW_CXX NAMES x86_64-w64-mingw32-g++ x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-win32)
if(NOT VARN_MINGW_CXX AND NOT VARN_MINGW_CXX_REPORTED)
  message(STATUS "No mingw-w64 C++ compiler (x86_64-w64-mingw32-g++): the Windows stand-in game is not built "
                 "and the Wine tests skip (scripts/setup.sh installs g++-mingw-w64-x86-64)")
  set(VARN_MINGW_CXX_REPORTED ON CACHE INTERNAL "")
endif()

function(varn_windows_program target)
  cmake_parse_arguments(W "" "OUTPUT" "SOURCES;HEADERS;FLAGS" ${ARGN})
  if(NOT VARN_MINGW_CXX)
    set(${target}_PATH "" PARENT_SCOPE)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/windows)
  set(out ${dir}/${W_OUTPUT})
  set(sources)
  foreach(source ${W_SOURCES})
    get_filename_component(source ${source} ABSOLUTE)
    list(APPEND sources ${source})
  endforeach()
  set(headers)
  foreach(header ${W_HEADERS})
    get_filename_component(header ${header} ABSOLUTE)
    list(APPEND headers ${header})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${VARN_MINGW_CXX} -std=c++20 -O2 -Wall -Wextra -static
            -I${PROJECT_SOURCE_DIR} ${W_FLAGS} -o ${out} ${sources}
    DEPENDS ${sources} ${headers}
    COMMENT "Cross-compiling ${W_OUTPUT} for the Wine tests"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${out})
  set(${target}_PATH ${out} PARENT_SCOPE)
endfunction()
