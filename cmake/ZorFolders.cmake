# zor_add_folders(a b ...): adds the listed subfolders of the current folder to the build. A
# folder named in ZOR_FOLDERS_TO_COME (paths from the project root) is skipped while it has no
# CMakeLists.txt; every other listed folder must have one. A misspelt folder thus stops the
# configuration instead of leaving its part out of the build.
macro(zor_add_folders)
    foreach(_zor_folder ${ARGN})
        file(RELATIVE_PATH _zor_path ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${_zor_folder})
        if(_zor_path IN_LIST ZOR_FOLDERS_TO_COME)
            if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_zor_folder}/CMakeLists.txt)
                message(FATAL_ERROR "Folder ${_zor_path} has a CMakeLists.txt: take it off "
                                    "ZOR_FOLDERS_TO_COME in ${PROJECT_SOURCE_DIR}/CMakeLists.txt")
            endif()
        elseif(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_zor_folder})
            message(FATAL_ERROR "Folder ${_zor_path} of the build does not exist (listed in "
                                "${CMAKE_CURRENT_LIST_FILE})")
        elseif(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_zor_folder}/CMakeLists.txt)
            message(FATAL_ERROR "Folder ${_zor_path} of the build has no CMakeLists.txt (listed in "
                                "${CMAKE_CURRENT_LIST_FILE})")
        else()
            add_subdirectory(${_zor_folder})
        endif()
    endforeach()
endmacro()
