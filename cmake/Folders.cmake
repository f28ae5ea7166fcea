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
    # The tests' own main gives every run a temporary folder for everything it writes (settings, presets,
    # history, pictures) and finds the fixtures in the source tree, inside CTest or not.
    add_executable(${name} ${_sources} ${PROJECT_SOURCE_DIR}/tests/LeakSuppressions.cpp
        ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest Threads::Threads)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE VENDARO_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60)
endfunction()
