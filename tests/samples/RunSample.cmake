# Runs a sample program as its own process, without the terminal, and checks its exit code, its
# log file and what it printed.
#   -DPROGRAM=<path> -DARGS=<arg>[;<arg>...] -DCE_ROOT=<dir> -DLOG=<path> -DEXPECT_EXIT=<code>
#   [-DMACHINE_FILE=<path>] [-DGOLDEN=<file>] [-DEXPECT_LOG=<regex>[;...]]
#   [-DFORBID_LOG=<regex>[;...]] [-DEXPECT_OUTPUT=<regex>[;...]] [-DNO_LOG=1]
#   [-DEVENT_LINE=<regex>] [-DEVENTS_AFTER=<text>] [-DMASK=<regex> -DMASK_AS=<text>]
# GOLDEN: the log must equal the file, once its "Log file is" line is masked. With the
# environment variable ZOR_UPDATE_GOLDEN=1 the log is written to the golden file instead.
# EVENT_LINE: one line of the event thread, its line end included. The event thread prints when
# the events come, so its lines may fall anywhere in the program thread's text, even inside one
# of its lines: they are taken out, their time stamps ("<16 hex digits> " at a line's start)
# masked and sorted; the golden file holds the program thread's text, then the event lines.
# EVENTS_AFTER: the event lines before the first appearance of this text are dropped: those of
# the devices' start, which come and go with the pace of the start.
# MASK: what the run does not fix (a value that changes from frame to frame) is written MASK_AS
# before the comparison with the golden file.
# NO_LOG=1: the program must leave no log file.
set(env_args "ASAN_OPTIONS=detect_leaks=1" "ZOR_TERMINAL=0" "ZOR_CE_ROOT=${CE_ROOT}")
file(REMOVE_RECURSE ${CE_ROOT})
file(MAKE_DIRECTORY ${CE_ROOT})
file(REMOVE ${LOG})
if(DEFINED MACHINE_FILE)
    list(APPEND env_args "ZOR_MACHINE_FILE=${MACHINE_FILE}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ZOR_MACHINE_FILE ${env_args} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE exit_code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
set(all "${out}${err}")
message("${all}")
if(NOT exit_code STREQUAL "${EXPECT_EXIT}")
    message(FATAL_ERROR "The program exited with ${exit_code}, not ${EXPECT_EXIT}")
endif()
foreach(pattern IN LISTS EXPECT_OUTPUT)
    if(NOT all MATCHES "${pattern}")
        message(FATAL_ERROR "The program's output lacks \"${pattern}\"")
    endif()
endforeach()
if(NO_LOG)
    if(EXISTS ${LOG})
        message(FATAL_ERROR "The program wrote a log file ${LOG}")
    endif()
    return()
endif()
if(NOT EXISTS ${LOG})
    message(FATAL_ERROR "The program wrote no log file ${LOG}")
endif()
file(READ ${LOG} log)
message("--- log ---\n${log}")
foreach(pattern IN LISTS EXPECT_LOG)
    if(NOT log MATCHES "${pattern}")
        message(FATAL_ERROR "The log lacks \"${pattern}\"")
    endif()
endforeach()
foreach(pattern IN LISTS FORBID_LOG)
    if(log MATCHES "${pattern}")
        message(FATAL_ERROR "The log has \"${pattern}\"")
    endif()
endforeach()
if(DEFINED GOLDEN)
    # The log's own path is the one line that depends on where the tree is built.
    string(REGEX REPLACE "Log file is( +)[^\n]*" "Log file is\\1<log file>" masked "${log}")
    if(DEFINED MASK)
        string(REGEX REPLACE "${MASK}" "${MASK_AS}" masked "${masked}")
    endif()
    if(DEFINED EVENT_LINE)
        set(head "")
        if(DEFINED EVENTS_AFTER)
            string(FIND "${masked}" "${EVENTS_AFTER}" start)
            if(start LESS 0)
                message(FATAL_ERROR "The log lacks \"${EVENTS_AFTER}\"")
            endif()
            string(SUBSTRING "${masked}" 0 ${start} head)
            string(SUBSTRING "${masked}" ${start} -1 masked)
            string(REGEX REPLACE "${EVENT_LINE}" "" head "${head}")
        endif()
        string(REGEX MATCHALL "${EVENT_LINE}" events "${masked}")
        string(REGEX REPLACE "${EVENT_LINE}" "" masked "${masked}")
        string(REPEAT "[0-9A-F]" 16 time_stamp)
        set(kept "")
        foreach(event IN LISTS events)
            string(REGEX REPLACE "^${time_stamp} " "<time> " event "${event}")
            list(APPEND kept "${event}")
        endforeach()
        list(SORT kept)
        list(JOIN kept "" event_text)
        set(masked "${head}${masked}--- event lines, sorted ---\n${event_text}")
    endif()
    if("$ENV{ZOR_UPDATE_GOLDEN}" STREQUAL "1")
        file(WRITE ${GOLDEN} "${masked}")
        message("Golden listing ${GOLDEN} written")
        return()
    endif()
    file(READ ${GOLDEN} expected)
    if(NOT masked STREQUAL expected)
        file(WRITE ${LOG}.masked "${masked}")
        message(FATAL_ERROR "The log differs from ${GOLDEN}: compare with ${LOG}.masked "
                            "(ZOR_UPDATE_GOLDEN=1 ctest -R <test> rewrites the golden file)")
    endif()
endif()
