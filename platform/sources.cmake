set(VELK_PLATFORM_SOURCES
    "${CMAKE_CURRENT_LIST_DIR}/StoredDefaults.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/DocumentOpener.cpp")
