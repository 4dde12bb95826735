# Included by the command-line scripts: run(ARGS...) runs the program CLI with ARGS and leaves its
# exit code, standard output and standard error in rc, out and err.

function(run)
  execute_process(COMMAND "${CLI}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()
