#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the tree names its licence in its first lines (after a shebang), so that a
# file copied out of the tree still says under what terms; and the licence itself is the MIT
# licence. JSON has no comments (package.json included), and the fuzzer's corpus and the pictures
# are data: they are left out. Prints each file that lacks the line, and fails if there is one.
set -euo pipefail

source_dir=$1
cd "$source_dir"

head -n 1 LICENSE | grep -qx 'MIT License' || { echo "LICENSE is not the MIT licence"; exit 1; }

missing=0
while IFS= read -r -d '' file; do
  if ! head -n 2 "$file" | grep -q 'SPDX-License-Identifier: MIT$'; then
    echo "no SPDX-License-Identifier line: ${file#./}"
    missing=1
  fi
done < <(find . \( -path ./.git -o -path './build*' -o -path ./fuzz/corpus \) -prune -o -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name CMakeLists.txt -o -name '*.cmake' -o -name '*.in' \
  -o -name '*.sh' -o -name '*.py' -o -name '*.js' -o -name '*.ts' -o -name '*.1' -o -name '*.supp' \
  -o -name '*.dict' -o -path ./.ci/run \) -print0)
exit "$missing"
