# divarod_replace_file(SOURCE DESTINATION): puts a copy of SOURCE at
# DESTINATION whole. The copy is written under a name of its own beside
# DESTINATION and renamed over it, so a program or test reading DESTINATION
# meanwhile (a test suite running while a build stages the shipped data, the
# program reading its settings) sees the old file or the new one, never one
# cut short.
function(divarod_replace_file source destination)
  get_filename_component(folder "${destination}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  string(RANDOM LENGTH 12 tag)
  set(partial "${destination}.partial-${tag}")
  file(COPY_FILE "${source}" "${partial}" RESULT failed)
  if(failed)
    file(REMOVE "${partial}")
    message(FATAL_ERROR "cannot copy ${source} to ${destination}: ${failed}")
  endif()
  file(RENAME "${partial}" "${destination}")
endfunction()

# divarod_place_file(SOURCE DESTINATION): DESTINATION becomes a copy of
# SOURCE where it is missing or differs, whole (divarod_replace_file); one
# that is already the same is left as it is, not written again.
function(divarod_place_file source destination)
  if(EXISTS "${destination}")
    file(SHA256 "${source}" source_hash)
    file(SHA256 "${destination}" destination_hash)
    if(source_hash STREQUAL destination_hash)
      return()
    endif()
  endif()
  divarod_replace_file("${source}" "${destination}")
endfunction()
