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
endfunction()

# tarvix_tests([WITHOUT_SUPPORT] LIBS lib...)
# One QtTest executable and one CTest test per tst_*.cpp in the calling folder. Each links
# tarvix_test_support (the emulator, its benches, the platform) unless WITHOUT_SUPPORT says
# that the folder's tests need nothing but the libraries LIBS names.
function(tarvix_tests)
    cmake_parse_arguments(ARG "WITHOUT_SUPPORT" "" "LIBS" ${ARGN})
    set(support tarvix_test_support)
    if(ARG_WITHOUT_SUPPORT)
        set(support "")
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(src IN LISTS tests)
        get_filename_component(name ${src} NAME_WE)
        add_executable(${name} ${src})
        target_link_libraries(${name} PRIVATE ${support} ${ARG_LIBS} Qt6::Test)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TARVIX_DATA_DIR=${TARVIX_BIN_DIR}"
            TIMEOUT 300)
    endforeach()
endfunction()
