# What a Windows build (MinGW-w64, see cmake/toolchains/) does differently.

# Debian's JUCE forces the system's libpng, libjpeg and zlib, which a Windows build takes from
# the cross-built static prefix (tools/build-windows.sh) and MinGW's static zlib. Everything
# links the C and C++ runtimes statically: a DLL then needs nothing but Windows' own DLLs,
# and zlib is linked once.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
add_link_options(-static -static-libgcc -static-libstdc++)

# velk_windows_juce(<target>): the libraries JUCE's image loaders need, and libjpeg's
# `boolean` where JUCE's loader looks for it.
function(velk_windows_juce target)
    target_link_libraries(${target} PRIVATE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
    target_compile_options(${target} PRIVATE
        "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/formats/vst2/WindowsJpegBoolean.h>")
endfunction()

# velk_windows_plugin(<VST target> <JUCE's plug-in client folder>): the DLL exports our two
# entry points (dllexport in formats/vst2/VstEntry.cpp) and nothing of JUCE's wrapper, whose
# dllexport formats/vst2/JuceEntryNames.h takes away. No version script: the Windows linker
# exports what is marked dllexport.
function(velk_windows_plugin target client_path)
    target_link_options(${target} PRIVATE -Wl,--no-undefined -s)
endfunction()

# MinGW spends most of a compile on windows.h and JUCE's headers: our code compiles as one
# translation unit per library, which takes a fraction of the CPU time.
function(velk_windows_unity)
    set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
endfunction()
