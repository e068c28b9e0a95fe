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

# The fonts the desktop finds in the system, at the same paths inside the package. DejaVu Sans holds every
# letter of the shipped languages, so the desktop's fallback fonts (Noto) would only add to the download.
set(TESSORA_WEB_FONTS
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(TESSORA_PRELOAD "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(font ${TESSORA_WEB_FONTS})
  if(EXISTS "${font}")
    list(APPEND TESSORA_PRELOAD "SHELL:--preload-file ${font}@${font}")
  endif()
endforeach()

target_link_options(tessora PRIVATE
  ${TESSORA_PRELOAD}
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ccall
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/scene/web/tessora-web.js"
  -lopenal -lhtml5)
set_target_properties(tessora PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/scene/web/tessora-web.js")
