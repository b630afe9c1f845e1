# The simulator's terminal side, driven over the wire by a raw client of the tests' own.
orv_gtest(e2e_sim_terminals
  SOURCES e2e/test_sim_terminals.cpp
  LIBS orv_sim)
