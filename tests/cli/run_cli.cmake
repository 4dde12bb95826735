# Included by the command-line scripts: run(ARGS...) runs the program CLI with ARGS and leaves its
# exit code, standard output and standard error in rc, out and err;
# expect_imported_configuration(ORIGINAL COPY MODULE_FOLDER) fails unless the configuration COPY
# unpacked from an archive is ORIGINAL naming its module without the folder MODULE_FOLDER.

function(run)
  execute_process(COMMAND "${CLI}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_imported_configuration original copy module_folder)
  file(READ "${original}" expected)
  file(READ "${copy}" actual)
  string(REPLACE "ModuleFile=${module_folder}/" "ModuleFile=" expected "${expected}")
  if(NOT expected STREQUAL actual)
    message(FATAL_ERROR "${copy} differs from ${original} beyond its module folder:\n${actual}")
  endif()
endfunction()
