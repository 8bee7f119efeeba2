# GoogleTest from the machine's sources, built with the tree's flags (-m32).
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# gtest's own code is not ours to hold to -Werror.
foreach(t gtest gtest_main gmock gmock_main)
    if(TARGET ${t})
        target_compile_options(${t} PRIVATE -w)
        set_target_properties(${t} PROPERTIES CXX_VISIBILITY_PRESET default)
    endif()
endforeach()
include(GoogleTest)

# zor_add_test(name SOURCES ... LIBS ...): one gtest program, its cases discovered by CTest.
function(zor_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    # A test program starts without the simulated machine; the harnesses that need one boot it.
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:ZorMachineOptOut>)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    # The discovered cases get their environment from a file CTest reads after the discovery's
    # own: a list passed through gtest_discover_tests' PROPERTIES is split into separate
    # arguments, and only its first variable would reach the tests.
    set(env "ZOR_LIB_DIR=${ZOR_LIB_DIR}" "ZOR_CE_ROOT=${CMAKE_BINARY_DIR}/ceroot/test-%p"
            "ASAN_OPTIONS=detect_leaks=1")
    set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${env_file}
        "foreach(t IN LISTS ${name}_TESTS)\n"
        "    set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT \"${env}\")\n"
        "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()

# zor_add_export_test(name LIBRARY target MAP export-list): the shared library exports exactly the
# names of its export list (the linker's version script), no more and no fewer.
function(zor_add_export_test name)
    cmake_parse_arguments(E "" "LIBRARY;MAP" "" ${ARGN})
    add_test(NAME ${name}
        COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${E_LIBRARY}> -DEXPORT_MAP=${E_MAP} -DNM=${CMAKE_NM}
                -P ${PROJECT_SOURCE_DIR}/cmake/ZorCheckExports.cmake)
endfunction()

# The one decode table of every named result code (ResultCodeTableTest). Any test folder adds the
# rows of its classes with
#   zor_add_result_code_rows(SOURCES MyClassResultCodes.cpp LIBS MyLibrary)
# (see tests/Sys/Core/ResultCodeTable.h for the rows file); tests/CMakeLists.txt builds the table
# once every folder has added its rows.
function(zor_add_result_code_rows)
    cmake_parse_arguments(R "" "" "SOURCES;LIBS" ${ARGN})
    foreach(src ${R_SOURCES})
        set_property(GLOBAL APPEND PROPERTY ZOR_RC_ROW_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY ZOR_RC_ROW_LIBS ${R_LIBS})
endfunction()

function(zor_add_result_code_table)
    get_property(srcs GLOBAL PROPERTY ZOR_RC_ROW_SOURCES)
    get_property(libs GLOBAL PROPERTY ZOR_RC_ROW_LIBS)
    list(REMOVE_DUPLICATES libs)
    zor_add_test(ResultCodeTableTest SOURCES ${srcs} LIBS ${libs})
endfunction()

# zor_add_platform_include_test(): the test ZorPlatformIncludeFolders, which holds that no target
# has both platforms' stand-in interfaces on its include path: a file built for the desktop would
# otherwise find Windows CE headers, or the other way round. Each target's include path is written
# at generation as the compiler gets it (the folders of the targets it links included). Called once,
# after every folder has added its targets.
function(zor_add_platform_include_test)
    set(targets "")
    set(dirs ${PROJECT_SOURCE_DIR})
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(dir_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND targets ${dir_targets})
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        foreach(sub ${subdirs})
            string(FIND "${sub}/" "${PROJECT_SOURCE_DIR}/" at)
            if(at EQUAL 0)
                list(APPEND dirs ${sub})
            endif()
        endforeach()
    endwhile()
    set(content "")
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            string(APPEND content "${t}=$<TARGET_PROPERTY:${t},INCLUDE_DIRECTORIES>\n")
        endif()
    endforeach()
    set(list_file ${CMAKE_BINARY_DIR}/ZorTargetIncludeFolders.txt)
    file(GENERATE OUTPUT ${list_file} CONTENT "${content}")
    add_test(NAME ZorPlatformIncludeFolders
        COMMAND ${CMAKE_COMMAND} -DLIST=${list_file} -DROOT=${PROJECT_SOURCE_DIR}
                -P ${PROJECT_SOURCE_DIR}/cmake/ZorCheckPlatformIncludes.cmake)
endfunction()
