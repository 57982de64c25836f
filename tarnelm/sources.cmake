set(VELK_TARNELM_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/VelkTarnelMAudioProcessor.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/MonoPpmSettings.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/MonoPpmDetector.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/FrontPanel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/BackPanel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/VelkTarnelMAudioProcessorEditor.cpp"
    # The stereo PPM's set-up derivations, used on this deliverable's own record, and its
    # detector kernel, which meters the one channel.
    "${PROJECT_SOURCE_DIR}/tarnel/PpmSettings.cpp"
    "${PROJECT_SOURCE_DIR}/tarnel/PpmDetector.cpp")
