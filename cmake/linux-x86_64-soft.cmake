# The soft build: x86-64 Linux, the functions computed on the software model of the
# x87 unit (frame/soft/) instead of the unit.  The same entries, exports and version
# script as the x86-64 build (cmake/linux-x86_64.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/linux-x86_64.cmake)
set(KORVEX_SOFT_UNIT ON CACHE BOOL "Compute on the software model of the x87 unit" FORCE)
