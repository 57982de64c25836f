# Shared settings of every deliverable.

set(VELK_COMPANY_NAME "Velksonic")
# The VST 2.4 vendor string is the maker's web domain.
set(VELK_VST_VENDOR "velk-sonic.example")
# The maker's three-letter code, padded to JUCE's four characters.
set(VELK_MANUFACTURER_CODE "VLK ")
set(VELK_VENDOR_VERSION 202)

set(VELK_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_XRANDR=0
    JUCE_USE_XINERAMA=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_MODAL_LOOPS_PERMITTED=0)

set(VELK_JUCE_MODULES
    juce::juce_audio_processors
    juce::juce_gui_extra
    juce::juce_gui_basics
    juce::juce_graphics
    juce::juce_events
    juce::juce_data_structures
    juce::juce_core)

# JUCE's module sources compile once, into velk_juce, for every product: they read none of a
# product's own definitions on Linux, only the plug-in format switches, which all four share.
# Only JUCE's plug-in client code (in each product's shared code and its VST target) is
# compiled for each product. The switches are spelt as juce_add_plugin spells them, so a
# product sees each of them once.
set(VELK_JUCE_PLUGIN_DEFINITIONS
    JucePlugin_Build_AU=0
    JucePlugin_Build_AUv3=0
    JucePlugin_Build_AAX=0
    JucePlugin_Build_LV2=0
    JucePlugin_Build_Standalone=0
    JucePlugin_Build_Unity=0
    JucePlugin_Build_VST=1
    JucePlugin_Build_VST3=0
    JucePlugin_Enable_ARA=0
    JUCE_SHARED_CODE=1)

