# Copies the import fixture CASE_DIR into the scratch folder WORK: its logs into WORK/logs and its
# model into WORK/model.imp, "@DIR@" replaced by WORK (the model text stays in `model`), and makes
# WORK the program's home for the runs that follow.

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/logs")
file(GLOB logs "${CASE_DIR}/logs/*")
file(COPY ${logs} DESTINATION "${WORK}/logs")
file(READ "${CASE_DIR}/model.imp" model)
string(REPLACE "@DIR@" "${WORK}" model "${model}")
file(WRITE "${WORK}/model.imp" "${model}")
set(ENV{HELIONYX_HOME} "${WORK}")
