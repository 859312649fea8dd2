# The Windows programs (from app/CMakeLists.txt in a Windows build): kolra.exe, the windowed
# build; kolra-fullscreen.exe, the full-screen build; kolra.scr, the screensaver. One source
# (kolra_windows.cpp) tells them apart by the program's own file name; all three are window
# programs (no console), linked statically.
set(KOLRA_ICON ${PROJECT_SOURCE_DIR}/resources/kolra.ico)
configure_file(kolra_windows.rc ${CMAKE_CURRENT_BINARY_DIR}/kolra_windows.rc @ONLY)
add_library(kolra_windows_main STATIC kolra_windows.cpp windows_desktop.cpp
                                      screensaver_settings_windows.cpp)
target_link_libraries(kolra_windows_main PUBLIC kolra_app kolra_windowed kolra_fullscreen
                                                kolra_resources kolra_screen_sdl)
foreach(program kolra kolra-fullscreen kolra-scr)
  add_executable(${program} WIN32 ${CMAKE_CURRENT_BINARY_DIR}/kolra_windows.rc)
  target_link_libraries(${program} PRIVATE kolra_windows_main)
endforeach()
set_target_properties(kolra-scr PROPERTIES OUTPUT_NAME kolra SUFFIX ".scr")

# A test program, not installed: the display settings' preview window, for the tests under
# Wine (tests/windows/desktop_test.sh).
add_executable(kolra-preview-host ${PROJECT_SOURCE_DIR}/tests/windows/preview_host.cpp)
