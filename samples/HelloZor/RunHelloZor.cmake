# Runs HelloZor as its own process and checks its exit code and what it printed.
#   -DPROGRAM=<path> -DEXPECT_EXIT=zero|nonzero -DEXPECT_OUTPUT=<regex>[;<regex>...]
#   [-DMACHINE_FILE=<path>] [-DCE_ROOT=<dir>]
# Leaks are failures here as in every test.
set(env_args "ASAN_OPTIONS=detect_leaks=1")
if(DEFINED CE_ROOT)
    file(MAKE_DIRECTORY ${CE_ROOT})
    list(APPEND env_args "ZOR_CE_ROOT=${CE_ROOT}")
endif()
if(DEFINED MACHINE_FILE)
    list(APPEND env_args "ZOR_MACHINE_FILE=${MACHINE_FILE}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ZOR_MACHINE_FILE --unset=ZOR_CE_ROOT ${env_args} ${PROGRAM}
                RESULT_VARIABLE exit_code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
set(all "${out}${err}")
message("${all}")
if(EXPECT_EXIT STREQUAL "zero" AND NOT exit_code EQUAL 0)
    message(FATAL_ERROR "HelloZor exited with ${exit_code}")
endif()
if(EXPECT_EXIT STREQUAL "nonzero" AND exit_code EQUAL 0)
    message(FATAL_ERROR "HelloZor exited with 0")
endif()
foreach(pattern IN LISTS EXPECT_OUTPUT)
    if(NOT all MATCHES "${pattern}")
        message(FATAL_ERROR "HelloZor's output lacks \"${pattern}\"")
    endif()
endforeach()
