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

# One test executable per test folder: every .cpp directly inside it.
function(vendaro_test_folder name folder)
    file(GLOB _sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    if(NOT _sources)
        return()
    endif()
    add_executable(${name} ${_sources} ${PROJECT_SOURCE_DIR}/tests/LeakSuppressions.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main Threads::Threads)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        PROPERTIES ENVIRONMENT "VENDARO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        # Tests never read or write the user's own settings.
        ENVIRONMENT_MODIFICATION "VENDARO_SETTINGS_DB=set:${PROJECT_BINARY_DIR}/test-settings/settings.sqlite3"
        DISCOVERY_TIMEOUT 60)
endfunction()

# A test executable of X11 tests: one CTest test for the whole program, so that it starts one X server.
function(vendaro_x11_test_folder name folder)
    file(GLOB _sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    if(NOT _sources)
        return()
    endif()
    add_executable(${name} ${_sources} ${PROJECT_SOURCE_DIR}/tests/LeakSuppressions.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main Threads::Threads)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "VENDARO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        ENVIRONMENT_MODIFICATION "VENDARO_SETTINGS_DB=set:${PROJECT_BINARY_DIR}/test-settings/settings.sqlite3")
endfunction()
