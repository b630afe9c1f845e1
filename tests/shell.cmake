# Start-up, configuration, login dialog, main window and session dialogs.
orv_gtest(unit_shell
  SOURCES unit/test_shell_config.cpp
  LIBS orv_shell)

orv_qtest(tst_shell
  SOURCES gui/tst_shell.cpp
  LIBS orv_shell orv_sim orv_resources)

orv_qtest(tst_bridge
  SOURCES gui/tst_bridge.cpp
  LIBS orv_viewbridge)

# Views reach the shell only through the libraries below it; core code stays free of QtWidgets.
add_test(NAME structure_layering COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layering.sh
  ${CMAKE_SOURCE_DIR})

# The console binary itself, started with the login options against the simulator binary.
orv_gtest(e2e_shell
  SOURCES e2e/test_startup_e2e.cpp
  LIBS Qt5::Core Qt5::Network)
target_compile_definitions(e2e_shell PRIVATE
  ORV_CONSOLE_BIN="$<TARGET_FILE:manager-center>"
  ORV_SIM_BIN="$<TARGET_FILE:audio-server-sim>")
add_dependencies(e2e_shell manager-center audio-server-sim)

# Screenshots of the login and connection flows on a real X display; not a test. See
# scripts/login-shots.sh.
add_executable(login-shots tools/login_shots.cpp)
target_link_libraries(login-shots PRIVATE orv_terminal_views orv_shell orv_sim orv_resources
  orv_terminals orv_tasks Qt5::Widgets)
