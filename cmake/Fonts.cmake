# Where Debian's fonts-roboto-unhinted puts Roboto: the bundle's font and the faces of the artwork's legends.
set(KVOR_ROBOTO_DIR "/usr/share/fonts/truetype/roboto/unhinted" CACHE PATH "Folder of Debian's unhinted Roboto fonts")
set(KVOR_EDITOR_FONT ${KVOR_ROBOTO_DIR}/RobotoTTF/Roboto-Regular.ttf)
if(NOT EXISTS ${KVOR_EDITOR_FONT})
  message(FATAL_ERROR "${KVOR_EDITOR_FONT} is missing: run scripts/setup (package fonts-roboto-unhinted)")
endif()
