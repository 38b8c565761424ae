include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

get_property(layers GLOBAL PROPERTY SCENE3D_LAYERS)
install(TARGETS ${layers} EXPORT scene3dTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Public headers keep their folder layout under include/scene3d.
foreach(dir engine framework physics api)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scene3d/${dir}
    FILES_MATCHING PATTERN "*.h")
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/scene3d/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/scene3d)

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
