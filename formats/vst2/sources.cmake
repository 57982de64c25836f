# The entry point's guards between a host and JUCE's VST wrapper, built into every VST target
# beside formats/vst2/VstEntry.cpp.
set(VELK_VST2_GUARD_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/AudioCallGuard.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/DispatchGuard.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/InstanceStates.cpp")
