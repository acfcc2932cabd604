# The libraries of the web build, under the target names the desktop build finds, so the rest
# of the build reads the same. Header-only libraries come from Debian's -dev packages through
# a folder holding only them (the host's /usr/include as a whole must not reach the web
# compiler); Bullet is the static build scripts/web.sh makes from Debian's source package.
set(WF_BULLET_PREFIX "" CACHE PATH "Where scripts/web.sh installed Bullet for the web")
if(NOT EXISTS "${WF_BULLET_PREFIX}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "WF_BULLET_PREFIX (${WF_BULLET_PREFIX}) holds no web Bullet: build with scripts/web.sh")
endif()

set(wf_host_headers "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${wf_host_headers}")
foreach(dir glm nlohmann fmt stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps.sh")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${wf_host_headers}/${dir}" SYMBOLIC)
endforeach()

function(wf_web_headers name)
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} SYSTEM INTERFACE "${wf_host_headers}" ${ARGN})
endfunction()

wf_web_headers(glm::glm)
wf_web_headers(nlohmann_json::nlohmann_json)
wf_web_headers(fmt::fmt)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
wf_web_headers(PkgConfig::STB_LIBRARY "${wf_host_headers}/stb")
wf_web_headers(PkgConfig::BULLET "${WF_BULLET_PREFIX}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE
  "${WF_BULLET_PREFIX}/lib/libBulletDynamics.a" "${WF_BULLET_PREFIX}/lib/libBulletCollision.a"
  "${WF_BULLET_PREFIX}/lib/libLinearMath.a")

# clang 14 crashes on one of the game's coroutines at -O2 and above; -Os builds everything.
string(REGEX REPLACE "-O[0-9sz]" "" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
string(APPEND CMAKE_CXX_FLAGS_RELEASE " -Os")
# Inline page script (EM_ASM) names its arguments $0, $1...; the toolchain's only coroutine
# header is the experimental one, which its own compiler calls deprecated.
target_compile_options(wf_warnings INTERFACE -Wno-dollar-in-identifier-extension -Wno-deprecated-experimental-coroutine)
