# SPDX-License-Identifier: MIT
# The report page's inlined texts: generated into the build tree from web/node_modules (the
# npm packages that scripts/install_deps.sh installs, pinned by web/package-lock.json) and
# src/report's own script and style sheet, again whenever one of them changes.
set(orlan_report_modules ${PROJECT_SOURCE_DIR}/web/node_modules)
set(orlan_report_inputs
  ${orlan_report_modules}/layout-base/layout-base.js ${orlan_report_modules}/cose-base/cose-base.js
  ${orlan_report_modules}/cytoscape-fcose/cytoscape-fcose.js
  ${orlan_report_modules}/cytoscape/dist/cytoscape.min.js)
foreach(input ${orlan_report_inputs})
  if(NOT EXISTS ${input})
    message(FATAL_ERROR "${input} is missing: scripts/install_deps.sh installs the report "
                        "page's graph library (npm ci in web/)")
  endif()
endforeach()
set(orlan_report_scripts ${CMAKE_CURRENT_BINARY_DIR}/generated/report_scripts.cpp)
add_custom_command(OUTPUT ${orlan_report_scripts}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${orlan_report_scripts}
          -P ${PROJECT_SOURCE_DIR}/cmake/OrlanReportScripts.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/OrlanReportScripts.cmake ${orlan_report_inputs}
          ${PROJECT_SOURCE_DIR}/web/package-lock.json ${PROJECT_SOURCE_DIR}/src/report/report_page.js
          ${PROJECT_SOURCE_DIR}/src/report/report_page.css
  COMMENT "Report page scripts"
  VERBATIM)
target_sources(orlan_report PRIVATE ${orlan_report_scripts})
