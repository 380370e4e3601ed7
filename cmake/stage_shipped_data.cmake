# cmake -DSOURCE=dir -DDESTINATION=dir -P stage_shipped_data.cmake
#
# Stages the shipped data folder SOURCE at DESTINATION (build/<flavour>/shipped/
# "Config File"), which the tests read. A test suite may be running while a
# build stages (scripts/run builds while the suite of the same build runs), so
# a file whose staged copy is already the same is left as it is, and a changed
# one is replaced whole (replace_file.cmake), never rewritten in place.
cmake_minimum_required(VERSION 3.25)
foreach(name SOURCE DESTINATION)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "stage_shipped_data: ${name} is not given")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/replace_file.cmake")

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(file IN LISTS files)
  divarod_place_file("${SOURCE}/${file}" "${DESTINATION}/${file}")
endforeach()
