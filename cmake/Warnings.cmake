# Strict warnings for the project's own targets (third-party code is built with its own, silenced).
function(kvor_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
