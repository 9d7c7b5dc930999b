# Fails when a file outside app/, tests/ and bench/ includes anything from app/ but the two headers
# the components work through: no component may reach the main window itself.
#   cmake -DSOURCE_DIR=<source tree> -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(allowed "app/window_context.h" "app/main_controls.h")
set(offenders "")
file(GLOB children RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(child IN LISTS children)
  set(dir ${SOURCE_DIR}/${child})
  # Build trees inside the source tree hold generated files of the window; skip them too.
  if(NOT IS_DIRECTORY ${dir} OR child MATCHES "^(app|tests|bench|\\..*)$" OR EXISTS ${dir}/CMakeCache.txt)
    continue()
  endif()
  file(GLOB_RECURSE sources ${dir}/*.h ${dir}/*.cpp ${dir}/*.c)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]app/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*$" "\\1" header "${line}")
      if(NOT header IN_LIST allowed)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        list(APPEND offenders "${shown}: ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Only app/window_context.h and app/main_controls.h may be included outside "
                      "app/, tests/ and bench/:\n  ${text}")
endif()
