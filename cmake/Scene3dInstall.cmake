include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

get_property(layers GLOBAL PROPERTY SCENE3D_LAYERS)
install(TARGETS ${layers} EXPORT scene3dTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The public headers are the umbrella headers and what they include, followed through every
# level; they keep their folder layout under include/scene3d. A header no umbrella reaches
# (the kit layer's Bullet side, the renderers' own helpers) stays in the source tree.
file(GLOB pending ${PROJECT_SOURCE_DIR}/include/scene3d/*.h)
set(public)
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST public)
    continue()
  endif()
  list(APPEND public ${header})
  file(STRINGS ${header} lines REGEX "^#include \"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${line}")
    foreach(root ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
      if(EXISTS ${root}/${name})
        list(APPEND pending ${root}/${name})
        break()
      endif()
    endforeach()
  endforeach()
endwhile()
foreach(header IN LISTS public)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${header})
  string(REGEX REPLACE "^include/scene3d/" "" rel "${rel}")
  get_filename_component(dir ${rel} DIRECTORY)
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scene3d/${dir})
endforeach()

install(EXPORT scene3dTargets NAMESPACE scene3d:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/scene3d)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/scene3dConfig.cmake.in
  ${PROJECT_BINARY_DIR}/scene3dConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/scene3d)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/scene3dConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/scene3dConfig.cmake ${PROJECT_BINARY_DIR}/scene3dConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/scene3d)
if(TARGET cubedemo)
  install(TARGETS cubedemo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
