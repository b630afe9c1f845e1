# Amplifier defaults and transport packets, and the capture, fire-alarm, call-group and amplifier
# dialogs against the in-process simulator.
orv_gtest(unit_terminal_defaults
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/unit/test_terminal_defaults.cpp
  LIBS orv_terminals)

orv_gtest(e2e_terminal_defaults
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e/test_terminal_defaults_e2e.cpp
  LIBS orv_terminals orv_sim)

if(TARGET orv_terminal_views)
  orv_qtest(tst_terminal_other_dialogs
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui/tst_terminal_other_dialogs.cpp
    LIBS orv_terminal_views orv_tasks orv_sim orv_resources)
endif()
