#!/bin/sh
# Builds the page into BUILD_DIR/web: first, once, libjpeg-turbo, FreeType, and libarchive
# with zlib and xz's liblzma for WebAssembly from their Debian sources (the versions the
# desktop links), then the core and the page's module with emscripten.
set -e
BUILD_DIR=${1:-build}
JOBS=${2:-2}
cd "$(dirname "$0")/.."
# A relative BUILD_DIR is taken from the source folder (as make gives it); the package's
# build gives it whole.
case $BUILD_DIR in /*) ;; *) BUILD_DIR=$(pwd)/$BUILD_DIR ;; esac
DEPS=$BUILD_DIR/web-deps
./tools/install-web-deps.sh "$DEPS/src"

# Debian's emscripten runs its optimiser with Debian's node modules, which a newer node
# from elsewhere does not look in.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
PREFIX=$DEPS/prefix

source_of() {
  for d in "$DEPS/src/$1"-[0-9]*/; do [ -d "$d" ] && { echo "${d%/}"; return; }; done
  echo "no source of $1 in $DEPS/src" >&2
  exit 1
}

# emcmake cmake, then the library alone (none of its programs), once; its headers and
# archive go into the prefix.
build_library() {
  name=$1 target=$2 archive=$3 headers=$4
  shift 4
  [ -f "$PREFIX/lib/$archive" ] && return 0
  src=$(source_of "$name")
  out=$DEPS/build-$name
  echo "Building $name for WebAssembly"
  emcmake cmake -S "$src" -B "$out" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$out" -j "$JOBS" --target "$target" >/dev/null
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  for h in $headers; do
    if [ -f "$out/$h" ]; then cp "$out/$h" "$PREFIX/include/"; else cp -R "$src/$h" "$PREFIX/include/"; fi
  done
  cp "$(find "$out" -name "$archive" | head -n 1)" "$PREFIX/lib/$archive"
}
# The size checks cannot run a WebAssembly program here: the sizes are given.
build_library libjpeg-turbo jpeg-static libjpeg.a \
  "jpeglib.h jerror.h jmorecfg.h jconfig.h" \
  -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
  -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
# zlib, which FreeType and libarchive both use, as Debian links them. Debian's zlib source
# leaves out the Windows files its CMake build lists: its library is compiled file by file
# instead, as its own Makefile does.
if [ ! -f "$PREFIX/lib/libz.a" ]; then
  src=$(source_of zlib)
  out=$DEPS/build-zlib
  echo "Building zlib for WebAssembly"
  rm -rf "$out" && mkdir -p "$out" "$PREFIX/lib" "$PREFIX/include"
  for c in adler32 crc32 deflate inffast inflate inftrees trees zutil compress uncompr; do
    emcc -O3 -DNDEBUG -c "$src/$c.c" -o "$out/$c.o"
  done
  emar rcs "$out/libz.a" "$out"/*.o
  cp "$src/zlib.h" "$src/zconf.h" "$PREFIX/include/"
  cp "$out/libz.a" "$PREFIX/lib/libz.a"
fi
# Only the modules the page draws with (src/web/freetype/quillon-ftmodule.h); built again
# when that list changes, or the zlib it uses.
MODULES=src/web/freetype/quillon-ftmodule.h
[ "$MODULES" -nt "$PREFIX/lib/libfreetype.a" ] && rm -f "$PREFIX/lib/libfreetype.a"
[ "$PREFIX/lib/libz.a" -nt "$PREFIX/lib/libfreetype.a" ] && rm -f "$PREFIX/lib/libfreetype.a"
build_library freetype freetype libfreetype.a "include/freetype include/ft2build.h" \
  -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON \
  -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DCMAKE_C_FLAGS="-DFT_CONFIG_MODULES_H=\"<quillon-ftmodule.h>\" -I$(pwd)/$(dirname $MODULES)"

# The archives a skin travels in: ZIP through zlib, 7z through liblzma, LZH and RAR by
# libarchive alone. Nothing else: no other compressor, no crypto, no XML, none of its
# programs. Its names are converted by the module's own iconv (src/web/Cp932Iconv.cpp).
# Both are made for size: they read a few small archives, whose time goes to inflating the
# pictures (zlib, made for speed).
#
# CMake's byte order test looks for a string in the program it compiled, which emscripten
# makes JavaScript of: WebAssembly is little-endian, said here.
build_library xz-utils liblzma liblzma.a "src/liblzma/api/lzma.h src/liblzma/api/lzma" \
  -DBUILD_SHARED_LIBS=OFF -DHAVE_is_big=TRUE -Dis_big=0 -DCMAKE_C_FLAGS_RELEASE="-Os -DNDEBUG"
build_library libarchive archive_static libarchive.a \
  "libarchive/archive.h libarchive/archive_entry.h" -DCMAKE_C_FLAGS_RELEASE="-Os -DNDEBUG" \
  -DENABLE_ZLIB=ON -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
  -DENABLE_LZMA=ON -DLIBLZMA_INCLUDE_DIR="$PREFIX/include" \
  -DLIBLZMA_LIBRARY="$PREFIX/lib/liblzma.a" \
  -DENABLE_BZip2=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_ZSTD=OFF -DENABLE_LIBB2=OFF \
  -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF \
  -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF \
  -DENABLE_LIBGCC=OFF -DENABLE_XATTR=OFF -DENABLE_ACL=OFF -DENABLE_ICONV=ON \
  -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF -DENABLE_INSTALL=OFF

# The CP932 tables, from this system's iconv (the one the desktop program converts with).
TABLE=$DEPS/Cp932Table.inc
if [ ! -f "$TABLE" ] || [ tools/make_cp932_table.cpp -nt "$TABLE" ]; then
  c++ -std=c++20 -O1 -o "$DEPS/make_cp932_table" tools/make_cp932_table.cpp
  "$DEPS/make_cp932_table" "$TABLE.new"
  mv "$TABLE.new" "$TABLE"
fi

# The program that strips fonts of their outlines for the page, for this machine.
BARE_FONT=$DEPS/make_bare_font
if [ ! -x "$BARE_FONT" ] || [ tools/make_bare_font.cpp -nt "$BARE_FONT" ] ||
   [ src/text/FontSubset.cpp -nt "$BARE_FONT" ] || [ src/text/FontSubset.h -nt "$BARE_FONT" ]; then
  c++ -std=c++20 -O1 -Isrc -o "$BARE_FONT" tools/make_bare_font.cpp src/text/FontSubset.cpp
fi

emcmake cmake -S . -B "$BUILD_DIR/wasm" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DQUILLON_WEB_DIR="$BUILD_DIR/web" \
  -DJPEG_INCLUDE_DIR="$PREFIX/include" -DJPEG_LIBRARY="$PREFIX/lib/libjpeg.a" \
  -DFREETYPE_INCLUDE_DIR_ft2build="$PREFIX/include" \
  -DFREETYPE_INCLUDE_DIR_freetype2="$PREFIX/include" \
  -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" \
  -DLibArchive_INCLUDE_DIR="$PREFIX/include" -DLibArchive_LIBRARY="$PREFIX/lib/libarchive.a" \
  -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
  -DQUILLON_LZMA_LIBRARY="$PREFIX/lib/liblzma.a" -DQUILLON_CP932_TABLE="$TABLE" \
  -DQUILLON_MAKE_BARE_FONT="$BARE_FONT" >/dev/null
cmake --build "$BUILD_DIR/wasm" -j "$JOBS" --target quillon_web quillon_app
echo "The page is in $BUILD_DIR/web/index.html"
