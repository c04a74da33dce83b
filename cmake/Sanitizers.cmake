# KVOR_SANITIZE selects sanitizers for every target: "address,undefined", "thread" or empty.
set(KVOR_SANITIZE "" CACHE STRING "Sanitizers to build with (address,undefined | thread | empty)")
if(KVOR_SANITIZE)
  add_compile_options(-fsanitize=${KVOR_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KVOR_SANITIZE})
endif()
