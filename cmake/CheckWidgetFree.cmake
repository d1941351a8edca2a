# The widget check, run by CTest as
#   cmake -DTABLE=<build tree>/widgetfree.cmake -P CheckWidgetFree.cmake
# The tests of the layers under the windows (the transaction, the session, ...) prove that
# those layers need no widget only if their programs link none: each program the table lists
# must link neither Qt Widgets, Qt Gui nor xcb, directly or through any library.

cmake_minimum_required(VERSION 3.25)
include(${TABLE})

set(faults "")
foreach(program IN LISTS TARVIX_WIDGET_FREE)
    foreach(link IN LISTS TARVIX_LINKED_${program})
        if(link MATCHES "^Qt6::(Widgets|Gui)$|(^|/)libxcb\\.")
            list(APPEND faults "${program} links ${link}")
        endif()
    endforeach()
endforeach()

if(faults)
    foreach(fault IN LISTS faults)
        message(NOTICE "${fault}")
    endforeach()
    message(FATAL_ERROR "A test program of the layers under the windows links a widget library")
endif()
list(LENGTH TARVIX_WIDGET_FREE count)
message(STATUS "None of the ${count} widget-free test programs links Qt Widgets, Qt Gui or xcb")
