# The layer check, run by CTest as
#   cmake -DSOURCE_DIR=<source tree> -DTABLE=<build tree>/layers.cmake -P CheckLayers.cmake
# Every .cpp/.h of a library's folders (main.cpp aside: it is a program's, not the library's)
# may include a project header (app/, platform/, loader/, emulator/) only from its own library
# or from a library it reaches through its links, as the table written by tarvix_layer_check
# lists them. A page that includes the window's header, or the decoders one of the session's,
# fails here although the build, whose include root is the repository's, would accept it.
#
# - A header in a folder that no library owns is one no link can reach: including it fails
#   too, so that such a folder becomes a library of its own first.
# - tests/support is left out: it is the tests' scaffolding, which reaches the window and
#   the emulator by design and is checked by linking each test program.
# - Includes of Qt, the standard library and the system are not checked.

cmake_minimum_required(VERSION 3.25)
include(${TABLE})

set(project_header "^[ \t]*#[ \t]*include[ \t]*[\"<]((app|platform|loader|emulator)/[^\">]+)[\">]")

foreach(library IN LISTS TARVIX_LIBRARIES)
    foreach(dir IN LISTS TARVIX_DIRS_${library})
        set(owner_${dir} ${library})
    endforeach()
endforeach()

set(faults "")
foreach(library IN LISTS TARVIX_LIBRARIES)
    foreach(dir IN LISTS TARVIX_DIRS_${library})
        if(NOT dir MATCHES "^(app|platform|loader|emulator)(/|$)")
            continue()
        endif()
        file(GLOB files ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.h)
        list(FILTER files EXCLUDE REGEX "/main\\.cpp$")
        foreach(file IN LISTS files)
            file(STRINGS ${file} includes REGEX "${project_header}")
            foreach(include IN LISTS includes)
                string(REGEX REPLACE "${project_header}.*" "\\1" header "${include}")
                get_filename_component(header_dir ${header} DIRECTORY)
                set(owner "${owner_${header_dir}}")
                if(owner STREQUAL library OR owner IN_LIST TARVIX_REACHES_${library})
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
                    set(why "of ${owner}, which ${library} does not link")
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
