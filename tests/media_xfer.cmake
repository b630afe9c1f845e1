# Transfer list, note file and transcoding of the media library.
orv_gtest(unit_media_xfer
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/unit/test_media_note.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unit/test_media_transcode.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unit/test_media_transfer.cpp
  LIBS orv_media)
