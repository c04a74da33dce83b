# kvor_add_vst3_bundle: builds a plug-in module into a Linux VST3 bundle folder and installs it for the user.
#
#   kvor_add_vst3_bundle(<target> NAME <name> [SOURCES <files...>] [RESOURCES <files...>] [NO_INSTALL])
#
# Makes a MODULE library <target> (add sources with SOURCES or target_sources) written to
# <build>/<name>.vst3/Contents/x86_64-linux/<name>.so, copies RESOURCES into <name>.vst3/Contents/Resources/ and,
# unless NO_INSTALL, installs the bundle folder into KVOR_VST3_INSTALL_DIR. The module links plug_vst3_sdk (module
# entry, factory, effect base), hides every symbol but the three entry points and refuses undefined symbols. The
# bundle folder is left in the target property KVOR_VST3_BUNDLE_DIR.
set(KVOR_VST3_INSTALL_DIR "$ENV{HOME}/.vst3" CACHE PATH "Folder into which the install step puts the VST3 bundles")
set(KVOR_VST3_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/../Plug/VST3/SDK/exports.map)
cmake_path(NORMAL_PATH KVOR_VST3_EXPORTS_MAP)

function(kvor_add_vst3_bundle target)
  cmake_parse_arguments(ARG "NO_INSTALL" "NAME" "SOURCES;RESOURCES" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME ${target})
  endif()
  set(bundle ${CMAKE_BINARY_DIR}/${ARG_NAME}.vst3)

  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE plug_vst3_sdk)
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ".so" OUTPUT_NAME ${ARG_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/x86_64-linux
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${KVOR_VST3_EXPORTS_MAP}
    KVOR_VST3_BUNDLE_DIR ${bundle})
  # The version script keeps libstdc++, NanoVG and stb symbols out of the host's namespace; the entry points may
  # live in archives that nothing else references, so they are asked for explicitly.
  target_link_options(${target} PRIVATE
    "LINKER:-z,defs"
    "LINKER:--version-script=${KVOR_VST3_EXPORTS_MAP}"
    "LINKER:--undefined=GetPluginFactory"
    "LINKER:--undefined=ModuleEntry"
    "LINKER:--undefined=ModuleExit")

  set(copied "")
  foreach(resource IN LISTS ARG_RESOURCES)
    get_filename_component(source ${resource} ABSOLUTE)
    get_filename_component(name ${resource} NAME)
    set(destination ${bundle}/Contents/Resources/${name})
    add_custom_command(OUTPUT ${destination}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${destination}
      DEPENDS ${source}
      COMMENT "Copying ${name} into ${ARG_NAME}.vst3")
    list(APPEND copied ${destination})
  endforeach()
  if(copied)
    add_custom_target(${target}_resources DEPENDS ${copied})
    add_dependencies(${target} ${target}_resources)
  endif()

  if(NOT ARG_NO_INSTALL)
    install(DIRECTORY ${bundle} DESTINATION ${KVOR_VST3_INSTALL_DIR} USE_SOURCE_PERMISSIONS)
  endif()
endfunction()
