# How the test programs compile, set once for every target defined below tests/.
#
# Most of a test source's compile time is spent reading JUCE's and GoogleTest's headers, not
# on the test's own code. With VELK_UNITY_BUILD (off until a whole fresh run has been green
# with it) the test programs compile as unity builds: the sources of one target are
# compiled up to 16 at a time as one translation unit, which reads those headers once per
# batch. Only targets defined below tests/ are affected; the plug-ins, their shared code and
# velk_common compile file by file as before (velk_add_vst2_plugin turns it off for a
# product made in a test folder), and JUCE's own module sources are never merged.
#
# A test target whose sources do not merge (two files defining the same name at file scope,
# a file that relies on a macro left undefined by another) sets UNITY_BUILD OFF on itself,
# or its source goes into VELK_TESTS_COMPILED_ALONE below.
if(VELK_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()

# Test sources that compile on their own, each beside a file of its target that defines the
# same names at file scope or the same macro.
set(VELK_TESTS_COMPILED_ALONE
    artwork/HoldNeedleContrastTest.cpp
    gui/PpmNeedleMeterTest.cpp
    platform/DocumentOpenerTest.cpp)

# Called at the end of tests/CMakeLists.txt, when every test folder exists: a source file's
# properties belong to the folder of the target that compiles it.
function(velk_compile_alone_where_needed)
    _velk_directories_below("${CMAKE_CURRENT_SOURCE_DIR}" directories)
    list(TRANSFORM VELK_TESTS_COMPILED_ALONE PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/" OUTPUT_VARIABLE sources)
    set_property(SOURCE ${sources} DIRECTORY ${directories} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
