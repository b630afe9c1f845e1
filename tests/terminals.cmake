# Terminal records, packets, family managers and list managers.
orv_gtest(unit_terminals
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/unit/test_terminal_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unit/test_terminal_packets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unit/test_terminal_listmgr.cpp
  LIBS orv_terminals)

orv_gtest(e2e_terminals
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e/test_terminals_e2e.cpp
  LIBS orv_terminals orv_sim)
