# The media file protocol: wire texts (unit) and every command against the simulator's media
# service, including hostile paths and hostile replies (end to end).
orv_gtest(unit_media
  SOURCES unit/test_media_wire.cpp
  LIBS orv_media orv_sim)

orv_gtest(e2e_media
  SOURCES
    e2e/test_media_e2e.cpp
    e2e/test_media_hostile.cpp
    e2e/test_media_binary.cpp
  LIBS orv_media orv_sim)
target_compile_definitions(e2e_media PRIVATE ORV_SIM_BIN="$<TARGET_FILE:audio-server-sim>")
add_dependencies(e2e_media audio-server-sim)
