# SPDX-License-Identifier: MIT
# Writes the man page OUTPUT of PROGRAM with help2man (HELP2MAN), completed by the include file
# INCLUDE when given, and OUTPUT.gz beside it, compressed with GZIP -9n. A program whose --help or --version fails or prints nothing gets no page
# and a warning, so that such a tool does not stop the build.
#
# help2man reads the program through a stand-in that replays its --help and --version, so that
# a synopsis written "usage:" (lower case) becomes the SYNOPSIS section as "Usage:" would; and
# the page's date is written YYYY-MM-DD, a form that man page checkers parse.
get_filename_component(folder ${OUTPUT} DIRECTORY)
get_filename_component(name ${PROGRAM} NAME)
set(stand_in_dir ${folder}/help2man/${name})
file(MAKE_DIRECTORY ${stand_in_dir})
file(REMOVE ${OUTPUT} ${OUTPUT}.gz)

foreach(option help version)
  execute_process(COMMAND ${PROGRAM} --${option} RESULT_VARIABLE status
                  OUTPUT_VARIABLE text ERROR_QUIET)
  if(NOT status EQUAL 0 OR text STREQUAL "")
    message(WARNING "no man page for ${name}: `${name} --${option}` failed or printed nothing")
    return()
  endif()
  string(REGEX REPLACE "^usage:" "Usage:" text "${text}")
  file(WRITE ${stand_in_dir}/${option}.txt "${text}")
endforeach()
file(WRITE ${stand_in_dir}/${name}
     "#!/bin/sh\ncase \"$1\" in\n  --help) cat '${stand_in_dir}/help.txt' ;;\n"
     "  *) cat '${stand_in_dir}/version.txt' ;;\nesac\n")
file(CHMOD ${stand_in_dir}/${name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(args --no-info --section=1)
if(DEFINED INCLUDE)
  list(APPEND args --include=${INCLUDE})
endif()
execute_process(COMMAND ${HELP2MAN} ${args} ${stand_in_dir}/${name}
                RESULT_VARIABLE status OUTPUT_VARIABLE page ERROR_VARIABLE problem)
if(NOT status EQUAL 0)
  message(WARNING "no man page for ${name}: help2man failed: ${problem}")
  return()
endif()
string(TIMESTAMP date "%Y-%m-%d")
string(REGEX REPLACE "(\n\\.TH [^ ]+ \"1\" )\"[^\"]*\"" "\\1\"${date}\"" page "${page}")
file(WRITE ${OUTPUT} "${page}")
execute_process(COMMAND ${GZIP} -9nkf ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GZIP} could not compress ${OUTPUT}")
endif()
