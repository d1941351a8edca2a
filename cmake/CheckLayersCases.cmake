# The layer check's own cases, run by CTest as
#   cmake -DSOURCE_DIR=<source tree> -DWORK_DIR=<scratch folder> -P CheckLayersCases.cmake
# Each case puts one include line in a page of a small tree (a page library that links the
# page kit, beside the window's library) and runs CheckLayers.cmake on it: an include of the
# window's header is refused however it is written, one of the page kit's or the page's own
# is accepted.

cmake_minimum_required(VERSION 3.25)

# expected outcome, then the include line of app/display/displaypage.cpp
set(cases
    [[refused|#include "app/mainwindow/mainscreen.h"]]
    [[refused|#include "../mainwindow/mainscreen.h"]]
    [[refused|#include "./../mainwindow/mainscreen.h"]]
    [[refused|#include "app/pagekit/../mainwindow/mainscreen.h"]]
    [[refused|#include "app//mainwindow/./mainscreen.h"]]
    [[refused|#include <app/mainwindow/mainscreen.h>]]
    [[refused|#include <../mainwindow/mainscreen.h>]]
    [[refused|  #  include   "../mainwindow/mainscreen.h"]]
    [[refused|#include "../../app/mainwindow/mainscreen.h"]]
    [[refused|#include "../unowned/helper.h"]]
    [[accepted|#include "app/pagekit/pagehost.h"]]
    [[accepted|#include "../pagekit/pagehost.h"]]
    [[accepted|#include <app/pagekit/pagehost.h>]]
    [[accepted|#include "displaypage.h"]]
    [[accepted|#include "./displaypage.h"]]
    [[accepted|#include <QWidget>]]
    [[accepted|#include "QString"]])

set(tree ${WORK_DIR}/tree)
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/app/pagekit/pagehost.h "#pragma once\n")
file(WRITE ${tree}/app/mainwindow/mainscreen.h "#pragma once\n")
file(WRITE ${tree}/app/unowned/helper.h "#pragma once\n")
file(WRITE ${tree}/app/display/displaypage.h "#pragma once\n")
set(table ${WORK_DIR}/layers.cmake)
file(WRITE ${table} "set(TARVIX_LIBRARIES tarvix_pagekit tarvix_display tarvix_app)\n"
    "set(TARVIX_DIRS_tarvix_pagekit app/pagekit)\n"
    "set(TARVIX_LINKS_tarvix_pagekit )\n"
    "set(TARVIX_DIRS_tarvix_display app/display)\n"
    "set(TARVIX_LINKS_tarvix_display tarvix_pagekit)\n"
    "set(TARVIX_DIRS_tarvix_app app/mainwindow)\n"
    "set(TARVIX_LINKS_tarvix_app tarvix_display tarvix_pagekit)\n")

set(wrong "")
foreach(case IN LISTS cases)
    string(FIND "${case}" "|" bar)
    string(SUBSTRING "${case}" 0 ${bar} expected)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${case}" ${start} -1 line)
    file(WRITE ${tree}/app/display/displaypage.cpp "// A page.\n${line}\n")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DTABLE=${table}
                -P ${SOURCE_DIR}/cmake/CheckLayers.cmake
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
        set(outcome accepted)
    else()
        set(outcome refused)
        # A refusal names the file and line, so that it can be found.
        if(NOT output MATCHES "app/display/displaypage.cpp:2: includes ")
            set(outcome "refused without naming the line")
        endif()
    endif()
    if(NOT outcome STREQUAL expected)
        list(APPEND wrong "${line}: ${outcome}, expected ${expected}\n${output}")
    endif()
endforeach()

if(wrong)
    foreach(case IN LISTS wrong)
        message(NOTICE "${case}")
    endforeach()
    message(FATAL_ERROR "The layer check judged a case wrongly")
endif()
list(LENGTH cases count)
message(STATUS "The layer check judged its ${count} cases rightly")
