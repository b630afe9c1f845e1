# Compiled-in pictures and style sheet, and the translation built by orv_translations.
orv_qtest(gui_resources
  SOURCES gui/tst_resources.cpp
  LIBS orv_resources)
target_compile_definitions(gui_resources PRIVATE
  ORV_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources"
  ORV_QM_FILE="${CMAKE_BINARY_DIR}/bin/translate/zh.qm")
add_dependencies(gui_resources orv_translations)

# The committed PNGs must be what their SVG sources render to (needs librsvg2-bin).
find_program(ORV_RSVG_CONVERT rsvg-convert)
if(ORV_RSVG_CONVERT)
  add_test(NAME resources_icons_current
    COMMAND ${CMAKE_SOURCE_DIR}/resources/make-icons.sh --check)
endif()
