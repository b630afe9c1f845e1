# The shared table behaviour of the terminal forms: loading and failed lists, the busy cursor,
# write feedback, sorting, keys, column widths and alarm causes.
orv_qtest(tst_terminal_tables
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui/tst_terminal_tables.cpp
  LIBS orv_terminal_views orv_sim orv_resources)

# The README's pictures of the tables (not a test; see the source for how to run it).
add_executable(shot_terminal_tables ${CMAKE_CURRENT_LIST_DIR}/tools/shot_terminal_tables.cpp)
target_link_libraries(shot_terminal_tables PRIVATE orv_terminal_views orv_sim orv_resources
  Qt5::Widgets)
