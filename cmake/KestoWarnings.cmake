# Shared compile settings for every target of ours.
add_library(kesto_options INTERFACE)
target_compile_options(kesto_options INTERFACE
  -Wall -Wextra -Wpedantic
  -Wno-missing-field-initializers)
# Warnings are errors in the presets (and so in CI). A plain build with a build
# type of the user's own keeps them as warnings: at -O3 GCC 12 reports false
# -Wrestrict inside the standard library, which must not stop a build.
if(KESTO_WERROR)
  target_compile_options(kesto_options INTERFACE -Werror)
endif()
if(KESTO_SANITIZE)
  target_compile_options(kesto_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kesto_options INTERFACE -fsanitize=address,undefined)
endif()

# Collects the sources of one layer. Files ending in _sdl, _gl or _al belong to
# the windowed backend, everything else to the headless core.
function(kesto_collect_sources out_core out_backend dir)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(core ${all})
  set(backend ${all})
  list(FILTER core EXCLUDE REGEX "_(sdl|gl|al)\\.cpp$")
  list(FILTER backend INCLUDE REGEX "_(sdl|gl|al)\\.cpp$")
  set(${out_core} ${core} PARENT_SCOPE)
  set(${out_backend} ${backend} PARENT_SCOPE)
endfunction()

# A static library that may have no sources yet (a layer still being filled).
function(kesto_add_library name)
  set(srcs ${ARGN})
  if(NOT srcs)
    set(empty "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    if(NOT EXISTS "${empty}")
      file(WRITE "${empty}" "// ${name} has no sources of its own yet.\n")
    endif()
    set(srcs "${empty}")
  endif()
  add_library(${name} STATIC ${srcs})
endfunction()
