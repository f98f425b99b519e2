# The check that the test run leaves the user's real home alone. MODE=list
# (before the run) empties the run's scratch home SCRATCH and writes to
# LISTING what the real home holds where Qt and Vandrel keep files;
# MODE=compare (after the run) fails when a file was added there since, or
# one of Vandrel's own files changed. The real home is the HOME this script
# runs with (the tests themselves get the scratch one). Files other programs
# share (QtProject.conf, mimeapps.list) count only when they appear: other
# programs, and other test runs, may rewrite them meanwhile.
cmake_minimum_required(VERSION 3.25)
set(home "$ENV{HOME}")
if(NOT home OR NOT IS_DIRECTORY "${home}")
  message(STATUS "No home folder to watch.")
  return()
endif()

# Vandrel's own folders whole, with each file's time and size; of the
# folders it shares with other programs (where busy programs keep whole
# trees), the names of the files directly inside.
set(listing "")
foreach(folder .config/vandrel/** .local/share/vandrel/** .cache/vandrel/** .config .config/QtProject
        .local/share/applications .local/share/mime/packages .local/share/icons/hicolor/48x48/mimetypes .cache)
  string(REGEX REPLACE "/\\*\\*$" "" tree "${folder}")
  if(NOT IS_DIRECTORY "${home}/${tree}")
    continue()
  endif()
  if(tree STREQUAL folder)
    file(GLOB files LIST_DIRECTORIES false "${home}/${tree}/*")
  else()
    file(GLOB_RECURSE files LIST_DIRECTORIES false "${home}/${tree}/*")
  endif()
  foreach(file ${files})
    if(tree STREQUAL folder)
      string(APPEND listing "${file}\n")
    else()
      file(TIMESTAMP "${file}" time "%s")
      file(SIZE "${file}" size)
      string(APPEND listing "${file} ${time} ${size}\n")
    endif()
  endforeach()
endforeach()

if(MODE STREQUAL "list")
  file(REMOVE_RECURSE "${SCRATCH}")
  file(MAKE_DIRECTORY "${SCRATCH}/home")
  file(WRITE "${LISTING}" "${listing}")
elseif(MODE STREQUAL "compare")
  file(READ "${LISTING}" before)
  string(REPLACE "\n" ";" before_lines "${before}")
  string(REPLACE "\n" ";" after_lines "${listing}")
  list(REMOVE_ITEM after_lines ${before_lines} "")
  if(after_lines)
    string(REPLACE ";" "\n  " changed "${after_lines}")
    message(FATAL_ERROR "The test run wrote into the real home (${home}):\n  ${changed}")
  endif()
  message(STATUS "The real home (${home}) is as it was before the run.")
else()
  message(FATAL_ERROR "MODE must be list or compare")
endif()
