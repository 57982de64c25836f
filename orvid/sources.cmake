set(VELK_ORVID_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/VelkOrvidAudioProcessor.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/VuSettings.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/VuDetector.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/FrontPanel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/BackPanel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/VelkOrvidAudioProcessorEditor.cpp")

# The detector's baseline loop hands four-lane vectors between helpers of its own file; GCC's
# note that such vectors pass differently without AVX concerns no call across files.
set_property(SOURCE "${CMAKE_CURRENT_LIST_DIR}/VuDetector.cpp" APPEND PROPERTY COMPILE_OPTIONS -Wno-psabi)
