# The shared table behaviour of the terminal forms: loading and failed lists, the busy cursor,
# write feedback, sorting, keys, column widths and alarm causes.
orv_qtest(tst_terminal_tables
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui/tst_terminal_tables.cpp
  LIBS orv_terminal_views orv_sim orv_resources)
