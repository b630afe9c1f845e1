# The simulator's task side (tasks, timer plans, regions, XML pushes), driven over the wire by a
# raw client of the tests' own.
orv_gtest(e2e_sim_tasks
  SOURCES e2e/test_sim_tasks.cpp
  LIBS orv_sim)
