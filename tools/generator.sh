# Sourced by tools/setup.sh and tools/clang_sanitizer.sh. A new build folder is made for Ninja,
# which keeps both processors of a small machine busy across targets; a folder made earlier
# keeps the generator it was made with (CMake refuses to change it).
cmake_generator() {
  if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    echo "-G Ninja"
  fi
}
