# The talk-family settings dialogs (talk stations, m12 terminals, mic02 and mic04 panels)
# against the in-process simulator.
if(TARGET orv_terminal_views AND TARGET orv_tasks)
  orv_qtest(tst_terminal_talk_dialogs
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui/tst_terminal_talk_dialogs.cpp
    LIBS orv_terminal_views orv_tasks orv_sim orv_resources)
endif()
