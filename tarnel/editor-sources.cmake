# The stereo PPM's editor: its looks and knobs, the two panels, the editor.
set(VELK_TARNEL_EDITOR_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/PpmBackPanelLooks.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/PpmSliders.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/FrontPanel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/BackPanel.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/VelkTarnelAudioProcessorEditor.cpp")