add_library(velk_juce STATIC)
# Debian's JUCE decodes images with the system's libpng and libjpeg, which JUCE links only into
# the targets its own functions create; they come after velk_juce on a link line this way.
target_link_libraries(velk_juce PRIVATE ${VELK_JUCE_MODULES} juce::juce_recommended_config_flags
    juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(velk_juce PRIVATE ${VELK_JUCE_DEFINITIONS} ${VELK_JUCE_PLUGIN_DEFINITIONS})
set_target_properties(velk_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
# Its users take JUCE's headers and every definition it was compiled with from here, and
# link its libraries, without compiling the module sources again.
target_include_directories(velk_juce SYSTEM INTERFACE "${JUCE_MODULES_DIR}")
target_include_directories(velk_juce INTERFACE $<TARGET_PROPERTY:velk_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(velk_juce INTERFACE $<TARGET_PROPERTY:velk_juce,COMPILE_DEFINITIONS>)

include("${CMAKE_CURRENT_LIST_DIR}/../platform/sources.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../common/sources.cmake")

# The sanitizer trees hold their own test programs to no warning rule.
if(VELK_SANITIZER)
    set(VELK_WARNINGS_SCOPE PRIVATE)
else()
    set(VELK_WARNINGS_SCOPE PUBLIC)
endif()

# Our platform layer and the code every product shares read no product's definitions either:
# they compile once, into velk_common, made with the first product (the artwork target
# exists by then).
function(_velk_add_common)
    add_library(velk_common STATIC ${VELK_PLATFORM_SOURCES} ${VELK_COMMON_SOURCES})
    target_include_directories(velk_common PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(velk_common
        PUBLIC velk_juce juce::juce_recommended_config_flags
        ${VELK_WARNINGS_SCOPE} juce::juce_recommended_warning_flags)
    if(TARGET VelkArtwork)
        target_link_libraries(velk_common PUBLIC VelkArtwork)
    endif()
endfunction()

# velk_add_vst2_plugin(<target> PRODUCT_NAME <name> PLUGIN_CODE <code> SOURCES <files...>)
#
# Builds one VST 2.4 deliverable. The static shared-code target <target> holds the product's
# code and links JUCE, our platform layer and the shared code, so tests link it directly.
function(velk_add_vst2_plugin target)
    cmake_parse_arguments(ARG "" "PRODUCT_NAME;PLUGIN_CODE" "SOURCES" ${ARGN})
    if(NOT TARGET velk_common)
        _velk_add_common()
    endif()

    juce_add_plugin(${target}
        PRODUCT_NAME "${ARG_PRODUCT_NAME}"
        PLUGIN_NAME "${ARG_PRODUCT_NAME}"
        DESCRIPTION "${ARG_PRODUCT_NAME}"
        VERSION ${PROJECT_VERSION}
        COMPANY_NAME "${VELK_COMPANY_NAME}"
        COMPANY_WEBSITE "https://${VELK_VST_VENDOR}"
        PLUGIN_MANUFACTURER_CODE "${VELK_MANUFACTURER_CODE}"
        PLUGIN_CODE ${ARG_PLUGIN_CODE}
        FORMATS VST
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        VST2_CATEGORY kPlugCategEffect
        COPY_PLUGIN_AFTER_BUILD FALSE)

    target_sources(${target} PRIVATE ${ARG_SOURCES})
    # A deliverable compiles file by file, also when a test folder makes it; a sanitizer
    # tree's copy is no deliverable.
    if(NOT VELK_SANITIZER)
        set_target_properties(${target} ${target}_VST PROPERTIES UNITY_BUILD OFF)
    endif()
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_compile_definitions(${target} PUBLIC ${VELK_JUCE_DEFINITIONS})

    # JUCE comes compiled from velk_juce. The shared code's users (the plug-in and the
    # tests) take JUCE's headers and this target's definitions from here.
    target_link_libraries(${target}
        PUBLIC velk_common velk_juce juce::juce_recommended_config_flags
        ${VELK_WARNINGS_SCOPE} juce::juce_recommended_warning_flags)
    target_include_directories(${target} SYSTEM INTERFACE "${JUCE_MODULES_DIR}")
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    if(TARGET VelkArtwork)
        target_link_libraries(${target} PUBLIC VelkArtwork)
    endif()

    # What the VST 2.4 wrapper answers for the vendor string, the vendor version and the
    # channels (2 in, 2 out): JUCE takes them from these definitions, and only the wrapper
    # reads them. The vendor version is written as a cast: the wrapper's preprocessor test
    # of the digits of a hexadecimal major.minor.bugfix code then reads it as 0 and stays
    # quiet, while its code answers the plain number.
    foreach(property COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS)
        get_target_property(defs ${target} ${property})
        list(FILTER defs EXCLUDE REGEX "^JucePlugin_(VersionCode|Manufacturer)=")
        list(APPEND defs
            "JucePlugin_VersionCode=static_cast<unsigned>(${VELK_VENDOR_VERSION})"
            JucePlugin_Manufacturer="${VELK_VST_VENDOR}"
            JUCE_VST_RETURN_HEX_VERSION_NUMBER_DIRECTLY=1
            "JucePlugin_PreferredChannelConfigurations={2,2}")
        set_target_properties(${target} PROPERTIES ${property} "${defs}")
    endforeach()

    # Our own two entry points serialise JUCE's start-up and shut-down around the wrapper's,
    # which are renamed in the wrapper's translation unit only.
    target_sources(${target}_VST PRIVATE "${PROJECT_SOURCE_DIR}/formats/vst2/VstEntry.cpp")
    get_target_property(client_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set_property(SOURCE "${client_path}/juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp"
        TARGET_DIRECTORY ${target}_VST
        APPEND PROPERTY COMPILE_OPTIONS -include "${PROJECT_SOURCE_DIR}/formats/vst2/JuceEntryNames.h")
    set_property(SOURCE "${client_path}/juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp"
        TARGET_DIRECTORY ${target}_VST
        APPEND PROPERTY OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/formats/vst2/JuceEntryNames.h")

    # The plug-in exports its two entry points and nothing else. Sanitized, it leaves the
    # sanitizer's symbols to the host program's runtime.
    if(VELK_SANITIZER)
        set(undefined_symbols "-Wl,-z,undefs")
    else()
        set(undefined_symbols "-Wl,--no-undefined")
    endif()
    target_link_options(${target}_VST PRIVATE
        ${undefined_symbols}
        "-Wl,--version-script=${PROJECT_SOURCE_DIR}/formats/vst2/exports.map")
    set_target_properties(${target}_VST PROPERTIES
        PREFIX ""
        LINK_DEPENDS "${PROJECT_SOURCE_DIR}/formats/vst2/exports.map")
endfunction()
