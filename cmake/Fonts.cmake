# Where Debian's fonts-roboto-unhinted puts Roboto: the editor's font is copied from here into the bundle, and the
# artwork generator sets the panel's legends in these faces.
set(KVOR_ROBOTO_DIR "/usr/share/fonts/truetype/roboto/unhinted" CACHE PATH "Folder of Debian's unhinted Roboto fonts")
set(KVOR_EDITOR_FONT ${KVOR_ROBOTO_DIR}/RobotoTTF/Roboto-Regular.ttf)
if(NOT EXISTS ${KVOR_EDITOR_FONT})
  message(FATAL_ERROR "${KVOR_EDITOR_FONT} is missing: run scripts/setup (package fonts-roboto-unhinted)")
endif()
