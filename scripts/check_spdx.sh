#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lists the project's source files (C++, CMake, shell and Python files tracked by git) whose
# first five lines lack "SPDX-License-Identifier: MIT"; exits 1 when there is any, 0 otherwise.
#
#   scripts/check_spdx.sh
set -euo pipefail
cd "$(dirname "$0")/.."

missing=0
while IFS= read -r -d '' file; do
  if ! head -n 5 -- "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
    echo "$file"
    missing=1
  fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.cmake' 'CMakeLists.txt' '*/CMakeLists.txt' \
           '*.sh' '*.py' '.ci/run')
exit "$missing"
