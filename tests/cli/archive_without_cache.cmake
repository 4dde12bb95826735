# "archive export" right after "demo", before anything has built the cache of daily maxima: the
# archive holds the other files, and "archive import" unpacks an installation that opens.
# Variables: CLI (the program), WORK (a scratch folder).

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home")
set(ENV{HELIONYX_HOME} "${WORK}/home")

include("${CMAKE_CURRENT_LIST_DIR}/run_cli.cmake")

run(demo "${WORK}/demo" --days 3)
if(NOT rc EQUAL 0 OR EXISTS "${WORK}/demo/Data/Demo.max")
  message(FATAL_ERROR "the demonstration was not written without its cache (${rc}):\n${err}")
endif()
run(archive export "${WORK}/demo/Data/Demo.cds" "${WORK}/Demo.hnx")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "export without the cache failed (${rc}):\n${err}")
endif()
run(archive import "${WORK}/Demo.hnx" "${WORK}/Ailleurs")
if(NOT rc EQUAL 0 OR EXISTS "${WORK}/Ailleurs/Demo.max")
  message(FATAL_ERROR "import of an archive without the cache failed (${rc}):\n${err}")
endif()
file(SHA256 "${WORK}/demo/Data/Demo.cds" expected)
file(SHA256 "${WORK}/Ailleurs/Demo.cds" actual)
if(NOT expected STREQUAL actual)
  message(FATAL_ERROR "Demo.cds differs after the round trip")
endif()
expect_imported_configuration("${WORK}/demo/Data/Demo.conf" "${WORK}/Ailleurs/Demo.conf" "${WORK}/demo/Module")
run(info "${WORK}/Ailleurs/Demo.cds")
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/Ailleurs/Demo.max")
  message(FATAL_ERROR "the imported installation does not open (${rc}):\n${err}")
endif()
