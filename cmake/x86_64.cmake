# The x86-64 builds (included by CMakeLists.txt once korvex_objects exists).
#
# The functions' sources compile unchanged.  gen_x86_64.py writes a kx_entries.h of
# its own that gives every public function of a floating-point result the assembler
# name kx_ext_NAME, so the definitions and the calls between functions become the
# internal forms, returning the extended value in ST(0); it also writes
# kx_public64.cpp, the public entries that store that value to the declared type
# and return it in XMM0 (frame/abi64.h).  Its directory comes first on the include
# path, ahead of the i386 header of the same name.
set(KX_GEN64_FILES ${KX_GEN}/x86_64/kx_entries.h ${KX_GEN}/kx_public64.cpp
    ${KX_GEN}/x86_64/korvex_internal.map ${KX_GEN}/x86_64/korvex_internal.def)
# The product links with the same tables as the i386 builds; the internal twin with
# its own, which add the internal forms.
set(KX_TABLES_korvex_internal ${KX_GEN}/x86_64)
# Without the unit (aarch64) the product also exports the control-word calls: its
# tables are written beside the internal twin's.
if(KX_AARCH64)
    set(KX_TABLES_korvex ${KX_GEN}/x86_64)
    set(KX_STATIC_SYMS ${KX_GEN}/x86_64/korvex.syms)  # libkorvex.a's globals
    list(APPEND KX_GEN64_FILES ${KX_GEN}/x86_64/korvex.map ${KX_GEN}/x86_64/korvex.def ${KX_STATIC_SYMS})
endif()
# The soft build's entries carry the boundary steps (frame/abi64.h).
set(kx_gen64_soft)
if(KORVEX_SOFT_UNIT)
    set(kx_gen64_soft --soft)
    if(KX_AARCH64)
        list(APPEND kx_gen64_soft --host)
    endif()
endif()
add_custom_command(
    OUTPUT ${KX_GEN64_FILES}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/cmake/gen_x86_64.py ${KX_EXPORTS} ${KX_GEN} ${kx_gen64_soft}
    DEPENDS ${KX_EXPORTS} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/gen_x86_64.py ${CMAKE_CURRENT_SOURCE_DIR}/cmake/gen_exports.py
            ${CMAKE_CURRENT_SOURCE_DIR}/cmake/exports_list.py
    COMMENT "Generating the x86-64 entries from frame/exports.list")
add_custom_target(kx_generated64 DEPENDS ${KX_GEN64_FILES})
add_dependencies(kx_generated kx_generated64)

target_include_directories(korvex_objects BEFORE PRIVATE ${KX_GEN}/x86_64)
target_sources(korvex_objects PRIVATE ${KX_GEN}/kx_public64.cpp)
# The entries only pass their arguments on: in SSE registers GCC never routes them
# through the unit (frame/abi64.h).  A source's options follow the target's.
if(KX_AARCH64)
    set_source_files_properties(${KX_GEN}/kx_public64.cpp PROPERTIES GENERATED ON)
else()
    set_source_files_properties(${KX_GEN}/kx_public64.cpp PROPERTIES GENERATED ON COMPILE_OPTIONS -mfpmath=sse)
endif()

if(KX_AARCH64)
    set(KX_PC_DESCRIPTION "Mathematical run-time library: x87 results for aarch64 on a software model of the unit, each stored once to its declared type")
else()
    set(KX_PC_DESCRIPTION "Mathematical run-time library: x87 results for x86-64, each stored once to its declared type")
endif()
