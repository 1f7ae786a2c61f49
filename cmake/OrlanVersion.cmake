# SPDX-License-Identifier: MIT
# Writes OUTPUT, the header that gives every tool its version text ORLAN_VERSION_TEXT: VERSION
# (the project's version), followed by " (commit HASH)" when SOURCE_DIR is the top of a git
# checkout and git is at hand, HASH being the commit's first 12 hex digits and "-dirty" when
# tracked files differ from it. Run at every build (cmake -P), without network; OUTPUT is
# rewritten only when its text changes, so that an unchanged commit rebuilds nothing.
set(text "${VERSION}")
find_program(ORLAN_GIT git)
if(ORLAN_GIT)
  execute_process(COMMAND ${ORLAN_GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel
                  RESULT_VARIABLE status OUTPUT_VARIABLE top ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  # A tree unpacked inside some other checkout takes no commit of that one.
  if(status EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
  endif()
  if(status EQUAL 0 AND top STREQUAL source)
    execute_process(COMMAND ${ORLAN_GIT} -C ${SOURCE_DIR} describe --always --dirty --abbrev=12
                            --exclude=*
                    RESULT_VARIABLE status OUTPUT_VARIABLE commit ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND NOT commit STREQUAL "")
      string(APPEND text " (commit ${commit})")
    endif()
  endif()
endif()
set(header "// Written by cmake/OrlanVersion.cmake at build time.\n"
           "#define ORLAN_VERSION_TEXT \"${text}\"\n")
string(CONCAT header ${header})
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL header)
  file(WRITE ${OUTPUT} "${header}")
endif()
