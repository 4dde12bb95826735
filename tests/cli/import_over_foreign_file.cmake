# "helionyx-cli import --replace --yes" whose data file is another program's file: the run
# refuses with its message and the file is left as it was, with nothing set aside.
# Variables: CLI (the program), CASE_DIR (the fixture folder), WORK (a scratch folder).

include("${CMAKE_CURRENT_LIST_DIR}/copy_import_fixture.cmake")

set(foreign "Date;Puissance\n05/03/2012;1234\n")
file(WRITE "${WORK}/data.cds" "${foreign}")
execute_process(COMMAND "${CLI}" import "${WORK}/model.imp" --replace --yes
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "Le fichier « ${WORK}/data.cds » n'est pas un fichier de données de ce programme")
  message(FATAL_ERROR "the foreign file was not refused (${rc}):\n${out}\n${err}")
endif()
file(READ "${WORK}/data.cds" after)
file(GLOB aside "${WORK}/data.ba*")
if(NOT after STREQUAL foreign OR aside)
  message(FATAL_ERROR "the foreign file was changed or moved: ${aside}\n${after}")
endif()
