# The mono VU meter works on its own record with the stereo VU meter's settings code.
set(VELK_ORVIDM_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/../orvid/VuSettings.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../orvid/VuDetector.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/MonoVuSettings.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/MonoVuDetector.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/VelkOrvidMAudioProcessor.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/MonoVuNeedleMeter.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/FrontPanel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/BackPanel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/VelkOrvidMAudioProcessorEditor.cpp")

# The stereo detector's file, compiled here too, needs its own warning option (see orvid/sources.cmake).
set_property(SOURCE "${CMAKE_CURRENT_LIST_DIR}/../orvid/VuDetector.cpp" APPEND PROPERTY COMPILE_OPTIONS -Wno-psabi)
