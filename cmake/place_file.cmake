# cmake -DSOURCE=file -DDESTINATION=file -P place_file.cmake
#
# DESTINATION becomes a copy of SOURCE where it is missing or differs, whole
# (replace_file.cmake): whatever reads or runs it meanwhile keeps the old
# file, and the next start finds the new one.
cmake_minimum_required(VERSION 3.25)
foreach(name SOURCE DESTINATION)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "place_file: ${name} is not given")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/replace_file.cmake")

divarod_place_file("${SOURCE}" "${DESTINATION}")
