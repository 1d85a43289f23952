# The browser build: the same engine, game and app sources compiled to WebAssembly with Emscripten,
# linked against SDL2, Bullet and SQLite built for it from Debian's source packages
# (scripts/web_deps.sh), with WebGL 2 for the renderer. It makes build/web/index.html beside its
# .js, .wasm and the packed assets. Nothing here runs on the desktop.
set(WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web/deps/prefix" CACHE PATH "SDL2, Bullet and SQLite built for the web")
if(NOT EXISTS "${WEB_DEPS}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "no web libraries in ${WEB_DEPS}: run scripts/web_deps.sh (scripts/web.sh does)")
endif()

# Header-only libraries come from the machine's own packages, seen through a folder of their own so
# that nothing else of the host's include tree reaches the WebAssembly compiler.
set(WEB_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${WEB_HEADERS}")
foreach(dir IN ITEMS glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: scripts/setup.sh installs it")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()

# The engine's per-callback guard and the loaders report faults as exceptions: they must be caught in
# the page as on the desktop (Emscripten leaves catching off unless asked).
add_compile_options(-fexceptions)
# The browser toolchain's clang takes std::experimental coroutines in C++20 and warns that it will
# stop; engine/core/Coroutine.h is where that is handled.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

set(WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS "${WEB_FONT}")
  message(FATAL_ERROR "${WEB_FONT} is missing: scripts/setup.sh installs fonts-dejavu-core")
endif()

add_library(web_deps INTERFACE)
target_include_directories(web_deps SYSTEM INTERFACE "${WEB_DEPS}/include" "${WEB_DEPS}/include/SDL2"
                                                     "${WEB_DEPS}/include/bullet" "${WEB_HEADERS}")
target_link_libraries(web_deps INTERFACE "${WEB_DEPS}/lib/libBulletDynamics.a" "${WEB_DEPS}/lib/libBulletCollision.a"
                                         "${WEB_DEPS}/lib/libLinearMath.a" "${WEB_DEPS}/lib/libsqlite3.a"
                                         "${WEB_DEPS}/lib/libSDL2.a")

include(${PROJECT_SOURCE_DIR}/cmake/layers.cmake)
# In the page the assets are packed at this path of its virtual file system.
# The page links its window in: there is nothing to load it from.
sports_layers(ENGINE_LIBRARIES web_deps APP_EXCLUDE ".*/app/(main|web/WebMain|program/WindowLoader)\\.cpp$"
              ASSETS "/assets")

# The page: index.html with its .js, .wasm and .data (the assets) beside it.
add_executable(sports_game ${PROJECT_SOURCE_DIR}/app/web/WebMain.cpp)
target_link_libraries(sports_game PRIVATE app_lib)
set_target_properties(sports_game PROPERTIES OUTPUT_NAME index SUFFIX ".html")
set_property(TARGET sports_game APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/app/web/shell.html)
# SDL's sound for the browser calls these from its own script; Emscripten's ports would add them,
# an SDL built from source has to ask. Without them the first tap, which opens the sound, throws.
# They go through a file: a '$' on the link line does not survive CMake's and the shell's quoting.
set(SDL_AUDIO_FUNCS "${CMAKE_BINARY_DIR}/sdl_audio_funcs.txt")
file(WRITE "${SDL_AUDIO_FUNCS}" "$autoResumeAudioContext\n$dynCall\n")
target_link_options(sports_game PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sEXIT_RUNTIME=0 -sMINIFY_HTML=0 -lidbfs.js
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${SDL_AUDIO_FUNCS}"
  "--shell-file=${PROJECT_SOURCE_DIR}/app/web/shell.html"
  "--preload-file=${PROJECT_SOURCE_DIR}/assets@/assets"
  # The UI's typeface, where the desktop build finds it: the system's DejaVu Sans.
  "--preload-file=${WEB_FONT}@${WEB_FONT}")
