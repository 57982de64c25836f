# Warnings: JUCE is third-party code, our own sources are held to JUCE's recommended flags.
#
# JUCE's module sources compile into every target that links a module. They are built with
# warnings off, and JUCE's headers count as system headers, so a build shows the warnings
# of our own code and nothing else. The test build makes every such warning an error.

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND BUILD_TESTING)
    set(velk_werror_default ON)
else()
    set(velk_werror_default OFF)
endif()
option(VELK_WARNINGS_AS_ERRORS "Fail the build on any warning in our own sources" ${velk_werror_default})

if(VELK_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

# JUCE's headers are found through each module target's include folder.
get_property(velk_juce_modules GLOBAL PROPERTY _juce_module_names)
foreach(module IN LISTS velk_juce_modules)
    if(TARGET ${module})
        set_property(TARGET ${module} APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${JUCE_MODULES_DIR}")
    endif()
endforeach()

function(_velk_directories_below dir out)
    set(found "${dir}")
    get_property(subdirectories DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        _velk_directories_below("${subdirectory}" more)
        list(APPEND found ${more})
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Call once at the end of the top-level list file, when every target exists: source file
# properties belong to the folder that defines the target compiling the file.
function(velk_build_juce_sources_without_warnings)
    file(GLOB juce_sources "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*.c")
    _velk_directories_below("${PROJECT_SOURCE_DIR}" directories)
    set_property(SOURCE ${juce_sources} DIRECTORY ${directories} APPEND PROPERTY COMPILE_OPTIONS -w)
    # A unity build never merges JUCE's module sources with each other or with ours.
    set_property(SOURCE ${juce_sources} DIRECTORY ${directories} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
