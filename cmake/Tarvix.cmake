# Helpers shared by the folders' CMakeLists.

# tarvix_library(name DIRS dir... LIBS lib...)
# A static library made of every .cpp/.h in the given folders, not in their subfolders: a
# subfolder is a library of its own, and LIBS names every library the code uses directly.
function(tarvix_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
    set(sources "")
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB found CONFIGURE_DEPENDS
            ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
        list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        # A folder whose code has not been written yet still gives a library.
        set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${empty} "")
        set(sources ${empty})
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    # Recorded for the layer check (tarvix_layer_check below).
    set_property(GLOBAL APPEND PROPERTY TARVIX_LIBRARIES ${name})
    set_property(GLOBAL PROPERTY TARVIX_DIRS_${name} ${ARG_DIRS})
endfunction()

# tarvix_layer_check()
# Called once every library is declared. Writes the layer table, for each library its folders
# and the libraries it names in its links (an interface library such as tarvix_platform stands
# for the libraries it names), and adds the CTest test that checks each library's includes
# against it (cmake/CheckLayers.cmake): a library names every library its code uses directly.
function(tarvix_layer_check)
    get_property(libraries GLOBAL PROPERTY TARVIX_LIBRARIES)
    set(table "# The library layers, written by tarvix_layer_check (cmake/Tarvix.cmake).\n")
    string(APPEND table "set(TARVIX_LIBRARIES ${libraries})\n")
    foreach(library IN LISTS libraries)
        get_property(dirs GLOBAL PROPERTY TARVIX_DIRS_${library})
        set(named "")
        get_target_property(pending ${library} INTERFACE_LINK_LIBRARIES)
        while(pending)
            list(POP_FRONT pending link)
            # Only the project's own targets: Qt's and the system's hold no project header.
            if(NOT TARGET ${link} OR link MATCHES "::" OR link IN_LIST named)
                continue()
            endif()
            if(link IN_LIST libraries)
                list(APPEND named ${link})
            else()
                get_target_property(links ${link} INTERFACE_LINK_LIBRARIES)
                if(links)
                    list(APPEND pending ${links})
                endif()
            endif()
        endwhile()
        list(SORT named)
        string(APPEND table "set(TARVIX_DIRS_${library} ${dirs})\n")
        string(APPEND table "set(TARVIX_LINKS_${library} ${named})\n")
    endforeach()
    set(file ${CMAKE_BINARY_DIR}/layers.cmake)
    file(CONFIGURE OUTPUT ${file} CONTENT "${table}" @ONLY)
    add_test(NAME layers
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DTABLE=${file}
                -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
    # The check itself, on a small tree of its own: a climbing include is refused however written.
    add_test(NAME layers_cases
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                -DWORK_DIR=${CMAKE_BINARY_DIR}/layers_cases
                -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayersCases.cmake)
endfunction()

# tarvix_test(source [WITHOUT_SUPPORT] [WITHOUT_WIDGETS] LIBS lib...)
# One QtTest executable and one CTest test, named after source (a tst_*.cpp of the calling
# folder). It links tarvix_test_support (the emulator, its benches, FakeDesktop) unless
# WITHOUT_SUPPORT says that it needs nothing but the libraries LIBS names. WITHOUT_WIDGETS
# puts it under the test widget_free (tarvix_widget_check below).
function(tarvix_test source)
    cmake_parse_arguments(ARG "WITHOUT_SUPPORT;WITHOUT_WIDGETS" "" "LIBS" ${ARGN})
    set(support tarvix_test_support)
    if(ARG_WITHOUT_SUPPORT)
        set(support "")
    endif()
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    target_link_libraries(${name} PRIVATE ${support} ${ARG_LIBS} Qt6::Test)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    add_test(NAME ${name} COMMAND ${name})
    if(ARG_WITHOUT_WIDGETS)
        set_property(GLOBAL APPEND PROPERTY TARVIX_WITHOUT_WIDGETS ${name})
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TARVIX_DATA_DIR=${TARVIX_BIN_DIR}"
        TIMEOUT 300)
endfunction()

# tarvix_tests([WITHOUT_SUPPORT] [WITHOUT_WIDGETS] LIBS lib...)
# tarvix_test for every tst_*.cpp in the calling folder with the same options, except the
# ones a tarvix_test call above it declared with libraries of their own (a page's test
# against FakePageHost links its page library, not the window).
function(tarvix_tests)
    cmake_parse_arguments(ARG "WITHOUT_SUPPORT;WITHOUT_WIDGETS" "" "LIBS" ${ARGN})
    set(options "")
    if(ARG_WITHOUT_SUPPORT)
        list(APPEND options WITHOUT_SUPPORT)
    endif()
    if(ARG_WITHOUT_WIDGETS)
        list(APPEND options WITHOUT_WIDGETS)
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(src IN LISTS tests)
        get_filename_component(name ${src} NAME_WE)
        if(NOT TARGET ${name})
            tarvix_test(${name}.cpp ${options} LIBS ${ARG_LIBS})
        endif()
    endforeach()
endfunction()

# tarvix_widget_check()
# Called once every test is declared. Writes, for each test program declared WITHOUT_WIDGETS,
# everything it links however indirectly, and adds the CTest test widget_free, which fails when
# one of them links Qt Widgets, Qt Gui or xcb (cmake/CheckWidgetFree.cmake).
function(tarvix_widget_check)
    get_property(programs GLOBAL PROPERTY TARVIX_WITHOUT_WIDGETS)
    set(table "# What the widget-free test programs link, written by tarvix_widget_check.\n")
    string(APPEND table "set(TARVIX_WIDGET_FREE ${programs})\n")
    foreach(program IN LISTS programs)
        set(linked "")
        get_target_property(pending ${program} LINK_LIBRARIES)
        while(pending)
            list(POP_FRONT pending link)
            if(link IN_LIST linked)
                continue()
            endif()
            list(APPEND linked ${link})
            if(TARGET ${link})
                get_target_property(links ${link} INTERFACE_LINK_LIBRARIES)
                if(links)
                    list(APPEND pending ${links})
                endif()
            endif()
        endwhile()
        string(APPEND table "set(TARVIX_LINKED_${program} [==[${linked}]==])\n")
    endforeach()
    set(file ${CMAKE_BINARY_DIR}/widgetfree.cmake)
    file(CONFIGURE OUTPUT ${file} CONTENT "${table}" @ONLY)
    add_test(NAME widget_free
        COMMAND ${CMAKE_COMMAND} -DTABLE=${file} -P ${CMAKE_SOURCE_DIR}/cmake/CheckWidgetFree.cmake)
endfunction()
