# scene3d_layer(<name> DIRS <dir>... [LINKS <target>...])
# One library per architectural layer, made of every source in its folders.
# A layer with no sources yet is an interface library, so that dependents still link.
function(scene3d_layer name)
  cmake_parse_arguments(L "" "" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS L_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  set(target scene3d_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope}
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:include>
    $<INSTALL_INTERFACE:include/scene3d>)
  target_link_libraries(${target} ${scope} ${L_LINKS})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name} OUTPUT_NAME scene3d_${name})
  add_library(scene3d::${name} ALIAS ${target})
  set_property(GLOBAL APPEND PROPERTY SCENE3D_LAYERS ${target})
  set_property(GLOBAL APPEND PROPERTY SCENE3D_LAYER_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
