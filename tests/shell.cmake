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
