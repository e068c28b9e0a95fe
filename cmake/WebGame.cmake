# The browser game: the engine and the game as on the desktop, the shared GLES 3 renderer on WebGL 2 and the
# browser platform. Emits tessora.js, tessora.wasm and tessora.data (the assets and fonts).
file(GLOB TESSORA_WEB_SOURCES CONFIGURE_DEPENDS scene/web/*.cpp scene/gl/*.cpp)
add_library(tessora_web STATIC ${TESSORA_WEB_SOURCES})
target_link_libraries(tessora_web PUBLIC tessora_scene tessora_freetype)
target_include_directories(tessora_web SYSTEM PRIVATE "${TESSORA_DEBIAN_HEADERS}/stb")
target_compile_options(tessora_web PRIVATE ${TESSORA_WARNINGS})

add_executable(tessora app/web/main.cpp)
target_link_libraries(tessora PRIVATE tessora_app tessora_web)
target_compile_options(tessora PRIVATE ${TESSORA_WARNINGS})

# The asset package: tools/web-assets.py makes it from assets/ (pictures at the size a phone shows them, the
# fonts cut to the characters the game draws, nothing the page never uses) into web-assets/package, which
# becomes /assets; web-assets/late holds what the page fetches after its first frame (the menu's music),
# which scripts/web.sh puts beside the page.
find_program(TESSORA_ASSET_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(TESSORA_PYFTSUBSET pyftsubset)
if(NOT TESSORA_ASSET_PYTHON OR NOT TESSORA_PYFTSUBSET)
  message(FATAL_ERROR "The browser's asset package needs Debian's python3-pil and fonttools (tools/bootstrap.sh)")
endif()
file(GLOB_RECURSE TESSORA_ASSET_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set(TESSORA_WEB_FONTS
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(TESSORA_WEB_ASSETS "${CMAKE_BINARY_DIR}/web-assets")
add_custom_command(
  OUTPUT "${TESSORA_WEB_ASSETS}/stamp"
  COMMAND "${TESSORA_ASSET_PYTHON}" "${CMAKE_SOURCE_DIR}/tools/web-assets.py" "${CMAKE_SOURCE_DIR}/assets"
          "${TESSORA_WEB_ASSETS}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${TESSORA_WEB_ASSETS}/stamp"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/web-assets.py" ${TESSORA_ASSET_FILES} ${TESSORA_WEB_FONTS}
  COMMENT "Making the browser's asset package"
  VERBATIM)
add_custom_target(tessora_web_assets DEPENDS "${TESSORA_WEB_ASSETS}/stamp")
add_dependencies(tessora tessora_web_assets)
set(TESSORA_PRELOAD "SHELL:--preload-file ${TESSORA_WEB_ASSETS}/package@/assets")

target_link_options(tessora PRIVATE
  ${TESSORA_PRELOAD}
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ccall
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/scene/web/tessora-web.js"
  -lopenal -lhtml5)
set_target_properties(tessora PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/scene/web/tessora-web.js;${TESSORA_WEB_ASSETS}/stamp")
