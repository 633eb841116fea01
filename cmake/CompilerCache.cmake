# Every build folder (plain, sanitized, fuzz) compiles through ccache when it
# is installed. The cache lives in the user's cache folder, outside the clone,
# so that a fresh clone of the same commit compiles almost nothing. Paths under
# the source folder are hashed relative to it and the build folder is left out
# of the hash, so two clones in different places share their objects.
option(QM_COMPILER_CACHE "Compile through ccache when it is installed" ON)

if(QM_COMPILER_CACHE)
  find_program(QM_CCACHE ccache)
  # A cache folder that cannot be written would fail every compile: then the
  # build goes without the cache.
  if(QM_CCACHE)
    execute_process(COMMAND ${QM_CCACHE} --get-config cache_dir
                    OUTPUT_VARIABLE qm_ccache_dir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE qm_ccache_asked)
    qm_folder_writable("${qm_ccache_dir}" qm_ccache_writable)
    if(NOT qm_ccache_asked EQUAL 0 OR NOT qm_ccache_writable)
      message(STATUS "ccache's folder ${qm_ccache_dir} cannot be written: compiling without it")
      unset(QM_CCACHE CACHE)
    endif()
  endif()
  if(QM_CCACHE)
    set(qm_launcher ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros
        ${QM_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${qm_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${qm_launcher})
  endif()
endif()
