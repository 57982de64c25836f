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

# JUCE's module sources compile once, into velk_juce, for every product and format: they read
# none of a product's own definitions on Linux, and none of the plug-in format switches, which
# juce_add_plugin gives each wrapper target for its own format. Only JUCE's plug-in client code
# (in each product's shared code and its wrapper targets) is compiled for each product.
set(VELK_JUCE_PLUGIN_DEFINITIONS
    JucePlugin_Enable_ARA=0)

add_library(velk_juce STATIC)
# Debian's JUCE decodes images with the system's libpng and libjpeg, which JUCE links only into
# the targets its own functions create; they come after velk_juce on a link line this way.
if(WIN32)
    include("${CMAKE_CURRENT_LIST_DIR}/VelkWindows.cmake")
    target_link_libraries(velk_juce PRIVATE ${VELK_JUCE_MODULES} juce::juce_recommended_config_flags)
    velk_windows_juce(velk_juce)
else()
target_link_libraries(velk_juce PRIVATE ${VELK_JUCE_MODULES} juce::juce_recommended_config_flags
    juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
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
include("${CMAKE_CURRENT_LIST_DIR}/../formats/vst2/sources.cmake")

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

    # The start-up and shut-down that the entry points of every format share.
    add_library(velk_formats STATIC "${PROJECT_SOURCE_DIR}/formats/shared/InstanceLifecycle.cpp")
    target_include_directories(velk_formats PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(velk_formats
        PUBLIC velk_juce juce::juce_recommended_config_flags
        ${VELK_WARNINGS_SCOPE} juce::juce_recommended_warning_flags)
endfunction()

# velk_add_plugin(<target> PRODUCT_NAME <name> PLUGIN_CODE <code> LV2_URI <uri> SOURCES <files...>)
#
# Builds one product's three deliverables: <target>_VST (VST 2.4), <target>_VST3 and
# <target>_LV2. The static shared-code target <target> holds the product's code and links
# JUCE, our platform layer and the shared code, so tests link it directly. The LV2 URI is what
# hosts store in their projects: it never changes once shipped.
function(velk_add_plugin target)
    if(WIN32)
        # On Windows the deliverables are the VST 2.4 DLLs.
        _velk_add_plugin(${target} FORMATS VST ${ARGN})
    else()
        _velk_add_plugin(${target} FORMATS VST VST3 LV2 ${ARGN})
    endif()
endfunction()

# velk_add_vst2_plugin(<target> PRODUCT_NAME <name> PLUGIN_CODE <code> SOURCES <files...>)
#
# The same with the VST 2.4 deliverable alone.
function(velk_add_vst2_plugin target)
    _velk_add_plugin(${target} FORMATS VST ${ARGN})
endfunction()

function(_velk_add_plugin target)
    cmake_parse_arguments(ARG "" "PRODUCT_NAME;PLUGIN_CODE;LV2_URI" "FORMATS;SOURCES" ${ARGN})
    if(NOT TARGET velk_common)
        _velk_add_common()
    endif()
    if("LV2" IN_LIST ARG_FORMATS AND NOT ARG_LV2_URI)
        message(FATAL_ERROR "${target}: an LV2 deliverable needs its LV2_URI")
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
        FORMATS ${ARG_FORMATS}
        LV2URI "${ARG_LV2_URI}"
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        VST2_CATEGORY kPlugCategEffect
        VST3_CATEGORIES Fx Analyzer
        COPY_PLUGIN_AFTER_BUILD FALSE)

    target_sources(${target} PRIVATE ${ARG_SOURCES})
    # A deliverable compiles file by file, also when a test folder makes it; a sanitizer
    # tree's copy is no deliverable.
    if(NOT VELK_SANITIZER)
        set_target_properties(${target} ${target}_VST PROPERTIES UNITY_BUILD OFF)
    endif()
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_compile_definitions(${target} PUBLIC ${VELK_JUCE_DEFINITIONS})

    # JUCE comes compiled from velk_juce. The shared code's users (the wrappers and the
    # tests) take JUCE's headers and this target's definitions from here, except the format
    # switches: each wrapper has its own from juce_add_plugin.
    target_link_libraries(${target}
        PUBLIC velk_common velk_juce juce::juce_recommended_config_flags
        ${VELK_WARNINGS_SCOPE} juce::juce_recommended_warning_flags)
    target_include_directories(${target} SYSTEM INTERFACE "${JUCE_MODULES_DIR}")
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE
        "$<FILTER:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,EXCLUDE,^JucePlugin_Build_|^JUCE_SHARED_CODE=>")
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

    foreach(format IN LISTS ARG_FORMATS)
        _velk_add_entry(${target} ${format})
    endforeach()
    if(WIN32)
        velk_windows_unity(${target} velk_common)
    endif()

    if(TARGET ${target}_LV2)
        # JUCE's LV2 wrapper reads the URI before it includes the defines juce_add_plugin
        # writes, so the wrapper target is given it directly.
        target_compile_definitions(${target}_LV2 PRIVATE JucePlugin_LV2URI="${ARG_LV2_URI}")
    endif()
endfunction()

# Our own entry points of one format (formats/vst2, formats/vst3, formats/lv2) serialise
# JUCE's start-up and shut-down around the wrapper's, which are renamed in the wrapper's
# translation unit only; the deliverable exports its own format's entry points and nothing
# else. Sanitized, it leaves the sanitizer's symbols to the host program's runtime.
function(_velk_add_entry target format)
    if(format STREQUAL "VST")
        set(folder vst2)
        set(entry VstEntry.cpp)
        set(client juce_audio_plugin_client_VST2.cpp)
    elseif(format STREQUAL "VST3")
        set(folder vst3)
        set(entry Vst3Entry.cpp)
        set(client juce_audio_plugin_client_VST3.cpp)
    else()
        set(folder lv2)
        set(entry Lv2Entry.cpp)
        set(client juce_audio_plugin_client_LV2.cpp)
    endif()
    set(wrapper ${target}_${format})
    set(dir "${PROJECT_SOURCE_DIR}/formats/${folder}")

    target_sources(${wrapper} PRIVATE "${dir}/${entry}")
    if(format STREQUAL "VST")
        target_sources(${wrapper} PRIVATE ${VELK_VST2_GUARD_SOURCES})
    elseif(format STREQUAL "VST3")
        target_sources(${wrapper} PRIVATE "${dir}/SerialisedFactory.cpp")
    endif()
    target_link_libraries(${wrapper} PRIVATE velk_formats)
    get_target_property(client_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set_property(SOURCE "${client_path}/juce_audio_plugin_client/${client}"
        TARGET_DIRECTORY ${wrapper}
        APPEND PROPERTY COMPILE_OPTIONS -include "${dir}/JuceEntryNames.h")
    set_property(SOURCE "${client_path}/juce_audio_plugin_client/${client}"
        TARGET_DIRECTORY ${wrapper}
        APPEND PROPERTY OBJECT_DEPENDS "${dir}/JuceEntryNames.h")

    if(VELK_SANITIZER)
        set(undefined_symbols "-Wl,-z,undefs")
    else()
        set(undefined_symbols "-Wl,--no-undefined")
    endif()
    if(WIN32)
        velk_windows_plugin(${wrapper} "${client_path}")
    else()
        target_link_options(${wrapper} PRIVATE
            ${undefined_symbols}
            "-Wl,--version-script=${dir}/exports.map")
    endif()
    set_target_properties(${wrapper} PROPERTIES LINK_DEPENDS "${dir}/exports.map")
    if(format STREQUAL "VST")
        set_target_properties(${wrapper} PROPERTIES PREFIX "")
    endif()
endfunction()
