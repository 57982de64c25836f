set(VELK_ORVID_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/VelkOrvidAudioProcessor.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/VuSettings.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/VuDetector.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/FrontPanel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/BackPanel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/VelkOrvidAudioProcessorEditor.cpp")
