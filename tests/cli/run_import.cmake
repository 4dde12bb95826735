# Runs "helionyx-cli import" on a copy of an import fixture, twice: the first run imports every
# log, the second only the last one again, leaving the table as it was.
# Variables: CLI (the program), CASE_DIR (the fixture folder), WORK (a scratch folder).

include("${CMAKE_CURRENT_LIST_DIR}/copy_import_fixture.cmake")

function(run_import expected_files)
  execute_process(COMMAND "${CLI}" import "${WORK}/model.imp" --yes
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "exit code ${rc}\n${err}")
  endif()
  if(NOT out MATCHES "^fichiers_lus;lignes_ecrites;fichier_donnees;fichiers_en_erreur;fichiers_ignores\n${expected_files};[0-9]+;${WORK}/data.cds;;0\n$")
    message(FATAL_ERROR "unexpected summary:\n${out}")
  endif()
  if(NOT err MATCHES "2012-03-07.csv")
    message(FATAL_ERROR "no progress on standard error:\n${err}")
  endif()
endfunction()

run_import(3)
execute_process(COMMAND "${CLI}" table "${WORK}/data.cds" OUTPUT_VARIABLE first)
run_import(1)
execute_process(COMMAND "${CLI}" table "${WORK}/data.cds" OUTPUT_VARIABLE second)
if(NOT first STREQUAL second OR first STREQUAL "")
  message(FATAL_ERROR "the second import changed the table:\n${first}\n---\n${second}")
endif()

# A model whose log folder does not exist fails with its message.
string(REPLACE "${WORK}/logs" "${WORK}/absent" broken "${model}")
file(WRITE "${WORK}/broken.imp" "${broken}")
execute_process(COMMAND "${CLI}" import "${WORK}/broken.imp" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "Le répertoire n'existe pas")
  message(FATAL_ERROR "a missing log folder was not reported (${rc}):\n${err}")
endif()

# A log that cannot be read (random bytes): the run names it and fails; the table, its ".old"
# copy and the model's last imported file stay as they were.
string(ASCII 1 2 27 127 control)
file(WRITE "${WORK}/logs/2012-03-08.csv" "Date\n${control}garbage;;\n")
execute_process(COMMAND "${CLI}" import "${WORK}/model.imp" --yes
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT out MATCHES "${WORK}/logs/2012-03-08.csv;0\n$" OR NOT err MATCHES "Fichiers non importés : ${WORK}/logs/2012-03-08.csv")
  message(FATAL_ERROR "a failed log was not named (${rc}):\n${out}\n${err}")
endif()
if(err MATCHES "[${control}]" OR NOT err MATCHES "Vérifiez que le format de date est en accord avec [?][?][?][?]garbage")
  message(FATAL_ERROR "the message shows the file's control bytes:\n${err}")
endif()
execute_process(COMMAND "${CLI}" table "${WORK}/data.cds" OUTPUT_VARIABLE third)
file(READ "${WORK}/model.imp" model_after)
if(NOT third STREQUAL first OR NOT model_after MATCHES "LAST_FILE=${WORK}/logs/2012-03-07.csv")
  message(FATAL_ERROR "the failed run changed the table or the last imported file:\n${third}\n${model_after}")
endif()

# A daily log dated before the table's last day that comes after the last imported one in the
# folder's order (4 March, named "2012x03x04.csv") is passed over unread, and the run says so.
file(REMOVE "${WORK}/logs/2012-03-08.csv")
file(COPY_FILE "${WORK}/logs/2012-03-05.csv" "${WORK}/logs/2012x03x04.csv")
execute_process(COMMAND "${CLI}" import "${WORK}/model.imp" --yes
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\n1;[0-9]+;${WORK}/data.cds;;1\n$"
   OR NOT err MATCHES "1 fichier journalier antérieur au dernier jour du fichier de données n'a pas été lu")
  message(FATAL_ERROR "a passed-over log was not told (${rc}):\n${out}\n${err}")
endif()
