// SPDX-License-Identifier: MIT
// The texts a report page inlines, embedded at build time (cmake/OrlanReportScripts.cmake):
// the graph library and its layout (from the pinned npm packages of web/, each with its
// licence notice), and the page's own script and style sheet (src/report/report_page.js and
// .css). None contains "</script" or "</style".
#ifndef ORLAN_REPORT_REPORT_SCRIPTS_H
#define ORLAN_REPORT_REPORT_SCRIPTS_H

extern const char report_library_js[];  // layout-base, cose-base, cytoscape-fcose, cytoscape
extern const char report_page_js[];
extern const char report_page_css[];

#endif
