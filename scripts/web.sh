#!/usr/bin/env bash
# Builds the web page of the game into build/web/ (index.html, wakeflip.js, wakeflip.wasm,
# wakeflip.data) with Debian's emscripten; with --serve, then serves it on 127.0.0.1.
#   scripts/web.sh              build
#   scripts/web.sh --serve      build, then serve (--port N, default 8080)
# Idempotent: packages already present are left alone, Bullet is built once under
# build/web-bullet/, and later runs rebuild only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

serve=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1 ;;
    --port) port="$2"; shift ;;
    --port=*) port="${1#--port=}" ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "web.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# --- packages: the toolchain, the headers the game compiles against, and the font subsetter.
packages=(emscripten nodejs cmake ninja-build dpkg-dev python3 fonttools brotli
          libglm-dev nlohmann-json3-dev libfmt-dev libstb-dev fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then missing+=("$p"); fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web.sh: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Debian's emscripten finds its JS optimiser's parser among Debian's node modules.
export NODE_PATH=/usr/share/nodejs

# --- Bullet from Debian's source package, built once.
bullet_prefix="$root/build/web-bullet"
if [ ! -f "$bullet_prefix/lib/libBulletDynamics.a" ]; then
  src_list=/etc/apt/sources.list.d/wakeflip-deb-src.sources
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    echo "web.sh: adding a deb-src entry for Debian's source packages ($src_list)"
    printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
      'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' | $sudo tee "$src_list" >/dev/null
    $sudo apt-get update -qq
  fi
  sources="$root/build/web-deps"
  mkdir -p "$sources"
  if ! ls -d "$sources"/bullet-*/src >/dev/null 2>&1; then
    (cd "$sources" && apt-get source -qq bullet)
  fi
  bullet_src=$(ls -d "$sources"/bullet-*/ | head -n 1)
  emcmake cmake -S cmake/bullet-web -B build/web-bullet-build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DBULLET_SOURCE_DIR="$bullet_src" -DCMAKE_INSTALL_PREFIX="$bullet_prefix" >/dev/null
  cmake --build build/web-bullet-build
  cmake --install build/web-bullet-build >/dev/null
fi

# --- the game: the page, the wasm and the packed data (fonts subset by the build).
emcmake cmake -S . -B build/web-obj -G Ninja -DCMAKE_BUILD_TYPE=Release -DWF_BUILD_TESTS=OFF \
  -DWF_BUILD_BENCH=OFF -DWF_BULLET_PREFIX="$bullet_prefix" -DWF_WEB_OUTPUT="$root/build/web" >/dev/null
cmake --build build/web-obj -j "${WF_JOBS:-$(nproc)}"
echo "web.sh: built $root/build/web/"

if [ "$serve" -eq 1 ]; then
  echo "web.sh: serving the game at http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi
