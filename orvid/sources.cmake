set(VELK_ORVID_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/VelkOrvidAudioProcessor.cpp")
