# Compares the dynamic symbols that LIBRARY defines with the names listed in EXPORT_MAP (run by
# zor_add_export_test, cmake/ZorTesting.cmake: cmake -DLIBRARY=... -DEXPORT_MAP=... -DNM=... -P).

# The names in TEXT that the pattern finds, less the characters that STRIP matches, sorted.
function(zor_names_of text pattern strip out)
    string(REGEX MATCHALL "${pattern}" entries "${text}")
    set(names "")
    foreach(entry ${entries})
        string(REGEX REPLACE "${strip}" "" name "${entry}")
        list(APPEND names ${name})
    endforeach()
    list(SORT names)
    set(${out} ${names} PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE nm_out RESULT_VARIABLE nm_rc)
if(NOT nm_rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
zor_names_of("${nm_out}" "[ \t][TDBRW] [A-Za-z_][A-Za-z0-9_]*" "^[ \t][TDBRW] " exported)

# The list holds one name a line, indented and ending in a semicolon.
file(READ ${EXPORT_MAP} map_text)
zor_names_of("${map_text}" "\n[ \t]+[A-Za-z_][A-Za-z0-9_]*;" "[ \t\n;]" listed)
if(NOT exported STREQUAL listed)
    set(extra ${exported})
    list(REMOVE_ITEM extra ${listed})
    set(missing ${listed})
    list(REMOVE_ITEM missing ${exported})
    message(FATAL_ERROR "exports differ from the list\n  not listed: ${extra}\n  not exported: ${missing}")
endif()
list(LENGTH exported count)
message(STATUS "${count} names exported, all listed")
