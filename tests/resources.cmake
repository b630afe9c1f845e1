# Compiled-in pictures and style sheet, and the translation built by orv_translations.
orv_qtest(gui_resources
  SOURCES gui/tst_resources.cpp
  LIBS orv_resources)
target_compile_definitions(gui_resources PRIVATE
  ORV_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources"
  ORV_QM_FILE="${CMAKE_BINARY_DIR}/bin/translate/zh.qm")
add_dependencies(gui_resources orv_translations)
# lupdate runs inside the test over the sources, so a text added without its translation fails.
find_program(ORV_LUPDATE NAMES lupdate lupdate-qt5 HINTS /usr/lib/qt5/bin /usr/lib/x86_64-linux-gnu/qt5/bin)
find_program(ORV_LCONVERT NAMES lconvert lconvert-qt5 HINTS /usr/lib/qt5/bin /usr/lib/x86_64-linux-gnu/qt5/bin)
if(NOT ORV_LUPDATE OR NOT ORV_LCONVERT)
  message(FATAL_ERROR "lupdate/lconvert not found: install qttools5-dev-tools (scripts/install-deps.sh)")
endif()
target_compile_definitions(gui_resources PRIVATE
  ORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  ORV_LUPDATE="${ORV_LUPDATE}"
  ORV_LCONVERT="${ORV_LCONVERT}")

# The committed PNGs must be what their SVG sources render to (needs librsvg2-bin).
find_program(ORV_RSVG_CONVERT rsvg-convert)
if(ORV_RSVG_CONVERT)
  add_test(NAME resources_icons_current
    COMMAND ${CMAKE_SOURCE_DIR}/resources/make-icons.sh --check)
endif()
