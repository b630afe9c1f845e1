# Deeply nested bodies from a hostile server (console side) and a hostile client (simulator).
orv_gtest(e2e_hostile_bodies
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e/test_hostile_bodies_e2e.cpp
  LIBS orv_terminals orv_tasks orv_sim)
