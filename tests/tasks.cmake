# Timer plans, sound-source tasks, regions, broadcasts, XML tasks and levels.
orv_gtest(unit_tasks
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/unit/test_scheme.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unit/test_task_sstask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unit/test_task_xml.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unit/test_region.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unit/test_level.cpp
  LIBS orv_tasks)

orv_gtest(e2e_tasks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e/test_tasks_e2e.cpp
  LIBS orv_tasks orv_sim)
