# One static library per source folder: every .cpp directly inside the folder.
function(vendaro_folder_library name folder)
    file(GLOB _sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    if(NOT _sources)
        # A folder without sources yet still gives a real library, so that targets can link to it.
        set(_empty "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
        file(WRITE "${_empty}" "// intentionally empty\n")
        set(_sources "${_empty}")
    endif()
    add_library(${name} STATIC ${_sources})
endfunction()

# A test program of the given sources. The tests' own main gives every run a temporary folder for
# everything it writes (settings, presets, history, pictures) and finds the fixtures in the source tree,
# inside CTest or not.
function(vendaro_test_executable name)
    cmake_parse_arguments(PARSE_ARGV 1 _test "" "" "LIBRARIES")
    add_executable(${name} ${_test_UNPARSED_ARGUMENTS} ${PROJECT_SOURCE_DIR}/tests/LeakSuppressions.cpp
        ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
    target_link_libraries(${name} PRIVATE ${_test_LIBRARIES} GTest::gtest Threads::Threads)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE VENDARO_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# One test executable per test folder: every .cpp directly inside it.
function(vendaro_test_folder name folder)
    file(GLOB _sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    if(NOT _sources)
        return()
    endif()
    vendaro_test_executable(${name} ${_sources} LIBRARIES ${ARGN})
    gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60)
endfunction()

# A test executable of X11 tests: one CTest test for the whole program, so that it starts one X server.
function(vendaro_x11_test_folder name folder)
    file(GLOB _sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    if(NOT _sources)
        return()
    endif()
    vendaro_test_executable(${name} ${_sources} LIBRARIES ${ARGN})
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    # Again under a window manager, which moves the focus, stacks and reparents the windows.
    add_test(NAME ${name}.openbox COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${name}.openbox PROPERTIES ENVIRONMENT VENDARO_TEST_WINDOW_MANAGER=openbox)
endfunction()
