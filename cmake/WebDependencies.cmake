# Dependencies of the browser build. Header-only Debian packages are reached through links to their folders
# alone (the whole /usr/include would bring the host's C library in); FreeType and pugixml are built for wasm
# from Debian's source packages by scripts/web.sh into TESSORA_WEB_PREFIX.
set(TESSORA_WEB_PREFIX "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Where scripts/web.sh installed the wasm libraries")

set(TESSORA_DEBIAN_HEADERS "${CMAKE_BINARY_DIR}/debian-headers")
file(MAKE_DIRECTORY "${TESSORA_DEBIAN_HEADERS}")
foreach(folder nlohmann glm stb)
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: install it with tools/bootstrap.sh")
  endif()
  if(NOT EXISTS "${TESSORA_DEBIAN_HEADERS}/${folder}")
    file(CREATE_LINK "/usr/include/${folder}" "${TESSORA_DEBIAN_HEADERS}/${folder}" SYMBOLIC)
  endif()
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${TESSORA_DEBIAN_HEADERS}")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${TESSORA_DEBIAN_HEADERS}")

foreach(lib pugixml freetype)
  if(NOT EXISTS "${TESSORA_WEB_PREFIX}/lib/lib${lib}.a")
    message(FATAL_ERROR "${TESSORA_WEB_PREFIX}/lib/lib${lib}.a is missing: build with scripts/web.sh")
  endif()
endforeach()
add_library(PkgConfig::PUGIXML STATIC IMPORTED)
set_target_properties(PkgConfig::PUGIXML PROPERTIES IMPORTED_LOCATION "${TESSORA_WEB_PREFIX}/lib/libpugixml.a")
target_include_directories(PkgConfig::PUGIXML SYSTEM INTERFACE "${TESSORA_WEB_PREFIX}/include")
add_library(tessora_freetype STATIC IMPORTED)
set_target_properties(tessora_freetype PROPERTIES IMPORTED_LOCATION "${TESSORA_WEB_PREFIX}/lib/libfreetype.a")
target_include_directories(tessora_freetype SYSTEM INTERFACE "${TESSORA_WEB_PREFIX}/include/freetype2")

# C++ exceptions (scene loading reports through them) as wasm exceptions, in every object.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# The toolchain's libc++ 13 keeps coroutines in std::experimental (clang 14 takes them from std as well) and
# has no std::bit_cast yet.
set(TESSORA_WEB_COMPAT "${CMAKE_BINARY_DIR}/compat")
file(WRITE "${TESSORA_WEB_COMPAT}/coroutine" [=[
#pragma once
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}
]=])
file(WRITE "${TESSORA_WEB_COMPAT}/bit" [=[
#pragma once
#include_next <bit>
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept { return __builtin_bit_cast(To, from); }
}
]=])
include_directories(BEFORE SYSTEM "${TESSORA_WEB_COMPAT}")
