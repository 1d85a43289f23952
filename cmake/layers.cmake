# The three layers, as the desktop and the browser builds both make them: the engine on its
# platform libraries, the game on the engine, and the app's sources (less those matching
# APP_EXCLUDE, a regular expression) on the game as APP_TARGET (app_lib unless given), with its
# assets found at ASSETS. Sources are
# collected per layer, so adding a file never means editing a list.
function(sports_layers)
  cmake_parse_arguments(LAYERS "" "APP_EXCLUDE;APP_TARGET;ASSETS" "ENGINE_LIBRARIES" ${ARGN})
  file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/*.cpp)
  add_library(engine STATIC ${ENGINE_SOURCES})
  target_include_directories(engine PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(engine PUBLIC ${LAYERS_ENGINE_LIBRARIES})
  target_compile_definitions(engine PUBLIC GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

  file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/*.cpp)
  add_library(game STATIC ${GAME_SOURCES})
  target_link_libraries(game PUBLIC engine)

  file(GLOB_RECURSE APP_LIB_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.cpp)
  list(FILTER APP_LIB_SOURCES EXCLUDE REGEX "${LAYERS_APP_EXCLUDE}")
  if(NOT LAYERS_APP_TARGET)
    set(LAYERS_APP_TARGET app_lib)
  endif()
  add_library(${LAYERS_APP_TARGET} STATIC ${APP_LIB_SOURCES})
  target_link_libraries(${LAYERS_APP_TARGET} PUBLIC game)
  target_compile_definitions(${LAYERS_APP_TARGET} PUBLIC SPORTS_SOURCE_ASSETS="${LAYERS_ASSETS}")
endfunction()
