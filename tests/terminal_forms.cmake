# The terminal info forms (tables, live pushes, removal, actions) and their main-window slots.
orv_qtest(tst_terminal_forms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui/tst_terminal_forms.cpp
  LIBS orv_terminal_views orv_shell orv_sim orv_resources)
