# Exports the demonstration installation with "helionyx-cli archive export", imports it into an
# empty folder with "archive import" and compares the files (the configuration names its module
# without folder); then imports a damaged archive.
# Variables: CLI (the program), DEMO (root of the demonstration installation), WORK (a scratch folder).

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home")
set(ENV{HELIONYX_HOME} "${WORK}/home") # its Module folder is empty: the module file is unpacked too

include("${CMAKE_CURRENT_LIST_DIR}/run_cli.cmake")

run(info "${DEMO}/Data/Demo.cds") # brings the cache of maxima up to date
run(archive export "${DEMO}/Data/Demo.cds" "${WORK}/Demo.hnx")
if(NOT rc EQUAL 0 OR NOT out STREQUAL "archive\n${WORK}/Demo.hnx\n")
  message(FATAL_ERROR "export failed (${rc}):\n${out}\n${err}")
endif()
run(archive import "${WORK}/Demo.hnx" "${WORK}/Ailleurs")
if(NOT rc EQUAL 0 OR NOT out STREQUAL "fichier\n${WORK}/Ailleurs/Demo.cds\n")
  message(FATAL_ERROR "import failed (${rc}):\n${out}\n${err}")
endif()
foreach(pair "Data/Demo.cds;Demo.cds" "Data/Demo.max;Demo.max" "Module/Demo poly 250 W.mpv;Demo poly 250 W.mpv")
  list(GET pair 0 original)
  list(GET pair 1 copy)
  file(SHA256 "${DEMO}/${original}" expected)
  file(SHA256 "${WORK}/Ailleurs/${copy}" actual)
  if(NOT expected STREQUAL actual)
    message(FATAL_ERROR "${copy} differs from ${original}")
  endif()
endforeach()
expect_imported_configuration("${DEMO}/Data/Demo.conf" "${WORK}/Ailleurs/Demo.conf" "${DEMO}/Module")
run(info "${WORK}/Ailleurs/Demo.cds")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the imported installation does not open:\n${err}")
endif()

# The archive cut in the middle: refused, and the imported files stay as they were.
file(SIZE "${WORK}/Ailleurs/Demo.cds" before)
execute_process(COMMAND head -c 5000 "${WORK}/Demo.hnx" OUTPUT_FILE "${WORK}/Coupee.hnx")
run(archive import "${WORK}/Coupee.hnx" "${WORK}/Ailleurs")
file(SIZE "${WORK}/Ailleurs/Demo.cds" after)
if(rc EQUAL 0 OR NOT err MATCHES "^Erreur lors de la lecture du fichier : " OR NOT before EQUAL after)
  message(FATAL_ERROR "a cut archive was not refused (${rc}):\n${err}")
endif()
