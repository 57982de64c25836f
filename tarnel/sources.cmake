set(VELK_TARNEL_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/VelkTarnelAudioProcessor.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/PpmSettings.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/TarnelSettings.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/PpmDetector.cpp")
