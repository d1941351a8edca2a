# The layer check, run by CTest as
#   cmake -DSOURCE_DIR=<source tree> -DTABLE=<build tree>/layers.cmake -P CheckLayers.cmake
# Every .cpp/.h of a library's folders (main.cpp aside: it is a program's, not the library's)
# may include a project header only from its own library or from a library it names in its
# links, as the table written by tarvix_layer_check lists them: a header reached only through
# another library's links fails, so that every library says what it uses. A page that includes
# the window's header, or the decoders one of the session's, fails here although the build,
# whose include root is the repository's, would accept it.
#
# - An include is checked by the file it names, looked for beside the including file first,
#   then from the repository root, whether quoted or in angle brackets: "../mainwindow/x.h",
#   "./../mainwindow/x.h", "app/pagekit/../mainwindow/x.h" and <app/mainwindow/x.h> in a page
#   all name the window's header.
# - A header in a folder that no library owns is one no link can reach: including it fails
#   too, so that such a folder becomes a library of its own first.
# - tests/support is left out: it is the tests' scaffolding, which reaches the window and
#   the emulator by design and is checked by linking each test program.
# - Includes of Qt, the standard library and the system (no file of the tree) are not checked.

cmake_minimum_required(VERSION 3.25)
include(${TABLE})

set(any_include "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
set(project_folder "^(app|platform|loader|emulator|tests|bench|fuzz|data|cmake)/")

foreach(library IN LISTS TARVIX_LIBRARIES)
    foreach(dir IN LISTS TARVIX_DIRS_${library})
        set(owner_${dir} ${library})
    endforeach()
endforeach()

# The header an include names, relative to the source tree; empty when it is none of the tree's.
function(project_header file name out)
    get_filename_component(here ${file} DIRECTORY)
    cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY ${SOURCE_DIR} NORMALIZE
               OUTPUT_VARIABLE from_root)
    set(found "")
    # Angle brackets are looked for beside the file too: the check must not miss a header that
    # some include directory of the build might find.
    cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY ${here} NORMALIZE OUTPUT_VARIABLE beside)
    if(EXISTS ${beside} AND NOT IS_DIRECTORY ${beside})
        set(found ${beside})
    endif()
    if(NOT found)
        set(found ${from_root})
    endif()
    cmake_path(IS_PREFIX SOURCE_DIR ${found} NORMALIZE inside)
    set(header "")
    if(inside)
        file(RELATIVE_PATH header ${SOURCE_DIR} ${found})
        # A name under no folder of ours that no file answers is Qt's or the system's.
        if(NOT EXISTS ${found} AND NOT header MATCHES "${project_folder}")
            set(header "")
        endif()
    endif()
    set(${out} "${header}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(library IN LISTS TARVIX_LIBRARIES)
    foreach(dir IN LISTS TARVIX_DIRS_${library})
        if(NOT dir MATCHES "^(app|platform|loader|emulator)(/|$)")
            continue()
        endif()
        file(GLOB files ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.h)
        list(FILTER files EXCLUDE REGEX "/main\\.cpp$")
        foreach(file IN LISTS files)
            file(STRINGS ${file} includes REGEX "${any_include}")
            foreach(include IN LISTS includes)
                string(REGEX MATCH "${any_include}" matched "${include}")
                project_header(${file} "${CMAKE_MATCH_2}" header)
                if(NOT header)
                    continue()
                endif()
                get_filename_component(header_dir ${header} DIRECTORY)
                set(owner "${owner_${header_dir}}")
                if(owner STREQUAL library OR owner IN_LIST TARVIX_LINKS_${library})
                    continue()
                endif()
                # The line number, for the message only.
                file(READ ${file} text)
                string(FIND "${text}" "${include}" at)
                string(SUBSTRING "${text}" 0 ${at} before)
                string(REGEX MATCHALL "\n" newlines "${before}")
                list(LENGTH newlines line)
                math(EXPR line "${line} + 1")
                file(RELATIVE_PATH where ${SOURCE_DIR} ${file})
                if(owner)
                    set(why "of ${owner}, which ${library} does not name in its links")
                else()
                    set(why "in a folder that no library owns")
                endif()
                list(APPEND faults "${where}:${line}: includes ${header}, ${why}")
            endforeach()
        endforeach()
    endforeach()
endforeach()

if(faults)
    foreach(fault IN LISTS faults)
        message(NOTICE "${fault}")
    endforeach()
    list(LENGTH faults count)
    message(FATAL_ERROR "${count} include(s) outside the library's links (LIBS of tarvix_library)")
endif()
message(STATUS "Every library includes only its own headers and those of the libraries it links")
